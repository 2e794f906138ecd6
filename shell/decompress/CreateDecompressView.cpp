/*
 * Lays out the extraction options and turns confirm into extraction jobs. setArchives and
 * setEntries store what is to be extracted and the proposed folder, and the field shows the
 * proposal after a queued call. A typed path is checked when the edit ends and, if valid, kept as
 * the new proposal. Confirm reads the field, checks write access, hands one job per archive (or
 * one job for the entries) to DecompressLauncher, then emits confirmed. The event filter on the
 * field keeps Enter on a refused path from reaching the default confirm button.
 */
#include "CreateDecompressView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "AutoOpenFolderCheckBox.h"
#include "DecompressLauncher.h"
#include "Dispatch.h"
#include "OCUtil.h"
#include "PrimaryButton.h"
#include "QorAlert.h"
#include "SandBoxHelper.h"

namespace {

Q_LOGGING_CATEGORY(lcDecompressOptions, "qorvex.shell.decompress")

constexpr int kFieldWidth = 420;

} // namespace

CreateDecompressView::CreateDecompressView(QWidget* parent)
    : QWidget(parent), m_pathLabel(new QLineEdit(this)),
      m_openDirectory(new QPushButton(tr("浏览…"), this)),
      m_autoOpenDirectory(new AutoOpenFolderCheckBox(this, this)),
      m_confirmButton(new PrimaryButton(tr("立即解压"), this)) {
    auto* title = new QLabel(tr("解压到："), this);
    title->setBuddy(m_pathLabel);
    m_pathLabel->setObjectName(QStringLiteral("pathLabel"));
    m_pathLabel->setMinimumWidth(kFieldWidth);
    m_pathLabel->setAccessibleName(tr("解压到"));
    m_pathLabel->installEventFilter(this);
    m_openDirectory->setObjectName(QStringLiteral("openDirectory"));
    m_openDirectory->setAccessibleName(tr("选择解压到的文件夹"));
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    // Being the default button makes Enter in the dialog press confirm, unless eventFilter
    // swallows the key first.
    m_confirmButton->setDefault(true);

    auto* field = new QHBoxLayout;
    field->addWidget(m_pathLabel, 1);
    field->addWidget(m_openDirectory);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_confirmButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addLayout(field);
    layout->addWidget(m_autoOpenDirectory);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setTabOrder(m_pathLabel, m_openDirectory);
    setTabOrder(m_openDirectory, m_autoOpenDirectory);
    setTabOrder(m_autoOpenDirectory, m_confirmButton);

    // editingFinished fires on focus loss as well as on Enter, so the same check runs either way;
    // the bool result is dropped here.
    connect(m_pathLabel, &QLineEdit::editingFinished, this,
            &CreateDecompressView::textShouldEndEditing);
    connect(m_openDirectory, &QPushButton::clicked, this,
            &CreateDecompressView::openDirectoryButtonClicked);
    connect(m_confirmButton, &QPushButton::clicked, this,
            &CreateDecompressView::confirmButtonClicked);
}

void CreateDecompressView::setArchives(const QStringList& files, const QString& proposal) {
    m_files = files;
    // An empty entry list is what sends confirm down the whole-archive path.
    m_subFiles.clear();
    setProposal(proposal);
}

void CreateDecompressView::setEntries(const QString& file, const QStringList& subFiles,
                                      const QString& proposal) {
    // With entries, m_files holds just the one archive, which confirm reads back with constFirst.
    m_files = {file};
    m_subFiles = subFiles;
    setProposal(proposal);
}

void CreateDecompressView::setProposal(const QString& proposal) {
    m_expectArchiveFilePath = proposal;
    // The stored proposal is set at once, so the getters see it, but the field is filled on a
    // later turn of the main loop; the QPointer drops the call if the view is gone by then.
    platform::dispatch::asyncMain([view = QPointer<CreateDecompressView>(this)] {
        if (view)
            view->refreshFilePath();
    });
}

void CreateDecompressView::refreshFilePath() {
    m_pathLabel->setText(m_expectArchiveFilePath);
}

void CreateDecompressView::confirmButtonClicked() {
    const QString destination = m_pathLabel->text();
    qCInfo(lcDecompressOptions) << "extraction confirmed into" << destination;
    // A refused folder leaves the dialog open after the alert, with nothing started and no
    // confirmed signal.
    if (!DecompressLauncher::confirmAccess(destination, window()))
        return;
    const bool openFolder = m_autoOpenDirectory->isChecked();
    if (m_subFiles.isEmpty())
        DecompressLauncher::extractEach(destination, m_files, openFolder);
    else
        DecompressLauncher::extractEntries(destination, m_files.constFirst(), m_subFiles,
                                           openFolder);
    // Emitted only after every job has been handed over; the dialog closes on it.
    emit confirmed();
}

// The chosen folder is only shown: a later refused edit brings back the first proposal. A folder
// not made yet opens the chooser in the nearest one that exists.
void CreateDecompressView::openDirectoryButtonClicked() {
    SandBoxHelper& helper = SandBoxHelper::sharedInstance();
    const std::optional<QUrl> chosen = helper.openPanelModal(
        QUrl::fromLocalFile(helper.getValidPath(m_pathLabel->text())), false, false);
    if (chosen)
        m_pathLabel->setText(chosen->toLocalFile());
}

bool CreateDecompressView::textShouldEndEditing() {
    // Only the user's own typing is checked, once: the alert taking the focus ends the edit
    // again.
    if (!m_pathLabel->isModified())
        return true;
    m_pathLabel->setModified(false);
    const QString typed = m_pathLabel->text();
    if (OCUtil::isValidPath(typed)) {
        // An accepted path becomes the proposal, so a later refused edit restores this path rather
        // than the first proposal.
        m_expectArchiveFilePath = typed;
        return true;
    }
    showAlertMessage(tr("请填入正确路径"), typed);
    // The stored proposal is left unchanged, so a refused path is replaced by the last accepted or
    // proposed folder.
    refreshFilePath();
    return false;
}

void CreateDecompressView::showAlertMessage(const QString& message, const QString& detail) {
    QorAlert::alertMessage(message, detail, window());
}

// Enter on a refused path only puts the proposal back; it does not go on to confirm with it.
bool CreateDecompressView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pathLabel && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so neither the line edit nor the default button sees
        // it; an accepted or unmodified path lets Enter go on to confirm.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !textShouldEndEditing())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
