// The application's delegate: it shows the windows of the launch and hands the launch's other work
// to LaunchSteps, takes the open requests of the desktop (launch arguments and requests handed
// over by later launches), keeps the registry of open dialogs, and says when the application may
// end: when no window is left on screen and no dialog is registered. A request that cannot be
// carried out at all is refused with an alert that says why.
#pragma once

#include <QList>
#include <QObject>
#include <QPalette>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "DialogAnnouncement.h"
#include "LaunchStep.h"
#include "LaunchSteps.h"
#include "OpenRequest.h"

class BaseWindowController;
class QorSplitViewController;

class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    // Registered dialogs still open go with the delegate.
    ~AppDelegate() override;

    // Starts listening to the dialogs and the sign-in of the device in the background; nothing
    // waits for the sign-in.
    void applicationWillFinishLaunching();
    // Shows the main window unless a compress or extract request has already arrived, or the
    // launch's request was refused: such a launch shows only that request's windows, or its
    // alert. Then the launch steps run (LaunchSteps).
    void applicationDidFinishLaunching();
    // Releases the folder grants.
    void applicationWillTerminate();

    // The light palette the whole application uses, whatever the desktop's theme.
    static QPalette lightPalette();

    // The request's URL texts, as written: the scheme of the first decides what happens. No URL
    // at all, once launching has finished, is a person starting the program again: the main
    // window comes to the front.
    void openURLs(const QStringList& urls);
    void handlePreview(const QList<QUrl>& urls);
    void handleCompressToHere(const OpenRequest::HandOff& request);
    void handleCompressToWhere(const OpenRequest::HandOff& request);
    void handleDeompressToHere(const OpenRequest::HandOff& request);
    void handleDeompressToWhere(const OpenRequest::HandOff& request);

    void handleNotification(const DialogAnnouncement& announcement);
    // True exactly when no dialog is registered.
    bool applicationShouldTerminateAfterLastWindowClosed();
    QList<BaseWindowController*> dialogArray() const;
    bool isStartFromURL() const { return m_isStartFromURL; }
    // Null until launching has finished.
    QorSplitViewController* mainWindow() const { return m_mainWindow.get(); }
    // True once the launch's own request was refused: the program then ends with a failure
    // status. A request refused after launching has finished came from a later launch.
    bool hasRefusedRequest() const { return m_hasRefusedRequest; }

signals:
    // Nothing is on screen and nothing is registered any more.
    void applicationShouldTerminate();
    // On the main thread, in the order the steps ran.
    void launchStepDone(LaunchStep step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dispatch(const OpenRequest& request);
    void showMainWindow();
    // The main window, made and placed on first use: a preview request may come before launching
    // has finished.
    QorSplitViewController& loadMainWindow();
    void refuse(const QString& reason);
    static void logHandOff(const OpenRequest::HandOff& request);
    void addDialog(BaseWindowController* dialog);
    void removeDialog(BaseWindowController* dialog);
    void postTerminationCheck();
    void checkTermination();

    bool m_isStartFromURL = false;
    bool m_hasRefusedRequest = false;
    bool m_launchFinished = false;
    bool m_terminationCheckWanted = false;
    bool m_mainWindowPainted = false;
    LaunchSteps m_launchSteps;
    std::unique_ptr<QorSplitViewController> m_mainWindow;
    // Every entry leaves when its dialog is destroyed, however that happens.
    QList<BaseWindowController*> m_dialogs;
};
