/*
 * Builds and drives the shared page on which items are gathered for one job. A list area and an
 * empty-state area share one column, and only one of them is visible at a time; below them sit a
 * path row and an options area that subclasses fill. Items arrive from drops, from the title bar's
 * add button or from dragInFiles, and every route ends in haveFileDrag. That method asks the
 * subclass's refusalOf before appending records to m_fileList. After any change to m_fileList,
 * refreshView or itemsRemoved rebuilds the row widgets from the list, so the list alone decides
 * what the rows show.
 */
#include "GatheringViewController.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "AccessRefusal.h"
#include "FileTableCellView.h"
#include "OCUtil.h"
#include "PathField.h"
#include "QorAlert.h"
#include "QorView.h"
#include "SandBoxHelper.h"
#include "ShellIcons.h"

namespace {

// One border colour for both areas, so the frame looks the same whichever of them is showing.
const QColor kAreaBorder(0xdf, 0xe3, 0xea);
// Edge length of the empty-state image in device-independent pixels; setEmptyStateImage renders it
// at the widget's pixel ratio.
constexpr int kEmptyIconSize = 64;

} // namespace

// The add button is shown from the start because the empty page's hint points at it. Both areas
// get stretch 1 in the same column. The make* builders must run before showListArea(false), which
// dereferences their members; that call opens the page on the empty state with the path controls
// disabled.
GatheringViewController::GatheringViewController() {
    addFile()->show();
    connect(addFile(), &QPushButton::clicked, this, &GatheringViewController::openButtonClicked);
    auto* layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(makeListArea(), 1);
    layout->addWidget(makeEmptyArea(), 1);
    layout->addWidget(makePathRow());
    m_optionsArea = new QWidget(contentArea());
    m_optionsArea->setObjectName(QStringLiteral("optionsArea"));
    layout->addWidget(m_optionsArea);
    showListArea(false);
}

// The page is the frame's delegate, which is how drops on the list area reach the page. The
// 1-pixel margins keep the list inside the frame's border.
QWidget* GatheringViewController::makeListArea() {
    m_customView1 = new QorView(contentArea());
    m_customView1->setObjectName(QStringLiteral("customView1"));
    m_customView1->setDelegate(this);
    m_customView1->setBorderColor(kAreaBorder);
    m_fileTableView = new QListWidget(m_customView1);
    m_fileTableView->setObjectName(QStringLiteral("fileTableView"));
    m_fileTableView->setAccessibleName(tr("待处理文件"));
    // Rows are not selectable; each row's tick button writes the selection into its record
    // instead.
    m_fileTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_fileTableView->setFrameShape(QFrame::NoFrame);
    m_fileTableView->setFocusPolicy(Qt::NoFocus);
    // The rows take the drops of the area around them.
    m_fileTableView->setAcceptDrops(false);
    // A QAbstractItemView receives drag events on its viewport, so the viewport has to refuse
    // drops as well as the widget.
    m_fileTableView->viewport()->setAcceptDrops(false);
    auto* layout = new QVBoxLayout(m_customView1);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_fileTableView);
    return m_customView1;
}

