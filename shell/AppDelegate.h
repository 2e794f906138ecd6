// The application's delegate: it takes the open requests of the desktop (launch arguments and
// requests handed over by later launches), keeps the registry of open dialogs, and says when the
// application may end: when no window is left on screen and no dialog is registered.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include "NotificationCenter.h"

class BaseWindowController;

class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);
    // Registered dialogs still open go with the delegate.
    ~AppDelegate() override;

    void applicationWillFinishLaunching();
    void applicationWillTerminate();

    // The request's URL texts, as written: the scheme of the first decides what happens.
    void openURLs(const QStringList& urls);
    void handlePreview(const QList<QUrl>& urls);
    void handleCompressToHere();
    void handleCompressToWhere();
    void handleDeompressToHere();
    void handleDeompressToWhere();

    void handleNotification(const platform::Notification& notification);
    // True exactly when no dialog is registered.
    bool applicationShouldTerminateAfterLastWindowClosed();
    QList<BaseWindowController*> dialogArray() const;
    bool isStartFromURL() const { return m_isStartFromURL; }

signals:
    // Nothing is on screen and nothing is registered any more.
    void applicationShouldTerminate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HandOff {
        QString outPath;
        QStringList files;
    };
    // The paths the file-manager extension left for a compress or extract request; none (after
    // telling the user) when the output folder is out of reach.
    static std::optional<HandOff> readHandOff();
    void addDialog(BaseWindowController* dialog);
    void removeDialog(BaseWindowController* dialog);
    void postTerminationCheck();
    void checkTermination();

    bool m_isStartFromURL = false;
    bool m_terminationCheckWanted = false;
    // Every entry leaves when its dialog is destroyed, however that happens.
    QList<BaseWindowController*> m_dialogs;
};
