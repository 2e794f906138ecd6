#include "LaunchSteps.h"

#include <QLoggingCategory>
#include <optional>

#include "Account.h"
#include "CRequest.h"
#include "DefaultAssociationData.h"
#include "Defaults.h"
#include "Dispatch.h"
#include "KeychainManager.h"
#include "RavikClient.h"
#include "SandBoxHelper.h"
#include "SetDefaultAppDialog.h"
#include "SvridImpl.h"

namespace {

Q_LOGGING_CATEGORY(lcLaunch, "qorvex.shell.launch")

} // namespace

LaunchSteps::LaunchSteps(QObject* parent) : QObject(parent) {}

void LaunchSteps::refreshUserInfo() {
    const std::optional<QString> token = Account::GetToken();
    if (!token || token->isEmpty())
        return UserLoginByDeviceid();
    CRequest().FreshUserInfo(
        *token, [](const QVariantMap&) {},
        [](const std::optional<QorError>&) { UserLoginByDeviceid(); });
}

// The failure of a request arrives on the network thread, which must not wait for the server
// identifier that the sign-in's body carries.
void LaunchSteps::UserLoginByDeviceid() {
    platform::dispatch::asyncGlobal([] {
        CRequest().UserLoginByDeviceid([](const QString&) {},
                                       [](const std::optional<QorError>& error) {
                                           qCWarning(lcLaunch).noquote()
                                               << "guest sign-in failed:"
                                               << (error ? error->message() : QString());
                                       });
    });
}

void LaunchSteps::run(const QWidget* mainWindow) {
    m_mainWindow = mainWindow;
    if (platform::Defaults::standard().value(QLatin1String(kLaunchBeforeKey)).toBool())
        runEveryLaunch();
    else
        runFirstLaunch();
}

// Linux has no sandbox whose grant the first launch would ask for. The server identifier may
// take up to its exchange limit, so the first two steps run away from the windows; the rest
// follows on the main thread in the same order.
void LaunchSteps::runFirstLaunch() {
    platform::dispatch::asyncGlobal([self = QPointer<LaunchSteps>(this)] {
        KeychainManager::sharedInstance().installTime();
        platform::dispatch::asyncMain([self] {
            if (self)
                emit self->launchStepDone(LaunchStep::InstallTime);
        });
        SvridImpl::GetSvrid();
        platform::dispatch::asyncMain([self] {
            if (!self)
                return;
            emit self->launchStepDone(LaunchStep::ServerIdentifier);
            self->finishFirstLaunch();
        });
    });
}

void LaunchSteps::finishFirstLaunch() {
    platform::Defaults& defaults = platform::Defaults::standard();
    defaults.setValue(QLatin1String(kLaunchBeforeKey), true);
    emit launchStepDone(LaunchStep::LaunchedBefore);
    RavikClient::ReportFirstLaunch();
    emit launchStepDone(LaunchStep::FirstLaunchReport);
    defaults.setValue(DefaultAssociationData::kOptionKey, true);
    emit launchStepDone(LaunchStep::DefaultAppOption);
    runEveryLaunch();
}

void LaunchSteps::runEveryLaunch() {
    RavikClient::ReportActive();
    emit launchStepDone(LaunchStep::ActiveReport);
    SandBoxHelper::sharedInstance().startAccessingAll();
    emit launchStepDone(LaunchStep::GrantsReopened);
    // Loading the association asks the MIME database about every format and reads every
    // mimeapps.list: a main window on its way to the screen is painted first.
    if (m_mainWindow && m_mainWindow->isVisible() && !m_framePainted)
        m_offerAwaitsFrame = true;
    else
        offerDefaultApplication();
}

void LaunchSteps::offerDefaultApplication() {
    m_offerAwaitsFrame = false;
    DefaultAssociationData::sharedInstance().loadRelatedFormatList();
    SetDefaultAppDialog::offerIfDue();
    emit launchStepDone(LaunchStep::DefaultAppOffered);
}

// The next turn of the loop, once the frame painted now has reached the screen.
void LaunchSteps::mainWindowPainted() {
    m_framePainted = true;
    platform::dispatch::asyncMain([self = QPointer<LaunchSteps>(this)] {
        if (self && self->m_offerAwaitsFrame)
            self->offerDefaultApplication();
    });
}
