/*
 * The main window's compression page, built on the gathering page. It owns one set of
 * CompressControls laid out in its options area, and it keeps the proposed archive path in the
 * path field up to date. A name and folder the user typed win; otherwise the first listed item
 * gives both. Choosing fast or minimum resets the pop-ups to that preset, and moving a pop-up off
 * it turns the choice to custom. Starting hands a CompressOptions::Start to CompressOptions::start
 * and then forgets the password.
 */
#include "CompressViewController.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "FolderPath.h"
#include "OCUtil.h"
#include "PathField.h"
#include "PrimaryButton.h"

namespace {

// These are the page's object names; the checkButton and popButton accessors hand out the same
// controls.
const CompressControls::Names kNames{"checkButton1", "checkButton2", "checkButton3",  "popButton1",
                                     "popButton2",   "popButton3",   "passwordButton"};

} // namespace

// m_controls is built before the start button, matching the member order. Both are children of the
// options area before layOutOptions arranges them.
CompressViewController::CompressViewController(LayoutResource::Key)
    : m_controls(CompressControls::create(optionsArea(), kNames)),
      m_startCompressButton(new PrimaryButton(tr("立即压缩"), optionsArea())) {
    mainTitle()->setText(tr("智能压缩，速度快体积小，轻巧便捷"));
    pathTitle()->setText(tr("压缩到："));
    setEmptyStateImage(QStringLiteral("addCompress"));
    m_startCompressButton->setObjectName(QStringLiteral("startCompressButton"));
    layOutOptions();
    connectControls();
    refreshView();
}

void CompressViewController::layOutOptions() {
    auto* choices = new QHBoxLayout;
    choices->addWidget(m_controls.faster);
    choices->addWidget(m_controls.minimum);
    choices->addWidget(m_controls.custom);
    choices->addStretch(1);
    // Three rows over six columns: the choices beside their label, then three label and pop-up
    // pairs, then the password and start buttons across the full width.
    auto* grid = new QGridLayout(optionsArea());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(14);
    // Each label's buddy takes the focus when the label's shortcut is used.
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* title = new QLabel(text, optionsArea());
        title->setBuddy(buddy);
        return title;
    };
    // The label of the choices leads to the fast button.
    grid->addWidget(label(tr("压缩方式："), m_controls.faster), 0, 0);
    grid->addLayout(choices, 0, 1, 1, 5);
    grid->addWidget(label(tr("压缩格式："), m_controls.format), 1, 0);
    grid->addWidget(m_controls.format, 1, 1);
    grid->addWidget(label(tr("压缩级别："), m_controls.level), 1, 2);
    grid->addWidget(m_controls.level, 1, 3);
    grid->addWidget(label(tr("分卷大小："), m_controls.volume), 1, 4);
    grid->addWidget(m_controls.volume, 1, 5);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_controls.password);
    actions->addStretch(1);
    actions->addWidget(m_startCompressButton);
    grid->addLayout(actions, 2, 0, 1, 6);
    // Only the pop-up columns stretch, so the labels keep their natural width.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
}

void CompressViewController::connectControls() {
    m_controls.connectTo(this);
    connect(m_startCompressButton, &QPushButton::clicked, this,
            &CompressViewController::startCompressButtonClicked);
    startOnEnter(m_startCompressButton);
}

// Any sender that is not one of the three buttons is ignored.
void CompressViewController::checkButtonClicked(QAbstractButton* sender) {
    const std::optional<CompressOptions::Choice> choice = m_controls.choiceOf(sender);
    if (!choice)
        return;
    m_controls.showChoice(*choice);
    // Custom keeps whatever the pop-ups show, so the user's settings carry over into it.
    if (*choice != CompressOptions::Choice::Custom)
        m_controls.showPreset(*choice);
    // The format may have changed, and with it the extension of the proposed path.
    refreshFilePath();
}

// A pop-up moved away from the preset of the choice that is on makes the choice a custom one.
void CompressViewController::popButtonClicked(QComboBox*) {
    // For example, with fast on and the level moved from row 3 to row 5, showsPreset is false and
    // custom is shown instead.
    const CompressOptions::Choice choice = m_controls.choice();
    if (choice != CompressOptions::Choice::Custom && !m_controls.showsPreset(choice))
        m_controls.showChoice(CompressOptions::Choice::Custom);
    refreshFilePath();
}

void CompressViewController::passwordButtonClicked() {
    m_controls.askPassword(m_password);
}

