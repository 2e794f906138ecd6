// The work of a launch beside its windows: the device's sign-in in the background, the work of a
// user's first launch once (the install time, the server identifier, the first-launch report, the
// association's option), and on every launch the activity report, the folder grants and the offer
// of the association. The application's delegate shows the windows and says when to start.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "LaunchStep.h"

class LaunchSteps : public QObject {
    Q_OBJECT

public:
    // Written once, at the end of the first launch of a user.
    static constexpr const char* kLaunchBeforeKey = "qor_launch_before";

    explicit LaunchSteps(QObject* parent = nullptr);

    // On a background queue: the stored token's user information, or else a new sign-in of the
    // device.
    static void refreshUserInfo();
    static void UserLoginByDeviceid();

    // The steps in their order: those that may wait on the network run on the global queue, so
    // the windows keep painting. When its turn comes while the main window is on screen but not
    // yet painted, the association's step waits for mainWindowPainted().
    void run(const QWidget* mainWindow);
    // The main window's first frame has been painted.
    void mainWindowPainted();

signals:
    // On the main thread, in the order the steps ran.
    void launchStepDone(LaunchStep step);

private:
    void runFirstLaunch();
    void finishFirstLaunch();
    void runEveryLaunch();
    // Where the association's format list is loaded and its reminder offered.
    void offerDefaultApplication();

    QPointer<const QWidget> m_mainWindow;
    bool m_framePainted = false;
    bool m_offerAwaitsFrame = false;
};
