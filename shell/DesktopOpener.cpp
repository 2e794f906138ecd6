/*
 * Runs the program named by the environment on the URL when one is set, else asks the desktop.
 */
#include "DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>

bool DesktopOpener::openUrl(const QUrl& url) {
    const QString opener = qEnvironmentVariable("QORVEX_URL_OPENER");
    if (!opener.isEmpty())
        return QProcess::startDetached(opener, {url.toString()});
    return QDesktopServices::openUrl(url);
}