void CompressViewController::startCompressButtonClicked() {
    const QStringList files = OCUtil::getFilesPath(fileList());
    // An empty list starts nothing and only shows an alert.
    if (files.isEmpty()) {
        showAlertMessage(tr("未选择需要压缩的文件"));
        return;
    }
    // The path is the field's text as it stands. The result of start is not used, and the password
    // is dropped either way.
    CompressOptions::start(m_controls.startOf(filePathLabel()->text(), files, m_password),
                           window());
    forgetPassword();
}

void CompressViewController::refreshFilePath() {
    // With no items, the typed folder and name are forgotten as well, and the field is emptied.
    if (fileList().isEmpty()) {
        setExpectArchiveFilePath(QString());
        m_expectArchiveFileName.clear();
        showInPathField(QString());
        return;
    }
    const QorFileData& first = *fileList().constFirst();
    // A folder the user typed wins over the first item's filePath.
    const QString folder =
        expectArchiveFilePath().isEmpty() ? first.filePath() : expectArchiveFilePath();
    QString name = m_expectArchiveFileName;
    if (name.isEmpty()) {
        // With one item, the name is the base name of its file name; with several, it is the base
        // name of the first item's path. For example, one item "report.pdf" with the zip format
        // gives "report.zip" in the folder.
        name = fileList().size() == 1 ? QFileInfo(first.fileName()).completeBaseName()
                                      : QFileInfo(first.filePath()).completeBaseName();
    }
    showInPathField(createArchiveName(folder, name, m_controls.format->currentText()));
}

QString CompressViewController::createArchiveName(const QString& path, const QString& name,
                                                  const QString& format) const {
    return CompressOptions::archivePath(path, name, format);
}

QString CompressViewController::refusalOf(const QList<QUrl>& urls) const {
    // Only a list that already has items can clash with a dropped name. An empty string refuses
    // nothing.
    if (!fileList().isEmpty() && hasListedName(urls))
        return tr("请勿导入重名文件");
    return QString();
}

void CompressViewController::itemsRemoved() {
    reloadData();
    // Only a single remaining item takes the full refreshView; any other count just recomputes the
    // proposed path.
    if (fileList().size() == 1)
        refreshView();
    else
        refreshFilePath();
}

void CompressViewController::refreshControls(bool hasItems) {
    // The password button stays enabled in both cases.
    for (QWidget* control :
         {static_cast<QWidget*>(m_controls.faster), static_cast<QWidget*>(m_controls.minimum),
          static_cast<QWidget*>(m_controls.custom), static_cast<QWidget*>(m_controls.format),
          static_cast<QWidget*>(m_controls.level), static_cast<QWidget*>(m_controls.volume)})
        control->setEnabled(hasItems);
    if (hasItems) {
        // One file means a single item that is not a directory, and it gets the single-file format
        // list. Refilling selects the first format, and the level and volume go back to standard
        // and one volume, while the choice stays as it was.
        const bool oneFile = fileList().size() == 1 && !fileList().constFirst()->isDirectory();
        m_controls.refillFormats(CompressOptions::formatsFor(oneFile));
        m_controls.level->setCurrentIndex(CompressOptions::kStandardLevelIndex);
        m_controls.volume->setCurrentIndex(CompressOptions::kSingleVolumeIndex);
        return;
    }
    // An emptied list returns to the starting state: fast with its preset, no typed name and no
    // password.
    m_controls.showChoice(CompressOptions::Choice::Faster);
    m_controls.showPreset(CompressOptions::Choice::Faster);
    m_expectArchiveFileName.clear();
    forgetPassword();
}

void CompressViewController::textShouldEndEditing(const QString& text) {
    // Only an accepted path is kept. For a refused one, acceptTypedPath has already shown the
    // alert and reset the field.
    if (const auto typed = m_controls.acceptTypedPath(*this, text)) {
        m_expectArchiveFileName = typed->name;
        setExpectArchiveFilePath(typed->folder);
    }
}

// The folder opened is the one holding the archive the field names.
QString CompressViewController::folderToOpen(const QString& fieldText) const {
    return platform::FolderPath::parentOf(fieldText);
}

// The password goes with the compression started, whatever its end (done or cancelled), and
// with an emptied list or the page left: the next run has none until one is set again.
void CompressViewController::forgetPassword() {
    m_password.clear();
    m_controls.showPassword(m_password);
}

void CompressViewController::viewWillDisappear() {
    // Leaving the page drops the password and the typed name but keeps the chosen folder.
    forgetPassword();
    m_expectArchiveFileName.clear();
}