// Builds the empty state, a second frame that also has the page as its delegate. The image and
// hint are stacked and centred between two equal stretches. The image label stays hidden until a
// subclass calls setEmptyStateImage, so by default only the hint shows.
QWidget* GatheringViewController::makeEmptyArea() {
    m_customView2 = new QorView(contentArea());
    m_customView2->setObjectName(QStringLiteral("customView2"));
    m_customView2->setDelegate(this);
    m_customView2->setBorderColor(kAreaBorder);
    m_customStackView = new QWidget(m_customView2);
    m_customStackView->setObjectName(QStringLiteral("customStackView"));
    m_emptyImage = new QLabel(m_customStackView);
    m_emptyImage->setAlignment(Qt::AlignCenter);
    m_emptyImage->hide();
    auto* hint = new QLabel(tr("拖动文件到这里，或点击右上角的“添加文件”"), m_customStackView);
    hint->setObjectName(QStringLiteral("emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    auto* stack = new QVBoxLayout(m_customStackView);
    stack->addWidget(m_emptyImage);
    stack->addWidget(hint);
    auto* layout = new QVBoxLayout(m_customView2);
    layout->addStretch(1);
    layout->addWidget(m_customStackView, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return m_customView2;
}

// The title label is the field's buddy, so a mnemonic in the title a subclass sets moves focus to
// the field. The change button is not auto-default, so it does not take Return away from the
// page's start button.
QWidget* GatheringViewController::makePathRow() {
    auto* row = new QWidget(contentArea());
    m_pathTitle = new QLabel(row);
    m_pathTitle->setObjectName(QStringLiteral("pathTitle"));
    m_filePathLabel = new PathField(row);
    m_filePathLabel->setObjectName(QStringLiteral("filePathLabel"));
    m_pathTitle->setBuddy(m_filePathLabel);
    // editingFinished fires both on Return and on focus loss; pathEditingFinished tells them apart
    // by the modified flag.
    connect(m_filePathLabel, &QLineEdit::editingFinished, this,
            &GatheringViewController::pathEditingFinished);
    m_changeButton = new QPushButton(tr("更改目录"), row);
    m_changeButton->setObjectName(QStringLiteral("changeButton"));
    m_changeButton->setAutoDefault(false);
    connect(m_changeButton, &QPushButton::clicked, this,
            &GatheringViewController::changeButtonClicked);
    m_openDirectoryButton = new QToolButton(row);
    m_openDirectoryButton->setObjectName(QStringLiteral("openDirectoryButton"));
    m_openDirectoryButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_openDirectoryButton->setToolTip(tr("打开文件夹"));
    m_openDirectoryButton->setAccessibleName(tr("打开文件夹"));
    connect(m_openDirectoryButton, &QToolButton::clicked, this,
            &GatheringViewController::openDirectoryButtonClicked);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pathTitle);
    layout->addWidget(m_filePathLabel, 1);
    layout->addWidget(m_changeButton);
    layout->addWidget(m_openDirectoryButton);
    return row;
}

// Renders the named icon at 64×64 logical pixels, scaled to the device pixel ratio, then shows the
// label that was hidden at construction.
void GatheringViewController::setEmptyStateImage(const QString& name) {
    m_emptyImage->setPixmap(
        ShellIcons::named(name).pixmap(QSize(kEmptyIconSize, kEmptyIconSize), devicePixelRatioF()));
    m_emptyImage->show();
}

void GatheringViewController::dragInFiles(const QList<QUrl>& urls) {
    haveFileDrag(urls, this);
}

// A non-empty refusal from the subclass shows its alert and adds nothing. Otherwise the URLs
// become records, and an empty conversion leaves the page untouched. New records go after the
// existing ones, keeping arrival order, and refreshView then switches to the list and proposes the
// output path again.
void GatheringViewController::haveFileDrag(const QList<QUrl>& urls, QObject*) {
    const QString refusal = refusalOf(urls);
    if (!refusal.isEmpty()) {
        showAlertMessage(refusal);
        return;
    }
    const QorFileList records = OCUtil::convertFileURLs(urls);
    if (records.isEmpty())
        return;
    m_fileList.append(records);
    refreshView();
}

// Compares bare file names, not full paths. Example: with x.txt listed, a URL for /b/x.txt returns
// true even if the listed one came from /a.
bool GatheringViewController::hasListedName(const QList<QUrl>& urls) const {
    const QStringList listed = OCUtil::getFilesName(m_fileList);
    return std::any_of(urls.cbegin(), urls.cend(), [&](const QUrl& url) {
        return listed.contains(QFileInfo(url.toLocalFile()).fileName());
    });
}

// A cancelled or empty choice does nothing. A chosen set takes the same path as a drop, including
// the subclass's refusal.
void GatheringViewController::openButtonClicked() {
    const std::optional<QList<QUrl>> chosen =
        SandBoxHelper::sharedInstance().openPanelModalForMultiple(QUrl(), false);
    if (chosen && !chosen->isEmpty())
        haveFileDrag(*chosen, this);
}

// A cancelled panel keeps the current folder. The chosen folder is stored before refreshFilePath,
// so the subclass can propose a path from it; refreshView clears the folder once the list empties.
void GatheringViewController::changeButtonClicked() {
    const std::optional<QUrl> chosen =
        SandBoxHelper::sharedInstance().openPanelModal(QUrl(), false, false);
    if (!chosen)
        return;
    m_expectArchiveFilePath = chosen->toLocalFile();
    refreshFilePath();
}

// The subclass turns the field's text into a folder. If the sandbox helper cannot open it, the
// page shows the cannot-read alert for that folder.
void GatheringViewController::openDirectoryButtonClicked() {
    const QString folder = folderToOpen(m_filePathLabel->text());
    if (!SandBoxHelper::sharedInstance().openDirectory(folder))
        QorAlert::alertMessage(AccessRefusal::cannotRead(folder), window());
}

// Two shortcuts, one for the main Return and one for the keypad Enter, are limited to the page and
// its children. When one fires, a focused push button is clicked in place of start. The
// connection's context is start, so it ends if the start button is destroyed.
void GatheringViewController::startOnEnter(QPushButton* start) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, start, [start] {
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            (focused ? focused : start)->click();
        });
    }
}

