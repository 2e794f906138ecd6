#include "AboutPages.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#include "DesktopOpener.h"
#include "KServiceSettings.h"

namespace {

Q_LOGGING_CATEGORY(lcAbout, "qorvex.shell.about")

constexpr const char* kSiteSetting = "QORVEX_SITE_URL";

} // namespace

QString AboutPages::pathOf(Page page) {
    return page == Page::License ? QStringLiteral("/license.html")
                                 : QStringLiteral("/privacy.html");
}

// Read at every click: a changed settings file takes effect without a restart.
QUrl AboutPages::urlOf(Page page) {
    KServiceSettings settings;
    settings.Load();
    QUrl site(QString::fromStdString(settings.Value(kSiteSetting)));
    if (!site.isValid() || site.scheme().isEmpty() || site.host().isEmpty())
        return shippedCopy(page);
    site.setPath(pathOf(page));
    return site;
}

// A browser cannot read the program's resources: the page is copied to the user's cache first,
// afresh each time so that an update of the program shows its own text.
QUrl AboutPages::shippedCopy(Page page) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/about");
    const QString target = folder + pathOf(page);
    QDir().mkpath(folder);
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(":/qorvex/about") + pathOf(page), target)) {
        qCWarning(lcAbout) << "cannot write" << target;
        return QUrl();
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::ReadOther);
    return QUrl::fromLocalFile(target);
}

bool AboutPages::open(Page page) {
    const QUrl url = urlOf(page);
    if (url.isEmpty())
        return false;
    return DesktopOpener::openUrl(url);
}
