/*
 * Runs one compression or extraction behind a progress window. The Start methods create the front
 * job, give it the shared relay as its delegate and start it on m_frontQueue, a serial queue that
 * carries every later call on the job. The job's notices arrive through the Notify methods and the
 * two question methods. NotifyOutcome ends the run once, dismisses any stop question, and then
 * closes the window, shows an alert, or shows a report built from the OutcomeReport those notices
 * filled. Closing or Escape during a run asks first, and the destructor stops and releases any job
 * still held.
 */
#include "ProgressDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "AlertBox.h"
#include "ECompressArchive.h"
#include "EExtractArchive.h"
#include "IDesktopNotifier.h"
#include "PasswordExtractDialog.h"
#include "ProgressRelay.h"
#include "ProgressView.h"
#include "QorAlert.h"
#include "SandBoxHelper.h"
#include "SuccessNotification.h"
#include "WindowPlacement.h"

namespace {

Q_LOGGING_CATEGORY(lcProgress, "qorvex.shell.progress")

struct OverwriteChoice {
    const char* text;
    KOverwriteAnswer answer;
};

// In the order the user sees them; any other way out of the alert skips this one file.
constexpr std::array<OverwriteChoice, 4> kOverwriteChoices = {{
    {QT_TRANSLATE_NOOP("ProgressDialog", "自动重命名"), KOverwriteAnswer::KeepBoth},
    {QT_TRANSLATE_NOOP("ProgressDialog", "全部替换"), KOverwriteAnswer::OverwriteAll},
    {QT_TRANSLATE_NOOP("ProgressDialog", "全部跳过"), KOverwriteAnswer::SkipAll},
    {QT_TRANSLATE_NOOP("ProgressDialog", "取消"), KOverwriteAnswer::Skip},
}};
// Wide enough for a path to read as one line in most cases.
constexpr int kOverwriteAlertWidth = 460;
// A two-word question deserves a real alert's width.
constexpr int kStopQuestionWidth = 300;

// Unset maps to Extraction, like every type that is not Compression.
FailureMessage::Operation operation(ProgressDialog::DialogType type) {
    return type == ProgressDialog::DialogType::Compression ? FailureMessage::Operation::Compression
                                                           : FailureMessage::Operation::Extraction;
}

} // namespace

ProgressDialog::ProgressDialog(LayoutResource::Key)
    : m_relay(std::make_shared<ProgressRelay>(this)),
      m_frontQueue(platform::dispatch::SerialQueue::create()), m_view(new ProgressView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // SetFixedSize makes the window take its layout's size hint, so it grows when the view shows a
    // report, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ProgressDialog::~ProgressDialog() {
    qCInfo(lcProgress) << "progress window destroyed";
    // No job was ever started, so there is nothing to stop.
    if (!m_compress && !m_decompress)
        return;
    // The stop of a finished operation does nothing; a running one ends here.
    m_frontQueue->async([compress = std::move(m_compress), decompress = std::move(m_decompress)] {
        if (compress) {
            compress->StopArchive();
            compress->releaseCaller();
        }
        if (decompress) {
            decompress->StopArchive();
            decompress->releaseCaller();
        }
    });
}

void ProgressDialog::windowDidLoad() {
    BaseWindowController::windowDidLoad();
    hideMiniaturizeButton();
    resetData();
    // clicked(bool) hands the button's checked state to confirmButtonClicked as paused.
    connect(m_view->confirmButton(), &QPushButton::clicked, this,
            &ProgressDialog::confirmButtonClicked);
    connect(m_view->closeButton(), &QPushButton::clicked, this, &ProgressDialog::closeDialog);
    connect(m_view->cancelButton(), &QPushButton::clicked, this,
            &ProgressDialog::cancelButtonClicked);
}

bool ProgressDialog::isRunning() const {
    // Running from the moment a job exists until its outcome arrives; after the outcome, the
    // window closes without asking.
    return (m_compress || m_decompress) && !m_ended;
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    // Only closes that come from the window system, such as the title-bar button, are spontaneous.
    // The close() called after a confirmed stop is not, so it goes through without asking again.
    if (event->spontaneous() && isRunning()) {
        event->ignore();
        askToStop();
        return;
    }
    BaseWindowController::closeEvent(event);
}

