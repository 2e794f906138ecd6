/*
 * The form inside the compression options dialog: the path field and folder button, the choices,
 * the format and password, and a folding panel with the level and volume that is shown only for
 * the custom choice. setPath seeds the files, folder and name, and each later change recomputes
 * the path field through refreshFilePath. A typed path replaces the folder and name once it is
 * accepted. Confirming builds a start from the field's text and the pop-ups, and emits
 * compressionStarted only when start returns true. Unlike the main page, moving a pop-up here does
 * not change the choice.
 */
#include "CreateCompressView.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "AlertBox.h"
#include "ConcealableView.h"
#include "PathField.h"
#include "SandBoxHelper.h"

namespace {

Q_LOGGING_CATEGORY(lcCompressDialog, "qorvex.shell.compress")

constexpr int kSpacing = 10;

// The pop-ups here are named differently from the main page's.
const CompressControls::Names kNames{"checkButton1",    "checkButton2",  "checkButton3",
                                     "formatPopButton", "modePopButton", "sectionPopButton",
                                     "passwordButton"};

} // namespace

CreateCompressView::CreateCompressView(QWidget* parent)
    : QWidget(parent), m_pathLabel(new PathField(this)),
      m_openDirectory(new QPushButton(tr("更改目录"), this)),
      m_controls(CompressControls::create(this, kNames)),
      m_confirmButton(new QPushButton(tr("立即压缩"), this)),
      m_flodView(new ConcealableView(this)) {
    m_pathLabel->setObjectName(QStringLiteral("pathLabel"));
    m_openDirectory->setObjectName(QStringLiteral("openDirectory"));
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    // The confirm button answers Enter in the dialog.
    m_confirmButton->setDefault(true);
    m_flodView->setObjectName(QStringLiteral("flodView"));
    layOut();
    connectControls();
    // The keyboard goes down the window as the eye does.
    const QList<QWidget*> order{m_pathLabel,         m_openDirectory,   m_controls.faster,
                                m_controls.minimum,  m_controls.custom, m_controls.format,
                                m_controls.password, m_controls.level,  m_controls.volume,
                                m_confirmButton};
    // Each control hands Tab to the next one in the list. The password follows the format it sits
    // beside, and the panel's pop-ups come last.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void CreateCompressView::layOut() {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(kSpacing);
    form->setVerticalSpacing(kSpacing);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathLabel, 1);
    pathRow->addWidget(m_openDirectory);
    form->addRow(tr("压缩到："), pathRow);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(m_controls.faster);
    choiceRow->addWidget(m_controls.minimum);
    choiceRow->addWidget(m_controls.custom);
    choiceRow->addStretch(1);
    form->addRow(tr("压缩方式："), choiceRow);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(m_controls.format, 1);
    formatRow->addWidget(m_controls.password);
    form->addRow(tr("压缩格式："), formatRow);

    auto* panel = new QFormLayout(m_flodView);
    // The gap above the panel's rows is the panel's own top margin, so it folds away with the
    // panel.
    panel->setContentsMargins(0, kSpacing, 0, 0);
    panel->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->setHorizontalSpacing(kSpacing);
    panel->setVerticalSpacing(kSpacing);
    panel->addRow(tr("压缩级别："), m_controls.level);
    panel->addRow(tr("分卷大小："), m_controls.volume);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_confirmButton);
    // No spacing around the panel: folding it takes away exactly its own height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(form);
    layout->addWidget(m_flodView);
    // The gap before the buttons stays whether the panel is folded or not.
    layout->addSpacing(2 * kSpacing);
    layout->addLayout(buttons);
    // The labels of the panel line up with those above it.
    const int labelWidth = std::max(form->labelForField(pathRow)->sizeHint().width(),
                                    panel->labelForField(m_controls.volume)->sizeHint().width());
    for (QFormLayout* each : {form, panel}) {
        for (int row = 0; row < each->rowCount(); ++row) {
            // A row without a label is skipped.
            if (QLayoutItem* label = each->itemAt(row, QFormLayout::LabelRole))
                label->widget()->setFixedWidth(labelWidth);
        }
    }
}

