#include "AppDelegate.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "BaseWindowController.h"
#include "CreateCompressDialog.h"
#include "CreateDecompressDialog.h"
#include "DecompressLauncher.h"
#include "DialogAnnouncer.h"
#include "Dispatch.h"
#include "ECompressArchive.h"
#include "FileManagerViewController.h"
#include "OCUtil.h"
#include "ProgressDialog.h"
#include "QorAlert.h"
#include "QorSplitViewController.h"
#include "SandBoxHelper.h"
#include "WindowPlacement.h"

namespace {

Q_LOGGING_CATEGORY(lcRequests, "qorvex.shell.requests")
Q_LOGGING_CATEGORY(lcLaunch, "qorvex.shell.launch")

bool isOnScreen(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    return window->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {
    connect(&m_launchSteps, &LaunchSteps::launchStepDone, this, &AppDelegate::launchStepDone);
}

AppDelegate::~AppDelegate() {
    // One at a time: a dialog takes the prompts over it along, and they leave the list then.
    while (!m_dialogs.isEmpty())
        delete m_dialogs.takeFirst();
}

void AppDelegate::applicationWillFinishLaunching() {
    connect(&DialogAnnouncer::shared(), &DialogAnnouncer::dialogNotification, this,
            &AppDelegate::handleNotification);
    qApp->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &AppDelegate::checkTermination);
    // Reading the keyring and the server identifier behind the requests can each take seconds.
    platform::dispatch::asyncGlobal(&LaunchSteps::refreshUserInfo);
}

void AppDelegate::applicationDidFinishLaunching() {
    qCInfo(lcLaunch).noquote() << QStringLiteral("%1 launched from %2 ; compiled at %3")
                                      .arg(QLatin1String(__func__),
                                           QCoreApplication::applicationFilePath(),
                                           QStringLiteral(__DATE__ " " __TIME__));
    QApplication::setPalette(lightPalette());
    loadMainWindow();
    // A refused launch ends once its alert is read; the main window would keep it running.
    if (!m_isStartFromURL && !m_hasRefusedRequest)
        showMainWindow();
    m_launchFinished = true;
    m_launchSteps.run(m_mainWindow.get());
}

QPalette AppDelegate::lightPalette() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

QorSplitViewController& AppDelegate::loadMainWindow() {
    if (m_mainWindow)
        return *m_mainWindow;
    m_mainWindow.reset(LayoutResource::instantiate<QorSplitViewController>());
    m_mainWindow->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    const QRect available = WindowPlacement::availableFor(m_mainWindow.get());
    WindowPlacement::moveFrameTo(
        m_mainWindow.get(),
        WindowPlacement::centred(available, WindowPlacement::frameOf(m_mainWindow.get()).size(),
                                 available));
    return *m_mainWindow;
}

void AppDelegate::showMainWindow() {
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
    qCInfo(lcRequests) << "main window shown";
}

void AppDelegate::applicationWillTerminate() {
    qCInfo(lcRequests) << "application ending: folder grants released";
    SandBoxHelper::sharedInstance().stopAccessingAll();
    disconnect(&DialogAnnouncer::shared(), nullptr, this, nullptr);
    qApp->removeEventFilter(this);
}

void AppDelegate::openURLs(const QStringList& urls) {
    qCInfo(lcRequests) << "request received, urls :" << urls;
    if (urls.isEmpty()) {
        if (m_mainWindow)
            showMainWindow();
        return;
    }
    SandBoxHelper::sharedInstance().startAccessingAll();
    const OpenRequest request(urls);
    qCInfo(lcRequests) << "request scheme:" << request.scheme();
    if (const std::optional<QString> refusal = request.refusal())
        refuse(*refusal);
    else
        dispatch(request);
    // A request that opened nothing leaves nothing to wait for.
    postTerminationCheck();
}

void AppDelegate::dispatch(const OpenRequest& request) {
    using Kind = OpenRequest::Kind;
    const Kind kind = request.kind();
    if (kind != Kind::Nothing && kind != Kind::Preview && kind != Kind::PreviewList) {
        m_isStartFromURL = true;
        logHandOff(request.handOff());
    }
    switch (kind) {
    case Kind::Nothing:
        return;
    case Kind::Preview: {
        // The first URL decides; another kind of URL in the same request is no file to show.
        QList<QUrl> files;
        for (const QString& url : request.urls()) {
            if (QUrl(url).isLocalFile())
                files << QUrl(url);
        }
        handlePreview(files);
        return;
    }
    case Kind::PreviewList: {
        qCInfo(lcRequests) << "hand-off files shown in the file manager page:"
                           << request.handOff().files;
        QList<QUrl> files;
        for (const QString& path : request.handOff().files)
            files << QUrl::fromLocalFile(path);
        handlePreview(files);
        return;
    }
    case Kind::CompressHere:
        return handleCompressToHere(request.handOff());
    case Kind::CompressWhere:
        return handleCompressToWhere(request.handOff());
    case Kind::ExtractHere:
        return handleDeompressToHere(request.handOff());
    case Kind::ExtractWhere:
        return handleDeompressToWhere(request.handOff());
    }
}

void AppDelegate::refuse(const QString& reason) {
    qCWarning(lcRequests).noquote() << "request refused:" << reason;
    // A request handed over later was another launch's: this instance keeps its windows and its
    // own end.
    if (!m_launchFinished)
        m_hasRefusedRequest = true;
    QorAlert::alertMessage(reason);
}

void AppDelegate::logHandOff(const OpenRequest::HandOff& request) {
    qCInfo(lcRequests) << "hand-off outPath:" << request.outPath;
    qCInfo(lcRequests) << "hand-off files:" << request.files;
}

void AppDelegate::handlePreview(const QList<QUrl>& urls) {
    QorSplitViewController& mainWindow = loadMainWindow();
    showMainWindow();
    qCInfo(lcRequests).noquote() << QStringLiteral("mainwindow[%1] is isVisible:%2")
                                        .arg(mainWindow.windowTitle())
                                        .arg(mainWindow.isVisible());
    mainWindow.showFileManager()->dragInFiles(urls);
}

void AppDelegate::handleCompressToWhere(const OpenRequest::HandOff& request) {
    auto* dialog = BaseWindowController::initWithDialogName<CreateCompressDialog>();
    dialog->setPath(request.outPath, request.files);
    dialog->showDialog();
}

void AppDelegate::handleDeompressToWhere(const OpenRequest::HandOff& request) {
    auto* dialog = BaseWindowController::initWithDialogName<CreateDecompressDialog>();
    dialog->setPath(request.outPath, request.files);
    dialog->showDialog();
}

void AppDelegate::handleCompressToHere(const OpenRequest::HandOff& request) {
    // The job adds the extension to a path without one; the unique name must be the one it will
    // write, or an existing archive of that name would be updated instead of left alone.
    const QString archivePath =
        ECompressArchive::ArchivePathFor(request.outPath, ECompressArchive::kFasterLevel);
    auto* dialog = BaseWindowController::initWithDialogName<ProgressDialog>();
    dialog->setDialogType(ProgressDialog::DialogType::Compression, true);
    dialog->StartCompressFaster(OCUtil::autoRenameFilePath(archivePath), request.files, QString());
}

// The folder opens afterwards whatever the setting says: the setting belongs to the options
// dialog and the extraction page.
void AppDelegate::handleDeompressToHere(const OpenRequest::HandOff& request) {
    DecompressLauncher::extractEach(request.outPath, request.files, true);
}

void AppDelegate::handleNotification(const DialogAnnouncement& announcement) {
    if (!announcement.dialog)
        return;
    switch (announcement.change) {
    case DialogAnnouncement::Change::Added:
        addDialog(announcement.dialog);
        return;
    case DialogAnnouncement::Change::Removed:
        removeDialog(announcement.dialog);
        return;
    }
}

void AppDelegate::addDialog(BaseWindowController* dialog) {
    if (m_dialogs.contains(dialog))
        return;
    m_dialogs.append(dialog);
    qCInfo(lcRequests, "dialog registered; open dialogs: %lld",
           static_cast<long long>(m_dialogs.size()));
    // A dialog can also end with its parent window (a prompt over a progress window).
    connect(dialog, &QObject::destroyed, this, [this, dialog] {
        m_dialogs.removeAll(dialog);
        postTerminationCheck();
    });
}

void AppDelegate::removeDialog(BaseWindowController* dialog) {
    if (m_dialogs.removeAll(dialog) == 0)
        return;
    // The registry held the dialog, so leaving it is the dialog's end; later, because the removal
    // may come from inside the dialog's own close.
    dialog->deleteLater();
    postTerminationCheck();
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() {
    qCInfo(lcRequests, "last window closed; %lld dialogs still registered",
           static_cast<long long>(m_dialogs.size()));
    return m_dialogs.isEmpty();
}

QList<BaseWindowController*> AppDelegate::dialogArray() const {
    return m_dialogs;
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !m_mainWindowPainted && m_mainWindow &&
        watched == m_mainWindow.get()) {
        m_mainWindowPainted = true;
        m_launchSteps.mainWindowPainted();
    }
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        postTerminationCheck();
    return QObject::eventFilter(watched, event);
}

// Decided when the main loop is about to wait, after the events already posted by then: by then
// whatever a closing window or a request has posted (an alert, the next window) is on the screen.
// A modal run (a panel, a prompt) decides nothing: the code waiting for it may still open a
// window.
void AppDelegate::postTerminationCheck() {
    m_terminationCheckWanted = true;
}

void AppDelegate::checkTermination() {
    if (!m_terminationCheckWanted || QThread::currentThread()->loopLevel() > 1)
        return;
    m_terminationCheckWanted = false;
    platform::dispatch::asyncMain([self = QPointer<AppDelegate>(this)] {
        if (!self)
            return;
        if (QThread::currentThread()->loopLevel() > 1) {
            self->m_terminationCheckWanted = true;
            return;
        }
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (std::any_of(windows.begin(), windows.end(), isOnScreen))
            return;
        if (self->applicationShouldTerminateAfterLastWindowClosed())
            emit self->applicationShouldTerminate();
    });
}