void ProgressDialog::keyPressEvent(QKeyEvent* event) {
    // Accepted so the key goes no further while the question is up.
    if (event->matches(QKeySequence::Cancel) && isRunning()) {
        event->accept();
        askToStop();
        return;
    }
    BaseWindowController::keyPressEvent(event);
}

void ProgressDialog::cancelButtonClicked() {
    if (isRunning())
        askToStop();
    else
        close();
}

void ProgressDialog::askToStop() {
    // At most one question at a time: asking again brings the open one forward.
    if (m_stopQuestion) {
        m_stopQuestion->raise();
        m_stopQuestion->activateWindow();
        return;
    }
    auto* question = new AlertBox(this, this);
    question->setObjectName(QStringLiteral("stopQuestion"));
    question->setWindowTitle(windowTitle());
    question->setIcon(QMessageBox::Question);
    question->setText(m_dialogType == DialogType::Compression ? tr("停止压缩？")
                                                              : tr("停止解压缩？"));
    QPushButton* stop = question->addButton(tr("停止"), QMessageBox::DestructiveRole);
    // Going on is what a stray key must give: an hour of work is not thrown away by Enter.
    QPushButton* goOn = question->addButton(tr("继续"), QMessageBox::RejectRole);
    question->setDefaultButton(goOn);
    question->setEscapeButton(goOn);
    question->keepWidth(kStopQuestionWidth);
    // Window-modal and opened with open(), which returns at once, so the job keeps running while
    // the user decides.
    question->setWindowModality(Qt::WindowModal);
    // However it is answered: Escape only hides a message box.
    connect(question, &QMessageBox::finished, question, &QObject::deleteLater);
    connect(question, &QMessageBox::finished, this, [this, question, stop] {
        // Any answer but Stop, including Escape, which presses Go on, leaves the job running.
        if (question->clickedButton() != stop)
            return;
        qCInfo(lcProgress) << "stop confirmed: closing the window stops the operation";
        close();
    });
    m_stopQuestion = question;
    question->open();
}

void ProgressDialog::dismissStopQuestion() {
    if (!m_stopQuestion)
        return;
    // The operation ended on its own: the question has nothing left to decide.
    disconnect(m_stopQuestion, nullptr, this, nullptr);
    m_stopQuestion->close();
    m_stopQuestion->deleteLater();
}

void ProgressDialog::placeWindow() {
    // Main thread only, like every window.
    static quint64 shownCount = 0;
    QList<ProgressDialog*> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<ProgressDialog*>(window);
        // Only other visible progress windows count. They are sorted by when they were placed, so
        // the cascade sees them in the order they appeared.
        if (other && other != this && other->isVisible())
            open << other;
    }
    std::sort(open.begin(), open.end(), [](const ProgressDialog* a, const ProgressDialog* b) {
        return a->m_shownOrder < b->m_shownOrder;
    });
    QList<QRect> frames;
    for (const ProgressDialog* other : open)
        frames << WindowPlacement::frameOf(other);
    WindowPlacement::moveFrameTo(
        this, WindowPlacement::cascade(WindowPlacement::availableFor(this),
                                       WindowPlacement::frameOf(this).size(), frames));
    m_shownOrder = ++shownCount;
}

void ProgressDialog::resetData() {
    // Release goes through the front queue like every other call on a job, so it runs after
    // whatever is already queued for it.
    if (m_compress) {
        qCInfo(lcProgress) << "compression job released for the next run";
        m_frontQueue->async([front = m_compress] { front->releaseCaller(); });
    }
    if (m_decompress) {
        qCInfo(lcProgress) << "extraction job released for the next run";
        m_frontQueue->async([front = m_decompress] { front->releaseCaller(); });
    }
    m_currentOutPath.clear();
    m_autoOpenDirectory = false;
    m_dialogType = DialogType::Unset;
}

// isOpenDirectory is read by succeeded. Unset leaves the titles as they are.
void ProgressDialog::setDialogType(DialogType type, bool isOpenDirectory) {
    m_dialogType = type;
    m_autoOpenDirectory = isOpenDirectory;
    if (type == DialogType::Compression)
        m_view->setTitles(tr("正在生成压缩文件"), tr("正在压缩文件…"));
    else if (type == DialogType::Extraction)
        m_view->setTitles(tr("正在解压压缩包"), tr("正在解压文件…"));
}

