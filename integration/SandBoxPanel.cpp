#include "SandBoxPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 480;
// Room for the name of a home folder in the list of places.
constexpr int kPlacesWidth = 170;

// Shows the folders of the root without letting any of them be chosen.
class DisabledEntries : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QIdentityProxyModel::flags(index) & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
};

// Names every folder's kind with our translated word, everything else as Qt does. The list's
// worker thread asks it while it reads a folder, so one instance outlives every panel.
class ItemKinds : public QFileIconProvider {
public:
    static ItemKinds& shared() {
        static ItemKinds kinds;
        return kinds;
    }
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QCoreApplication::translate("SandBoxPanel", "文件夹")
                            : QFileIconProvider::type(info);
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
    // Set after the mode, which sets the dialog's own title.
    setWindowTitle(canChooseFiles ? tr("选择文件或文件夹") : tr("选择文件夹"));
    setIconProvider(&ItemKinds::shared());
    setDirectory(start.isLocalFile() ? start.toLocalFile() : QDir::homePath());
    resize(kWidth, kHeight);
    if (auto* places = findChild<QSplitter*>(QStringLiteral("splitter")))
        places->setSizes({kPlacesWidth, kWidth - kPlacesWidth});
    // The dates fill the width the panel has instead of being cut short.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->setStretchLastSection(true);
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
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid)
        return;
    // The message heads the panel: everything the dialog laid out moves one row down.
    struct Placed {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    QList<Placed> placed;
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
        p.item = grid->takeAt(0);
        placed << p;
    }
    const int columns = grid->columnCount();
    grid->addWidget(message, 0, 0, 1, columns);
    for (const Placed& p : placed)
        grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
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
