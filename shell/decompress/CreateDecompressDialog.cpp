#include "CreateDecompressDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include "CreateDecompressView.h"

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
    m_view->setEntries(file, subFiles,
                       QStringLiteral("%1/%2").arg(withoutExtension(path),
                                                   withoutExtension(QFileInfo(file).fileName())));
}

QString CreateDecompressDialog::withoutExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A leading dot names a hidden file; it starts no extension.
    if (dot <= slash + 1)
        return path;
    return path.left(dot);
}