void ProgressDialog::StartCompressFaster(const QString& path, const QStringList& files,
                                         const QString& password) {
    // [=] copies path, files and password into the task, which runs later on the front queue.
    startCompression(path, ECompressArchive::kFasterLevel, [=](ECompressArchive& front) {
        front.CompressArchiveFaster(path, files, password);
    });
}

void ProgressDialog::StartCompressMinimum(const QString& path, const QStringList& files,
                                          const QString& password) {
    startCompression(path, ECompressArchive::kMinimumLevel, [=](ECompressArchive& front) {
        front.CompressArchiveMinimum(path, files, password);
    });
}

void ProgressDialog::StartCompresCustom(const QString& path, const QStringList& files,
                                        const CompressSettings& settings) {
    startCompression(path, settings.level, [=](ECompressArchive& front) {
        front.CompressArchiveCustom(path, files, settings);
    });
}

void ProgressDialog::StartDecompress(const QString& outDir, const QStringList& files) {
    // The task returns EJobStart so startExtraction can turn a refusal into an outcome.
    startExtraction(outDir, files, [files](EExtractArchive& front, const QString& destination) {
        return front.ExtractArchive(destination, files);
    });
}

void ProgressDialog::StartDecompress(const QString& outDir, const QStringList& files,
                                     const QStringList& subFile) {
    startExtraction(outDir, files,
                    [files, subFile](EExtractArchive& front, const QString& destination) {
                        return front.ExtractArchive(destination, files, subFile);
                    });
}

void ProgressDialog::StartDecompressIntoItsFolder(const QString& folder, const QString& archive) {
    startExtraction(folder, {archive},
                    [archive](EExtractArchive& front, const QString& destination) {
                        return front.ExtractArchiveIntoItsFolder(destination, archive);
                    });
}

void ProgressDialog::startCompression(const QString& path, uint level,
                                      std::function<void(ECompressArchive&)> start) {
    m_compress = ECompressArchive::create();
    m_compress->setDelegate(m_relay);
    // front keeps the job alive until the task has run.
    m_frontQueue->async([front = m_compress, start = std::move(start)] { start(*front); });
    // The archive's folder, for example dir for dir/a.zip.
    m_currentOutPath = QFileInfo(path).path();
    // Named as the job will name it: a path without an extension gets the level's.
    showArchiveName(ECompressArchive::ArchivePathFor(path, level));
    m_view->setDestination(m_currentOutPath);
    showDialog();
}

void ProgressDialog::startExtraction(
    const QString& outDir, const QStringList& archives,
    std::function<EJobStart(EExtractArchive&, const QString&)> start) {
    QString destination = outDir;
    // For example, "x/Tool.app" becomes "x/Tool"; both the view and the job get the shortened
    // path.
    if (destination.endsWith(QLatin1String(".app")))
        destination.chop(4);
    m_archives = archives;
    m_nextArchive = 0;
    // The first name shows now and again at the job's first out-path notice, which then moves on
    // to the next.
    if (!archives.isEmpty())
        showArchiveName(archives.constFirst());
    m_view->setDestination(destination);
    m_decompress = EExtractArchive::create();
    m_decompress->setDelegate(m_relay);
    m_frontQueue->async(
        [front = m_decompress, relay = m_relay, start = std::move(start), destination] {
            // A request the front refuses (no destination, no archive) never reaches the
            // engine; it ends like any other extraction instead of leaving the window open.
            if (start(*front, destination) == EJobStart::Refused)
                relay->NotifyOutcome(EJobOutcome::refused());
        });
    showDialog();
}

void ProgressDialog::showAlertMessage(const QString& text) {
    QorAlert::alertMessage(text, this);
}

void ProgressDialog::NotifyProgress(double percent, const QString& speed, const QString& remain) {
    // The percent that closes an archive comes after its outcome, and the report stays as it is
    // until the user has read it.
    if (m_ended)
        return;
    // The window usually shows at start already; this covers the case where it does not.
    showOnFirstNotice();
    m_view->showProgress(percent, speed, remain);
}

void ProgressDialog::showOnFirstNotice() {
    // std::exchange lets this act once per window. Even then it shows the window only if nothing
    // has shown it yet.
    if (!std::exchange(m_progressShown, true) && !isVisible()) {
        qCInfo(lcProgress) << "operation started: progress window shown";
        showDialog();
    }
}

