/*
 * Runs the browsing page. Dropped or chosen files and archives become top-level rows of an outline
 * model; an archive's entries are listed on a worker before its row is added or expanded. Buttons
 * hand the selection to compression or extraction dialogs. While a listing runs, setBusy disables
 * the page, and m_afterListing holds the one continuation to run on the main thread when the
 * listing returns. Entries inside an archive are previewed or opened by extracting them into
 * m_previewFolder through PreviewRelay objects, whose outcomes come back through NotifyOutcome.
 */
#include "FileManagerViewController.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "AccessRefusal.h"
#include "BaseWindowController.h"
#include "CreateCompressDialog.h"
#include "CreateDecompressDialog.h"
#include "DesktopOpener.h"
#include "Dispatch.h"
#include "EExtractArchive.h"
#include "EListArchive.h"
#include "OCUtil.h"
#include "PreviewRelay.h"
#include "QorAlert.h"
#include "QorOutlineModel.h"
#include "QorOutlineView.h"
#include "QorPreview.h"
#include "QorView.h"
#include "SandBoxHelper.h"

namespace {

Q_LOGGING_CATEGORY(lcFileManager, "qorvex.shell.filemanager")

const QColor kAreaBorder(0xdf, 0xe3, 0xea);

// The close icon while previewing, the open icon otherwise.
QIcon previewIcon(bool previewing) {
    return QIcon(previewing ? QStringLiteral(":/qorvex/icons/closePreview.svg")
                            : QStringLiteral(":/qorvex/icons/preview.svg"));
}

} // namespace

// setBusy(false) hides the busy widgets; refreshView then opens the page on the empty state with
// compress and decompress disabled.
FileManagerViewController::FileManagerViewController(LayoutResource::Key)
    : m_model(new QorOutlineModel(this)), m_preview(new QorPreview(this)) {
    mainTitle()->setText(tr("快速预览压缩包和文件内容，一键压缩/解压"));
    // The empty page's hint points at the button, so it is there from the start.
    addFile()->show();
    connect(addFile(), &QPushButton::clicked, this, &FileManagerViewController::openButtonClicked);
    auto* layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(makeListArea(), 1);
    layout->addWidget(makeEmptyArea(), 1);
    layout->addWidget(makeButtonRow());
    setBusy(false);
    refreshView();
}

// Each preview extraction whose object still exists is asked to stop; lock() skips the ones
// already freed.
FileManagerViewController::~FileManagerViewController() {
    for (const std::weak_ptr<EExtractArchive>& held : m_previewExtractions) {
        if (const std::shared_ptr<EExtractArchive> front = held.lock())
            front->StopArchive();
    }
}

