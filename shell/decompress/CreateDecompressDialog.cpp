#include "CreateDecompressDialog.h"

#include <QVBoxLayout>

#include "CreateDecompressView.h"
#include "ExtractFolder.h"

CreateDecompressDialog::CreateDecompressDialog(LayoutResource::Key)
    : m_view(new CreateDecompressView(this)) {
    setWindowTitle(tr("解压文件"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_view, &CreateDecompressView::confirmed, this, &BaseWindowController::closeDialog);
}

void CreateDecompressDialog::windowDidLoad() {
    BaseWindowController::windowDidLoad();
    hideMiniaturizeButton();
}

void CreateDecompressDialog::setPath(const QString& path, const QStringList& files) {
    m_view->setArchives(files, withoutExtension(path));
}

void CreateDecompressDialog::setPath(const QString& path, const QString& file,
                                     const QStringList& subFiles) {
    // The proposal is a new folder: the user may still type an existing one to merge into.
    m_view->setEntries(file, subFiles, ExtractFolder::freePathIn(withoutExtension(path), file));
}

QString CreateDecompressDialog::withoutExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A leading dot names a hidden file; it starts no extension.
    if (dot <= slash + 1)
        return path;
    return path.left(dot);
}