void ProgressDialog::NotifyOutcome(const EJobOutcome& outcome) {
    // Only the first outcome counts. A later one, such as a refusal queued after a real outcome,
    // is dropped.
    if (std::exchange(m_ended, true))
        return;
    dismissStopQuestion();
    switch (outcome.kind) {
    case KOutcome::Succeeded:
        succeeded();
        return;
    case KOutcome::Failed:
    case KOutcome::Cancelled:
        // Kept for failureText and showFailureReport; a Refused outcome leaves it empty.
        m_failure.emplace(operation(m_dialogType), outcome.cause, outcome.archivePath,
                          outcome.entry);
        failed(outcome.kind == KOutcome::Cancelled);
        return;
    case KOutcome::Refused:
        // No archive was touched: the alert names the operation alone.
        failed(false);
        return;
    }
}

void ProgressDialog::succeeded() {
    qCInfo(lcProgress) << "operation succeeded; output in" << m_currentOutPath;
    // The success notice goes out only when the folder is not opened, either because no one asked
    // for that or because opening it failed.
    if (!m_autoOpenDirectory || !SandBoxHelper::sharedInstance().openDirectory(m_currentOutPath))
        notifySuccess();
    // With nothing to report the window closes. It also closes for Unset, since the report's
    // wording needs the operation.
    if (m_report.isEmpty() || m_dialogType == DialogType::Unset)
        closeDialog();
    else
        showSuccessReport();
}

void ProgressDialog::notifySuccess() {
    if (m_dialogType == DialogType::Compression)
        platform::desktopNotifier().Notify(SuccessNotification::compression(m_archivePath));
    else if (m_dialogType == DialogType::Extraction)
        platform::desktopNotifier().Notify(
            SuccessNotification::extraction(m_archivePath, m_currentOutPath));
}

void ProgressDialog::failed(bool cancelled) {
    qCInfo(lcProgress) << "operation failed or was cancelled; output in" << m_currentOutPath;
    // A cancel skips the report even when entries failed; it gets the alert with the cancel
    // heading instead.
    if (!m_report.isEmpty() && !cancelled && m_dialogType != DialogType::Unset) {
        showFailureReport();
        return;
    }
    // Unset gets no alert, only the close.
    if (m_dialogType != DialogType::Unset)
        showAlertMessage(failureText());
    closeDialog();
}

// The archive path is not used: the report line names only the entry.
void ProgressDialog::NotifyEntryFailure(KFailureCause cause, const QString&, const QString& entry) {
    m_report.addEntryFailure(cause, entry);
}

void ProgressDialog::NotifyArchiveProblem(KArchiveProblem problem, const QString& archivePath) {
    m_report.addArchiveProblem(problem, archivePath);
}

void ProgressDialog::NotifySkippedSource(KFailureCause cause, const QString&,
                                         const QString& source) {
    m_report.addSkippedSource(cause, source);
}

void ProgressDialog::showSuccessReport() {
    const bool compression = m_dialogType == DialogType::Compression;
    if (compression)
        showReport(tr("压缩完成，但有警告"),
                   tr("以下文件无法读取，压缩包中没有它们。") + u'\n' + m_report.summary());
    else
        showReport(tr("解压完成，但有问题"), m_report.summary());
}

void ProgressDialog::showFailureReport() {
    const QString summary = m_report.summary();
    // The title is the bare failure. The cause line comes first when the outcome carried a cause,
    // and a refusal shows the summary alone.
    showReport(FailureMessage::bareText(operation(m_dialogType)),
               m_failure ? m_failure->causeLine() + u'\n' + summary : summary);
}

void ProgressDialog::showReport(const QString& title, const QString& message) {
    m_view->showReport(title, message, m_report.lines());
    // Activating now applies the grown layout, so frameOf gives the new size and keepInside can
    // pull the frame back onto the screen before it is shown.
    layout()->activate();
    WindowPlacement::moveFrameTo(
        this, WindowPlacement::keepInside(WindowPlacement::availableFor(this),
                                          WindowPlacement::frameOf(this).size(),
                                          WindowPlacement::frameOf(this).topLeft()));
    showDialog();
}

QString ProgressDialog::failureText() const {
    return m_failure ? m_failure->text() : FailureMessage::bareText(operation(m_dialogType));
}

void ProgressDialog::NotifyCloseProgress() {
    qCInfo(lcProgress) << "job stopped from its window: closing it";
    closeDialog();
}