void CreateCompressView::connectControls() {
    m_controls.connectTo(this);
    connect(m_openDirectory, &QPushButton::clicked, this,
            &CreateCompressView::openDirectoryButtonClicked);
    connect(m_confirmButton, &QPushButton::clicked, this,
            &CreateCompressView::confirmButtonClicked);
    connect(m_pathLabel, &PathField::editingFinished, this,
            &CreateCompressView::pathEditingFinished);
}

void CreateCompressView::setPath(const QString& path, const QStringList& files) {
    m_files = files;
    m_expectArchiveFilePath = path;
    // The folder's last part names the archive unless there is exactly one item. For
    // "/data/Docs/a.txt" alone in "/data/Docs", the name is "a" and every format is offered.
    // Several items in that folder give the name "Docs" and the formats that hold several items.
    m_expectArchiveFileName = QFileInfo(path).fileName();
    if (files.size() == 1) {
        const QFileInfo item(files.constFirst());
        m_expectArchiveFileName = item.completeBaseName();
        // A single directory gets the list meant for several items.
        m_controls.refillFormats(CompressOptions::formatsFor(!item.isDir()));
    } else {
        m_controls.refillFormats(CompressOptions::formatsFor(false));
    }
    refreshFilePath();
}

void CreateCompressView::checkButtonClicked(QAbstractButton* sender) {
    const std::optional<CompressOptions::Choice> choice = m_controls.choiceOf(sender);
    if (!choice)
        return;
    m_controls.showChoice(*choice);
    // The preset is applied for custom too, which sets the format to row 0, the standard level and
    // one volume.
    m_controls.showPreset(*choice);
    // The panel opens only for custom.
    m_flodView->setConcealed(*choice != CompressOptions::Choice::Custom);
    refreshFilePath();
}

void CreateCompressView::popButtonClicked(QComboBox*) {
    // The choice stays; only the extension of the proposed path can change.
    refreshFilePath();
}

void CreateCompressView::openDirectoryButtonClicked() {
    const std::optional<QUrl> chosen =
        SandBoxHelper::sharedInstance().openPanelModal(QUrl(), false, false);
    // Cancelling the panel changes nothing.
    if (!chosen)
        return;
    qCInfo(lcCompressDialog) << "archive folder chosen:" << chosen->toLocalFile();
    m_expectArchiveFilePath = chosen->toLocalFile();
    refreshFilePath();
}

void CreateCompressView::passwordButtonClicked() {
    m_controls.askPassword(m_password);
}

void CreateCompressView::pathEditingFinished() {
    // editingFinished can arrive more than once for the same text. The modified mark is cleared
    // before the check, so each edit is checked only once.
    if (!m_pathLabel->isModified())
        return;
    m_pathLabel->setModified(false);
    textShouldEndEditing(m_pathLabel->text());
}

void CreateCompressView::textShouldEndEditing(const QString& text) {
    if (const auto typed = m_controls.acceptTypedPath(*this, text)) {
        m_expectArchiveFileName = typed->name;
        m_expectArchiveFilePath = typed->folder;
    }
}

void CreateCompressView::confirmButtonClicked() {
    qCInfo(lcCompressDialog) << "compression confirmed for" << m_files.size() << "items";
    const CompressOptions::Start start =
        m_controls.startOf(m_pathLabel->text(), m_files, m_password);
    // The dialog closes only when start returns true; a refusal or a cancelled replace question
    // leaves it open.
    if (CompressOptions::start(start, window()))
        emit compressionStarted();
}

void CreateCompressView::refreshFilePath() {
    // With neither a folder nor a name, the field keeps what it shows.
    if (m_expectArchiveFilePath.isEmpty() && m_expectArchiveFileName.isEmpty())
        return;
    // For example, folder "/data/Docs", name "a" and format "zip" give "/data/Docs/a.zip", made
    // unique.
    const QString path = CompressOptions::archivePath(
        m_expectArchiveFilePath, m_expectArchiveFileName, m_controls.format->currentText());
    m_pathLabel->showPath(path);
}

void CreateCompressView::showAlertMessage(const QString& message, const QString& detail) {
    // The alert is posted to the event loop, so the refreshFilePath that acceptTypedPath calls
    // runs before the alert opens. If the view is gone by then, the alert is dropped.
    QTimer::singleShot(0, this, [this, message, detail] {
        AlertBox alert(window());
        alert.setText(message);
        alert.setInformativeText(detail);
        alert.addButton(tr("确定"), QMessageBox::AcceptRole);
        alert.exec();
    });
}