QWidget* FileManagerViewController::makeEmptyArea() {
    m_customView2 = new QorView(contentArea());
    m_customView2->setObjectName(QStringLiteral("customView2"));
    m_customView2->setDelegate(this);
    m_customView2->setBorderColor(kAreaBorder);
    // Word wrap lets the long hint fit a narrow window.
    auto* hint = new QLabel(tr("拖动文件或压缩包到这里，或点击右上角的“添加文件”"), m_customView2);
    hint->setObjectName(QStringLiteral("emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    auto* layout = new QVBoxLayout(m_customView2);
    layout->addWidget(hint);
    return m_customView2;
}

// A framed tree over m_model. Double clicks open or expand rows, the selection signal enforces the
// same-parent rule, and the current-row signal drives the preview.
QWidget* FileManagerViewController::makeListArea() {
    m_customView3 = new QorView(contentArea());
    m_customView3->setObjectName(QStringLiteral("customView3"));
    m_customView3->setDelegate(this);
    m_customView3->setBorderColor(kAreaBorder);
    m_fileOutlineView = new QorOutlineView(m_model, m_customView3);
    m_fileOutlineView->setObjectName(QStringLiteral("fileOutlineView"));
    m_fileOutlineView->setAccessibleName(tr("文件列表"));
    m_fileOutlineView->setFrameShape(QFrame::NoFrame);
    connect(m_fileOutlineView, &QTreeView::doubleClicked, this,
            &FileManagerViewController::doubleClick);
    connect(m_fileOutlineView, &QTreeView::collapsed, m_model, &QorOutlineModel::forget);
    connect(m_fileOutlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileManagerViewController::selectionDidChange);
    // The pane follows the most recently selected row, which is the current one; a keyboard
    // move changes the selection before the row, so the selection signal would come too early.
    connect(m_fileOutlineView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FileManagerViewController::changePreviewStatus);
    // The preview pane joins at the right when it is first opened.
    auto* layout = new QHBoxLayout(m_customView3);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_fileOutlineView, 1);
    return m_customView3;
}

// The path combo always ends with the "choose another file" item, and currentPath and
// pathMenuActivated rely on that item being last. A 0..0 range turns the progress bar into an
// indeterminate busy bar.
QWidget* FileManagerViewController::makeButtonRow() {
    auto* row = new QWidget(contentArea());
    m_filePathButton = new QComboBox(row);
    m_filePathButton->setObjectName(QStringLiteral("filePathButton"));
    m_filePathButton->setAccessibleName(tr("路径"));
    m_filePathButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_filePathButton->setMinimumContentsLength(12);
    m_filePathButton->addItem(tr("选择其他文件…"));
    connect(m_filePathButton, &QComboBox::activated, this,
            &FileManagerViewController::pathMenuActivated);
    m_busyIndicator = new QProgressBar(row);
    m_busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    m_busyIndicator->setRange(0, 0);
    m_busyIndicator->setTextVisible(false);
    m_busyIndicator->setFixedWidth(80);
    m_busyLabel = new QLabel(tr("正在读取压缩包…"), row);
    m_previewButton = new QPushButton(previewIcon(false), tr("开启预览"), row);
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    m_previewButton->setAutoDefault(false);
    connect(m_previewButton, &QPushButton::clicked, this,
            &FileManagerViewController::previewButtonClicked);
    m_compressButton = new QPushButton(tr("压缩"), row);
    m_compressButton->setObjectName(QStringLiteral("compressButton"));
    m_compressButton->setAutoDefault(false);
    connect(m_compressButton, &QPushButton::clicked, this,
            &FileManagerViewController::compressButtonClicked);
    m_decompressButton = new QPushButton(tr("解压"), row);
    m_decompressButton->setObjectName(QStringLiteral("decompressButton"));
    m_decompressButton->setAutoDefault(false);
    connect(m_decompressButton, &QPushButton::clicked, this,
            &FileManagerViewController::decompressButtonClicked);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_filePathButton, 1);
    layout->addWidget(m_busyIndicator);
    layout->addWidget(m_busyLabel);
    layout->addWidget(m_previewButton);
    layout->addWidget(m_compressButton);
    layout->addWidget(m_decompressButton);
    return row;
}

// The top-level records belong to the model; the page keeps no list of its own.
const QorFileList& FileManagerViewController::fileList() const {
    return m_model->topLevel();
}

// Files from the navigation have their archives unfolded once they are added; drops and the add
// button leave rows collapsed.
void FileManagerViewController::dragInFiles(const QList<QUrl>& urls) {
    gather(urls, Unfold::Archives);
}

void FileManagerViewController::haveFileDrag(const QList<QUrl>& urls, QObject*) {
    gather(urls, Unfold::Nothing);
}

// Refused outright while a listing runs. Names are compared without folders, so /b/x.zip is
// refused while /a/x.zip is listed. One clash refuses the whole batch before anything is added.
void FileManagerViewController::gather(const QList<QUrl>& urls, Unfold unfold) {
    if (m_busy)
        return;
    if (!fileList().isEmpty()) {
        const QStringList listed = OCUtil::getFilesName(fileList());
        const bool clash = std::any_of(urls.cbegin(), urls.cend(), [&](const QUrl& url) {
            return listed.contains(QFileInfo(url.toLocalFile()).fileName());
        });
        if (clash) {
            showAlertMessage(tr("请勿导入重名文件"));
            return;
        }
    }
    addFrom(urls, 0, unfold);
}

