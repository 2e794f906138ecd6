// The window that accompanies one compression or extraction: it starts the front off the main
// thread, shows its progress, pauses and resumes it, asks the user the engine's questions, and
// at the end opens the output folder or says what failed. Closing it stops the operation; the user
// closing it, Escape or its cancel button first ask whether to stop a running one.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "BaseWindowController.h"
#include "CompressSettings.h"
#include "Dispatch.h"
#include "EJobOutcome.h"
#include "EJobStart.h"
#include "FailureMessage.h"
#include "KArchiveProblem.h"
#include "KFailureCause.h"
#include "KOverwriteAnswer.h"
#include "KPasswordTry.h"
#include "KQuestionWait.h"
#include "OutcomeReport.h"

class ECompressArchive;
class EExtractArchive;
class ProgressRelay;
class ProgressView;

class ProgressDialog : public BaseWindowController {
    Q_OBJECT

public:
    // The operation the window accompanies; Unset until the caller says.
    enum class DialogType { Unset, Compression, Extraction };

    explicit ProgressDialog(LayoutResource::Key);
    ~ProgressDialog() override;

    DialogType dialogType() const { return m_dialogType; }
    bool isAutoOpenDirectory() const { return m_autoOpenDirectory; }
    const QString& currentOutPath() const { return m_currentOutPath; }
    ProgressView* view() const { return m_view; }

    void setDialogType(DialogType type, bool isOpenDirectory);
    void StartCompressFaster(const QString& path, const QStringList& files,
                             const QString& password);
    void StartCompressMinimum(const QString& path, const QStringList& files,
                              const QString& password);
    void StartCompresCustom(const QString& path, const QStringList& files,
                            const CompressSettings& settings);
    void StartDecompress(const QString& outDir, const QStringList& files);
    void StartDecompress(const QString& outDir, const QStringList& files,
                         const QStringList& subFile);
    // One archive into the folder made for it, without its own top folder a second time.
    void StartDecompressIntoItsFolder(const QString& folder, const QString& archive);
    void showAlertMessage(const QString& text);

    // The fronts' notifications and questions, brought to the main thread by the relay. A
    // question's answer goes to the callback, once, whatever happens to the window.
    //
    // Only the bar: the first progress shows a window not yet on screen, and nothing after the
    // operation's outcome changes it.
    void NotifyProgress(double percent, const QString& speed, const QString& remain);
    void NotifyCloseProgress();
    // How the operation ended: a success opens the folder and closes the window; a failure, a
    // cancel and a refused start say so in an alert, or in the report when the run went on past
    // something.
    void NotifyOutcome(const EJobOutcome& outcome);
    // What the operation goes on past, gathered for its end: a run with any of them ends in a
    // report that stays until the user closes it, not in "done" or in one line.
    void NotifyEntryFailure(KFailureCause cause, const QString& archivePath, const QString& entry);
    void NotifyArchiveProblem(KArchiveProblem problem, const QString& archivePath);
    void NotifySkippedSource(KFailureCause cause, const QString& archivePath,
                             const QString& source);
    void NotifyCurrentExtractOutPath(const QString& path, bool isMultipleFile);
    void AskOverwrite(const QString& existName, std::function<void(KOverwriteAnswer)> answer);
    // None when the user closed the prompt: the archive is cancelled. Asked again after a wrong
    // password, the prompt says so.
    void CryptoGetTextPassword(const QString& archivePath,
                               std::function<void(const std::optional<QString>&)> answer,
                               KPasswordTry attempt = KPasswordTry::First);
    // Held behind another window's question, the window says so in place of its figures.
    void NotifyQuestionWait(KQuestionWait wait);

    void confirmButtonClicked(bool paused);
    // A running operation goes on unless the user confirms the stop; any other closes at once.
    void cancelButtonClicked();

    // The question "stop?" while it is on screen.
    QMessageBox* stopQuestion() const { return m_stopQuestion; }

protected:
    void windowDidLoad() override;
    // One step down and to the right of the last progress window still open, the first one in
    // the middle of the screen.
    void placeWindow() override;
    // The window manager's close and Escape ask like the cancel button; closing by the program
    // (the end of the operation, the end of the application) does not.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void resetData();
    // Only the first progress or wait shows the window: a later one never brings back a closed
    // window.
    void showOnFirstNotice();
    bool isRunning() const;
    // Window-modal, so that the other progress windows go on; the pause stays as it is.
    void askToStop();
    void dismissStopQuestion();
    void succeeded();
    // The desktop says it worked and where the output went, in place of the folder.
    void notifySuccess();
    void failed(bool cancelled);
    QString failureText() const;
    void showSuccessReport();
    void showFailureReport();
    // The report makes the window taller: it moves up as far as needed to stay on the screen.
    void showReport(const QString& title, const QString& message);
    void startCompression(const QString& path, uint level,
                          std::function<void(ECompressArchive&)> start);
    void startExtraction(const QString& outDir, const QStringList& archives,
                         std::function<EJobStart(EExtractArchive&, const QString&)> start);
    // The window's title names the archive at work, as will the notice of its success.
    void showArchiveName(const QString& archivePath);

    DialogType m_dialogType = DialogType::Unset;
    bool m_autoOpenDirectory = false;
    QString m_currentOutPath;
    // The archive at work: the one being written, or the one extracted last.
    QString m_archivePath;
    // The archives of an extraction, and the next one the job will say it starts.
    QStringList m_archives;
    qsizetype m_nextArchive = 0;
    std::optional<FailureMessage> m_failure;
    // Only the first progress shows the window: a later one never brings back a closed window.
    bool m_progressShown = false;
    // The window has had its outcome and is on its way out, or shows its report.
    bool m_ended = false;
    OutcomeReport m_report;
    std::shared_ptr<ECompressArchive> m_compress;
    std::shared_ptr<EExtractArchive> m_decompress;
    std::shared_ptr<ProgressRelay> m_relay;
    // Start, pause and stop reach the fronts in the order the user gave them, off the main
    // thread: stopping joins a worker that may be waiting for this thread.
    std::shared_ptr<platform::dispatch::SerialQueue> m_frontQueue;
    ProgressView* m_view;
    QPointer<QMessageBox> m_stopQuestion;
    // When the window last appeared, counted over all progress windows: the cascade continues
    // from the latest.
    quint64 m_shownOrder = 0;
};
