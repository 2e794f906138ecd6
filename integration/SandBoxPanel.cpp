#include "SandBoxPanel.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

// Shows the folders of the root without letting any of them be chosen.
class DisabledEntries : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
};

} // namespace

SandBoxPanel::SandBoxPanel(const QUrl& start, bool canChooseFiles, bool hint, QWidget* parent)
    : QFileDialog(parent), m_chooseFiles(canChooseFiles),
      m_rootOnly(hint && start.isLocalFile() && start.toLocalFile() == QStringLiteral("/")) {
    // Our own widgets: the native dialogs can neither carry the message nor mix files and
    // folders in one choice.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(canChooseFiles ? QFileDialog::ExistingFiles : QFileDialog::Directory);
    if (start.isLocalFile())
        setDirectory(start.toLocalFile());
    if (m_rootOnly)
        setProxyModel(new DisabledEntries(this));
    if (!hint)
        return;
    setLabelText(QFileDialog::Accept, tr("允许"));
    // The dialog renames its confirm button "Open" while a folder is selected, meaning "go in";
    // here a folder is a choice, and the button keeps saying so.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this,
                [this] { setLabelText(QFileDialog::Accept, tr("允许")); });
    auto* message = new QLabel(tr("Qor解压缩需要访问该目录，点击“允许”继续"), this);
    message->setObjectName(QStringLiteral("grantMessage"));
    message->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
}

void SandBoxPanel::accept() {
    const QStringList chosen = selectedFiles();
    if (m_rootOnly) {
        // Only the root itself is a grant for everything; any other place is refused.
        if (chosen == QStringList{QStringLiteral("/")})
            QDialog::accept();
        else
            setDirectory(QStringLiteral("/"));
        return;
    }
    // A folder among the chosen items is a choice, not a place to go into.
    if (m_chooseFiles && !chosen.isEmpty() &&
        std::all_of(chosen.begin(), chosen.end(),
                    [](const QString& path) { return QFileInfo::exists(path); })) {
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}