// Adds URLs one by one, starting at next. An archive stops the loop: its listing runs on a worker,
// and the continuation appends the node and resumes at next + 1, so the rows keep the order of
// urls. Example: for [a.txt, b.zip, c.txt], a is appended, b is listed and the function returns;
// when the listing is back, b is appended and the loop continues with c. The view is refreshed and
// archives are unfolded only after the last URL.
void FileManagerViewController::addFrom(const QList<QUrl>& urls, qsizetype next, Unfold unfold) {
    for (; next < urls.size(); ++next) {
        const QUrl& url = urls.at(next);
        // Browsing and previewing only read: an archive on read-only media or of another user
        // opens as well as one of the user's own.
        if (!SandBoxHelper::sharedInstance().isPermissionPath(url.toLocalFile(),
                                                              SandBoxHelper::Access::Read)) {
            QorAlert::alertMessage(AccessRefusal::cannotRead(url.toLocalFile()), window());
            return;
        }
        const QorFileDataPtr node = QorFileData::initWithUrl(url);
        // Gone since it was chosen: an empty record would be a blank row.
        if (node->fileName().isEmpty())
            continue;
        // A record equal to one already listed, by QorFileData's equality, is skipped silently.
        const bool listed = std::any_of(fileList().cbegin(), fileList().cend(),
                                        [&](const QorFileDataPtr& item) { return *item == *node; });
        if (listed)
            continue;
        // A one-element list tests just this URL.
        if (OCUtil::isAllCompressFiles({url})) {
            ListArchiveFile(node->fileFullPath(), node, [this, urls, next, node, unfold] {
                m_model->append(node);
                addFrom(urls, next + 1, unfold);
            });
            return;
        }
        m_model->append(node);
    }
    refreshView();
    if (unfold == Unfold::Archives)
        unfoldArchives();
}

// An archive the user opened from outside shows what it holds, as a folder opened would.
void FileManagerViewController::unfoldArchives() {
    // Expands only top-level rows that are not folders and have listed entries; folders stay
    // collapsed.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const QorFileData* node = m_model->nodeOf(index);
        if (node && !node->isDirectory() && !node->children().isEmpty())
            m_fileOutlineView->expand(index);
    }
}

// The node is not shown yet, or shows no rows of its own, and the page takes no input until the
// listing is back: the worker is the only one touching the node's children meanwhile. What comes
// next stays with the page, so that nothing of the main thread's is copied or freed on the worker.
void FileManagerViewController::ListArchiveFile(const QString& path, const QorFileDataPtr& rootNode,
                                                std::function<void()> then) {
    // setBusy comes first, so no other input can start a second listing and overwrite
    // m_afterListing.
    setBusy(true);
    m_afterListing = std::move(then);
    QPointer<FileManagerViewController> page(this);
    // The worker holds the page only through a QPointer, which is checked on the main thread; a
    // page destroyed meanwhile gets no callback.
    platform::dispatch::asyncGlobal([page, path, rootNode] {
        const std::shared_ptr<EListArchive> front = EListArchive::create();
        front->ListArchive(path);
        for (const QorFileDataPtr& entry : front->files())
            rootNode->addChild(entry);
        qCInfo(lcFileManager) << "listed" << front->files().size() << "entries of" << path;
        platform::dispatch::asyncMain([page] {
            if (!page)
                return;
            page->setBusy(false);
            // The continuation is moved out before it is called. A continuation that starts
            // another listing can then store its own without overwriting the one that is running.
            std::exchange(page->m_afterListing, {})();
        });
    });
}