void ProgressDialog::NotifyCurrentExtractOutPath(const QString& path, bool isMultipleFile) {
    // For several files the parent of the given path is kept, for example out for out/a; otherwise
    // the path itself is used.
    m_currentOutPath = isMultipleFile ? QFileInfo(path).path() : path;
    // The job says where it writes before each archive, in the order of the request.
    if (m_nextArchive < m_archives.size())
        showArchiveName(m_archives.at(m_nextArchive++));
}

void ProgressDialog::showArchiveName(const QString& archivePath) {
    m_archivePath = archivePath;
    // For example "a.zip — Qorvex".
    setWindowTitle(QStringLiteral("%1 — Qorvex").arg(QFileInfo(archivePath).fileName()));
}

void ProgressDialog::AskOverwrite(const QString& existName,
                                  std::function<void(KOverwriteAnswer)> answer) {
    // Window-modal and not nested: each progress window asks on its own, and answering one
    // window never waits for another window's question.
    auto* alert = new AlertBox(this, this);
    alert->setObjectName(QStringLiteral("overwriteAlert"));
    alert->setWindowTitle(windowTitle());
    alert->setText(tr("以下文件已经存在，请选择操作"));
    alert->setInformativeText(existName);
    // answers is copied into the finished handler, so the lookup still works after this method has
    // returned.
    QHash<QAbstractButton*, KOverwriteAnswer> answers;
    QAbstractButton* last = nullptr;
    for (const OverwriteChoice& choice : kOverwriteChoices) {
        last = alert->addButton(tr(choice.text), QMessageBox::ActionRole);
        answers.insert(last, choice.answer);
    }
    // The last choice, which answers Skip, is the escape button, so Escape skips this one file.
    alert->setEscapeButton(last);
    alert->keepWidth(kOverwriteAlertWidth);
    alert->setWindowModality(Qt::WindowModal);
    // Deleted once closed, after the handler has answered.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Runs however the box finishes; a closing that presses none of the choices finds no button in
    // the map and answers Skip.
    connect(alert, &QMessageBox::finished, alert, [alert, answers, answer = std::move(answer)] {
        answer(answers.value(alert->clickedButton(), KOverwriteAnswer::Skip));
    });
    // After the windows already on their way to the screen (the other archives of the same
    // request): a question shown before them would end up beneath them.
    platform::dispatch::asyncMain([alert = QPointer<QMessageBox>(alert)] {
        // The box dies with its window, so a window closed in the meantime leaves nothing to open.
        if (alert)
            alert->open();
    });
}

void ProgressDialog::NotifyQuestionWait(KQuestionWait wait) {
    // After the outcome, a late wait notice neither shows the window nor changes the view.
    if (m_ended)
        return;
    // A job held before its first progress still shows its window, and why it does not move.
    if (wait == KQuestionWait::Waiting)
        showOnFirstNotice();
    qCInfo(lcProgress).noquote() << (wait == KQuestionWait::Waiting
                                         ? "held behind another window's question:"
                                         : "no longer held by another window's question:")
                                 << windowTitle();
    m_view->setWaitingForQuestion(wait == KQuestionWait::Waiting);
}

void ProgressDialog::CryptoGetTextPassword(
    const QString& archivePath, std::function<void(const std::optional<QString>&)> answer,
    KPasswordTry attempt) {
    // After the windows already on their way to the screen, as the overwrite question; an answer
    // dropped with a window that went meanwhile declines the password.
    platform::dispatch::asyncMain(
        [self = QPointer<ProgressDialog>(this), archivePath, attempt, answer = std::move(answer)] {
            if (!self)
                return;
            // A window of its own, shown over this one, and given the answer callback to call with
            // the password or with none.
            auto* prompt = BaseWindowController::initWithDialogName<PasswordExtractDialog>();
            prompt->setFileName(QFileInfo(archivePath).fileName(), attempt);
            prompt->showDialogOver(self, answer);
        });
}

void ProgressDialog::confirmButtonClicked(bool paused) {
    // Pause goes through the front queue like start and stop. The view changes at once, even when
    // no job matches the window's type.
    if (m_dialogType == DialogType::Compression && m_compress)
        m_frontQueue->async([front = m_compress, paused] { front->PauseArchive(paused); });
    else if (m_dialogType == DialogType::Extraction && m_decompress)
        m_frontQueue->async([front = m_decompress, paused] { front->PauseArchive(paused); });
    m_view->setPaused(paused);
}