// The row comes from the sender's tag. A tag outside the list is ignored. The checked state is
// written into the record, the only place where selection is kept.
void GatheringViewController::selectedButtonClicked(QAbstractButton* sender) {
    const int row = FileTableCellView::rowOf(FileTableCellView::tagOf(sender));
    if (row < 0 || row >= m_fileList.size())
        return;
    m_fileList[row]->setSelected(sender->isChecked());
}

// Removes the row's record. Emptying the list goes through refreshView, which returns to the empty
// state and forgets the folder. Otherwise only the subclass hook runs, so the path and controls
// stay as they were unless the subclass recomputes them.
void GatheringViewController::deleteButtonClicked(QAbstractButton* sender) {
    const int row = FileTableCellView::rowOf(FileTableCellView::tagOf(sender));
    if (row < 0 || row >= m_fileList.size())
        return;
    m_fileList.removeAt(row);
    if (m_fileList.isEmpty())
        refreshView();
    else
        itemsRemoved();
}

void GatheringViewController::itemsRemoved() {
    reloadData();
}

// With items: the list is shown, the subclass's controls are updated, and then the path is
// proposed. Without items: the chosen folder is forgotten and the field is blanked, so the next
// items start from the default. In both cases the rows are rebuilt last, from the current list.
void GatheringViewController::refreshView() {
    const bool hasItems = !m_fileList.isEmpty();
    showListArea(hasItems);
    refreshControls(hasItems);
    if (hasItems) {
        refreshFilePath();
    } else {
        m_expectArchiveFilePath.clear();
        showInPathField(QString());
    }
    reloadData();
}

// Exactly one of the two frames is visible. The path field and both folder buttons are enabled
// only while the list has items.
void GatheringViewController::showListArea(bool hasItems) {
    m_customView2->setVisible(!hasItems);
    m_customStackView->setVisible(!hasItems);
    m_customView1->setVisible(hasItems);
    m_fileTableView->setVisible(hasItems);
    for (QWidget* control :
         {static_cast<QWidget*>(m_filePathLabel), static_cast<QWidget*>(m_changeButton),
          static_cast<QWidget*>(m_openDirectoryButton)})
        control->setEnabled(hasItems);
}

// Each call builds a fresh cell from its layout, filled with the record at row. The lambdas
// capture their own button, so the handlers get the button that fired and map it back to a row
// through its tag.
FileTableCellView* GatheringViewController::viewForRow(int row) {
    auto* view = LayoutResource::instantiate<FileTableCellView>();
    view->setFileData(*m_fileList.at(row), row);
    QAbstractButton* tick = view->isSelectButton();
    connect(tick, &QAbstractButton::clicked, this, [this, tick] { selectedButtonClicked(tick); });
    QAbstractButton* remove = view->deleteButton();
    connect(remove, &QAbstractButton::clicked, this,
            [this, remove] { deleteButtonClicked(remove); });
    return view;
}

// Rebuilds every row from scratch: clear() drops the old items, then each record gets a
// fixed-height item and a new cell. Row numbers held by the cells therefore match the list again
// after a delete.
void GatheringViewController::reloadData() {
    m_fileTableView->clear();
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        auto* item = new QListWidgetItem(m_fileTableView);
        item->setSizeHint(QSize(0, FileTableCellView::kHeight));
        m_fileTableView->setItemWidget(item, viewForRow(row));
    }
}

void GatheringViewController::showInPathField(const QString& text) {
    m_filePathLabel->showPath(text);
}

// Only an edit the user made is checked: the field also ends editing when it merely loses the
// keyboard.
void GatheringViewController::pathEditingFinished() {
    // The flag is reset before the hook runs. A second editingFinished raised while the hook runs,
    // for example when an alert takes focus, then finds the flag clear and returns.
    if (!m_filePathLabel->isModified())
        return;
    m_filePathLabel->setModified(false);
    textShouldEndEditing(m_filePathLabel->text());
}

// A hide the window system sends (the window minimised) is not the page leaving the screen. A
// page that leaves with its window may come back with it, and then shows what it holds: nothing.
void GatheringViewController::hideEvent(QHideEvent* event) {
    // The base handler runs first, whether or not the hide is spontaneous.
    TitleViewController::hideEvent(event);
    if (event->spontaneous())
        return;
    // The list and folder are cleared first, then the subclass drops its own state, then
    // refreshView redraws the empty page from that cleared state.
    m_fileList.clear();
    m_expectArchiveFilePath.clear();
    viewWillDisappear();
    refreshView();
}