// One switch for all input: the content area, the add button and the cursor follow it, and m_busy
// also gates gather and doubleClick.
void FileManagerViewController::setBusy(bool busy) {
    m_busy = busy;
    m_busyIndicator->setVisible(busy);
    m_busyLabel->setVisible(busy);
    contentArea()->setEnabled(!busy);
    addFile()->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// With items, the first top-level record's folder is put at the top of the path combo and
// selected. The first row becomes current, which moves the preview to it.
void FileManagerViewController::refreshView() {
    const bool hasItems = !fileList().isEmpty();
    m_customView2->setVisible(!hasItems);
    m_customView3->setVisible(hasItems);
    m_compressButton->setEnabled(hasItems);
    m_decompressButton->setEnabled(hasItems);
    if (!hasItems)
        return;
    addFile()->show();
    m_filePathButton->insertItem(0, fileList().constFirst()->filePath());
    m_filePathButton->setCurrentIndex(0);
    const QModelIndex first = m_model->index(0, 0);
    if (first.isValid()) {
        m_fileOutlineView->selectionModel()->setCurrentIndex(
            first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

// The last combo item is an action, not a path, so it yields an empty path. Example: with
// [/home/u, choose…], index 0 gives /home/u and index 1 gives an empty string.
QString FileManagerViewController::currentPath() const {
    return m_filePathButton->currentIndex() == m_filePathButton->count() - 1
               ? QString()
               : m_filePathButton->currentText();
}

// Only the trailing action item does anything when chosen; picking a path entry just changes
// currentPath.
void FileManagerViewController::pathMenuActivated(int index) {
    if (index == m_filePathButton->count() - 1)
        otherMenuItemClicked();
}

void FileManagerViewController::openButtonClicked() {
    const std::optional<QList<QUrl>> chosen =
        SandBoxHelper::sharedInstance().openPanelModalForMultiple(QUrl(), false);
    if (chosen && !chosen->isEmpty())
        haveFileDrag(*chosen, this);
}

// If cancelled, the selection returns to the first item so the action does not stay current.
// Otherwise the tree is cleared and the old path entry removed, keeping the action item last. The
// file then comes in as from outside, so an archive unfolds.
void FileManagerViewController::otherMenuItemClicked() {
    const std::optional<QUrl> chosen =
        SandBoxHelper::sharedInstance().openPanelModal(QUrl(), true, false);
    if (!chosen) {
        m_filePathButton->setCurrentIndex(0);
        return;
    }
    m_model->clear();
    if (m_filePathButton->count() > 1)
        m_filePathButton->removeItem(0);
    dragInFiles({*chosen});
}

// A single row is always accepted. With two or more rows that do not share a parent, the selection
// is narrowed around the current row.
void FileManagerViewController::selectionDidChange() {
    const QModelIndexList rows = m_fileOutlineView->selectionModel()->selectedRows();
    if (rows.size() < 2)
        return;
    const bool same = m_fileOutlineView->isAllSameParent();
    qCDebug(lcFileManager) << "selected rows share one parent:" << same;
    if (!same)
        m_fileOutlineView->updateSeleted(m_fileOutlineView->currentIndex());
}

// Expandable rows toggle. An archive that has never been listed is listed first, and the expansion
// waits for the listing. The persistent index follows the row through model changes and is checked
// before use. A virtual node is extracted from the archive at its tree root; any other file goes
// to the desktop's default application.
void FileManagerViewController::doubleClick(const QModelIndex& item) {
    QorFileData* node = m_model->nodeOf(item);
    if (!node || m_busy)
        return;
    const QModelIndex row = item.siblingAtColumn(0);
    if (node->isExpandable()) {
        if (m_fileOutlineView->isExpanded(row)) {
            m_fileOutlineView->collapse(row);
        } else if (node->children().isEmpty() && !node->isVirtual() &&
                   OCUtil::isAllCompressFiles({node->fileURL()})) {
            const QPersistentModelIndex held(row);
            ListArchiveFile(node->fileFullPath(), m_model->sharedNodeOf(row), [this, held] {
                if (!held.isValid())
                    return;
                m_model->catchUp(held);
                m_fileOutlineView->expand(held);
            });
        } else {
            m_fileOutlineView->expand(row);
        }
        return;
    }
    if (node->isVirtual()) {
        // Set before extracting, so NotifyOutcome knows this target must be opened as well as
        // previewed.
        m_openTarget = m_previewFolder.pathFor(node->fileFullPath());
        ExtractiveSubFile(m_model->nodeOf(m_fileOutlineView->rootForItem(row))->fileFullPath(),
                          {node->fileFullPath()});
        return;
    }
    if (!DesktopOpener::openUrl(node->fileURL()))
        qCWarning(lcFileManager) << "no application opened" << node->fileFullPath();
}

// Rows come from selectedRowsInOrder, and a single virtual row refuses the whole set. The dialog
// gets the combo's path, which is empty when the action item is current.
void FileManagerViewController::compressButtonClicked() {
    const QModelIndexList rows = m_fileOutlineView->selectedRowsInOrder();
    if (rows.isEmpty()) {
        showAlertMessage(tr("未选中待压缩文件"));
        return;
    }
    QStringList paths;
    for (const QModelIndex& row : rows) {
        const QorFileData* node = m_model->nodeOf(row);
        if (node->isVirtual()) {
            showAlertMessage(tr("选择的文件已经是压缩文件，请选择其它文件"));
            return;
        }
        paths << node->fileFullPath();
    }
    if (paths.isEmpty()) {
        showAlertMessage(tr("未选择需要压缩的文件"));
        return;
    }
    auto* dialog = BaseWindowController::initWithDialogName<CreateCompressDialog>();
    dialog->setPath(currentPath(), paths);
    dialog->showDialog();
}

// The current row decides which way to extract: a virtual row extracts the selected entries from
// its archive, and any other row treats the whole selection as archives. Both a current row and a
// non-empty selection are required.
void FileManagerViewController::decompressButtonClicked() {
    const QModelIndex current = m_fileOutlineView->currentIndex();
    const QorFileData* node = m_model->nodeOf(current);
    if (!node || m_fileOutlineView->selectionModel()->selectedRows().isEmpty()) {
        showAlertMessage(tr("未选择待解压的文件"));
        return;
    }
    if (node->isVirtual())
        decompressSubFile(current);
    else
        decompressFile();
}

// Every selected row must be an archive; the first one that is not refuses the whole selection.
void FileManagerViewController::decompressFile() {
    QStringList archives;
    for (const QModelIndex& row : m_fileOutlineView->selectedRowsInOrder()) {
        const QString path = m_model->nodeOf(row)->fileFullPath();
        if (!OCUtil::isCompressFiles(path)) {
            showAlertMessage(tr("选择的文件不是压缩文件，请选择其它文件"));
            return;
        }
        archives << path;
    }
    auto* dialog = BaseWindowController::initWithDialogName<CreateDecompressDialog>();
    dialog->setPath(currentPath(), archives);
    dialog->showDialog();
}

// The archive is the root of the current row's tree, and every selected row's path is passed as an
// entry of it. selectionDidChange keeps multi-row selections under one parent.
void FileManagerViewController::decompressSubFile(const QModelIndex& item) {
    const QString archive = m_model->nodeOf(m_fileOutlineView->rootForItem(item))->fileFullPath();
    if (!OCUtil::isCompressFiles(archive)) {
        showAlertMessage(tr("选择的文件不是压缩文件，请选择其它文件"));
        return;
    }
    QStringList entries;
    for (const QModelIndex& row : m_fileOutlineView->selectedRowsInOrder())
        entries << m_model->nodeOf(row)->fileFullPath();
    auto* dialog = BaseWindowController::initWithDialogName<CreateDecompressDialog>();
    dialog->setPath(currentPath(), archive, entries);
    dialog->showDialog();
}

// Toggles the flag and the button's look; changePreviewStatus then applies the new state.
void FileManagerViewController::previewButtonClicked() {
    m_isPreview = !m_isPreview;
    m_previewButton->setIcon(previewIcon(m_isPreview));
    m_previewButton->setText(m_isPreview ? tr("关闭预览") : tr("开启预览"));
    changePreviewStatus();
}

// While the preview is on the pane stays, whatever the selection: a folder shows its facts, and
// with no row selected the pane keeps what it showed, so the tree beside it does not jump.
void FileManagerViewController::changePreviewStatus() {
    // Preview off closes the pane. With no current row, an empty pane is placed only if none is
    // placed yet. Folders show their facts, virtual rows go through extraction, and plain files
    // open directly.
    if (!m_isPreview) {
        m_preview->closePreview();
        return;
    }
    const QorFileData* node = m_model->nodeOf(m_fileOutlineView->currentIndex());
    if (!node) {
        if (!m_preview->isPlaced())
            m_preview->openPreview({}, {}, m_customView3);
        return;
    }
    if (node->isDirectory()) {
        previewFolder(*node);
        return;
    }
    if (node->isVirtual()) {
        previewForArchive();
        return;
    }
    m_preview->openPreview(QUrl::fromLocalFile(node->fileFullPath()), node->fileName(),
                           m_customView3);
}

namespace {

// Adds up the listed sizes of an archive folder's entries, descending into subfolders. Example:
// files of 3 and 5 bytes plus a subfolder holding 2 bytes give 10.
quint64 entryBytes(const QorFileData& folder) {
    quint64 bytes = 0;
    for (const QorFileDataPtr& child : folder.children())
        bytes += child->isDirectory() ? entryBytes(*child) : child->byteSize();
    return bytes;
}

// Links are not followed: a link to a folder above would count it forever.
quint64 diskBytes(const QString& folder) {
    quint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    // Each file is visited once across all subfolders, and its size is added as an unsigned 64-bit
    // value.
    while (files.hasNext())
        bytes += static_cast<quint64>(files.nextFileInfo().size());
    return bytes;
}

} // namespace

// An archive's folder is counted from its listing at once; a folder on disk is counted on a
// worker, since it may hold a whole disk, and its size follows when the pane still shows it.
void FileManagerViewController::previewFolder(const QorFileData& node) {
    // Starts with no size. An archive folder gets its size at once; a disk folder gets it only
    // through showFolderBytes.
    FolderFacts facts{
        node.fileName(), 0, std::nullopt, node.fileType(), node.fileModificationDate(), QString()};
    if (node.isVirtual()) {
        facts.items = node.children().size();
        facts.bytes = entryBytes(node);
        facts.entryPath = node.fileFullPath();
        m_preview->openFolder(facts, m_customView3);
        return;
    }
    const QString path = node.fileFullPath();
    // Counts only direct children, hidden and system ones included, without . and ..
    facts.items =
        QDir(path)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
            .size();
    m_preview->openFolder(facts, m_customView3);
    QPointer<FileManagerViewController> page(this);
    platform::dispatch::asyncGlobal([page, path, name = facts.name] {
        const quint64 bytes = diskBytes(path);
        platform::dispatch::asyncMain([page, path, name, bytes] {
            if (!page)
                return;
            const QorFileData* shown =
                page->m_model->nodeOf(page->m_fileOutlineView->currentIndex());
            // The size is shown only if the current row is still this same disk folder; if the
            // selection has moved on, the size is dropped.
            if (shown && !shown->isVirtual() && shown->fileFullPath() == path)
                page->m_preview->showFolderBytes(name, bytes);
        });
    });
}

// Only virtual rows have a target: the path in m_previewFolder where the entry's extracted copy
// goes, returned through target.
const QorFileData* FileManagerViewController::currentEntry(QString* target) {
    const QorFileData* node = m_model->nodeOf(m_fileOutlineView->currentIndex());
    if (!node || !node->isVirtual())
        return nullptr;
    *target = m_previewFolder.pathFor(node->fileFullPath());
    return node;
}

// An entry already extracted is shown at once. One still being extracted waits for its outcome.
// Otherwise extraction starts from the archive at the current row's tree root.
void FileManagerViewController::previewForArchive() {
    QString target;
    const QorFileData* node = currentEntry(&target);
    if (!node)
        return;
    if (!target.isEmpty() && QFileInfo(target).isFile()) {
        m_preview->openPreview(QUrl::fromLocalFile(target), node->fileName(), m_customView3,
                               node->fileFullPath());
        return;
    }
    if (m_extracting.contains(target))
        return;
    const QModelIndex root = m_fileOutlineView->rootForItem(m_fileOutlineView->currentIndex());
    ExtractiveSubFile(m_model->nodeOf(root)->fileFullPath(), {node->fileFullPath()});
}

void FileManagerViewController::ExtractiveSubFile(const QString& archivePath,
                                                  const QStringList& subFiles) {
    const QString folder = GenTmpExtractPath();
    const QString target =
        subFiles.isEmpty() ? QString() : m_previewFolder.pathFor(subFiles.first());
    // The relay is kept and the target marked before anything can fail, so even a refused start
    // reaches NotifyOutcome, which clears the mark.
    auto relay = std::make_shared<PreviewRelay>(this, target);
    m_previewRelays.push_back(relay);
    m_extracting.insert(target);
    // No private folder, or a name that leads out of it: nothing is written anywhere. The page
    // hears of it as of any failed extraction, after the selection change that asked for it.
    if (folder.isEmpty() || target.isEmpty()) {
        relay->NotifyOutcome(EJobOutcome::refused());
        return;
    }
    const std::shared_ptr<EExtractArchive> front = EExtractArchive::create();
    front->setDelegate(relay);
    // Kept so the destructor can stop it.
    m_previewExtractions.push_back(front);
    if (front->ExtractArchive(folder, {archivePath}, subFiles) == EJobStart::Refused)
        relay->NotifyOutcome(EJobOutcome::refused());
}

// Clears the in-progress mark, alerts on failure and refreshes the pane for whatever row is
// current now. The file is opened only on success, and only when this target is the one a double
// click asked for.
void FileManagerViewController::NotifyOutcome(const EJobOutcome& outcome, const QString& target) {
    m_extracting.remove(target);
    // Cleared before the alert: its loop may deliver the outcome of a preview of another entry.
    const bool opens = !target.isEmpty() && target == m_openTarget;
    if (opens)
        m_openTarget.clear();
    if (outcome.kind != KOutcome::Succeeded)
        showAlertMessage(tr("打开预览失败"));
    showPreview();
    if (outcome.kind == KOutcome::Succeeded && opens)
        openFile(target);
}

// Shows the extracted copy for the current row, whichever entry's outcome led here. With the
// preview off or a non-virtual row, the pane is left alone.
void FileManagerViewController::showPreview() {
    QString target;
    const QorFileData* node = currentEntry(&target);
    if (!m_isPreview || !node || target.isEmpty())
        return;
    m_preview->openPreview(QUrl::fromLocalFile(target), node->fileName(), m_customView3,
                           node->fileFullPath());
}

// If no file exists at the target, nothing is opened.
void FileManagerViewController::openFile(const QString& target) {
    if (!QFileInfo(target).isFile())
        return;
    if (!DesktopOpener::openUrl(QUrl::fromLocalFile(target)))
        qCWarning(lcFileManager) << "no application opened" << target;
}

// Every preview extraction writes into the same private folder; an empty result means there is
// none.
QString FileManagerViewController::GenTmpExtractPath() {
    return m_previewFolder.path();
}
