/*
 * Looks up and sets desktop handlers per content type. defaultHandler walks the mimeapps.list
 * files in precedence order, then each data folder's mimeinfo.cache, and takes the first handler
 * whose entry is installed. installOwnEntries copies the embedded desktop entry and MIME package
 * into the user's folders when no copy is found. It points the entry's Exec at the running program
 * and rebuilds the user's MIME database.
 */
#include "DesktopRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

#include "MimeAppsList.h"

namespace {

Q_LOGGING_CATEGORY(lcRegistry, "qorvex.integration.registry")

const QString kOwnEntryResource = QStringLiteral(":/qorvex/desktop/qorvex.desktop");
const QString kOwnPackageResource = QStringLiteral(":/qorvex/desktop/mime/qorvex.xml");
const QString kOwnPackage = QStringLiteral("mime/packages/qorvex.xml");

bool isInstalled(const QString& desktopId) {
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId).isEmpty();
}

// The first installed id in list order, so a list naming a removed application falls through to
// the next id; empty when none is installed.
QString firstInstalled(const QStringList& desktopIds) {
    for (const QString& id : desktopIds) {
        if (isInstalled(id))
            return id;
    }
    return {};
}

// The lists in the order the desktop reads them: each configuration folder, then each data
// folder's applications, and in each the current desktop's own list before the common one.
QStringList mimeAppsLists() {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/applications");
    QStringList prefixes;
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        prefixes << desktop.toLower() + u'-';
    // The empty prefix goes last, so each folder's common list is read after its desktop-specific
    // ones: with XDG_CURRENT_DESKTOP set to KDE:GNOME a folder gives kde-mimeapps.list,
    // gnome-mimeapps.list, then mimeapps.list.
    prefixes << QString();
    QStringList lists;
    for (const QString& folder : folders) {
        for (const QString& prefix : prefixes)
            lists << QStringLiteral("%1/%2mimeapps.list").arg(folder, prefix);
    }
    return lists;
}

// A line "application/zip=a.desktop;b.desktop;" gives a.desktop and b.desktop; the appended "="
// keeps a longer type with the same start from matching. Only the first matching line counts, and
// a missing or unreadable cache gives an empty list.
QStringList cachedHandlers(const QString& dataFolder, const QString& type) {
    QFile cache(dataFolder + QStringLiteral("/applications/mimeinfo.cache"));
    if (!cache.open(QIODevice::ReadOnly))
        return {};
    const QString prefix = type + u'=';
    for (const QString& line : QString::fromUtf8(cache.readAll()).split(u'\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

QString readResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// QSaveFile replaces the target only after every byte is written and the commit succeeds, so a
// failed or short write leaves any older file as it was.
bool writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() &&
           file.commit();
}

// A program path as one argument of Exec: quoted, as the Desktop Entry rules ask, only when it
// holds a reserved character (some tools read the program as the first word, quotes and all),
// then escaped as every string value of the file is.
QString execArgument(const QString& program) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (std::none_of(program.cbegin(), program.cend(),
                     [](QChar c) { return reserved.contains(c); }))
        return program;
    // E.g. "/a b/$x" holds a space, so "$" is escaped, the text is quoted, and that backslash is
    // then doubled, giving "/a b/\\$x" between quotes; "/usr/bin/qorvex" is returned as it is.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

// The entry runs the program that installs it, which a user without a system-wide install may
// keep anywhere; the desktop's tools do not offer an entry whose program they cannot find.
bool installOwnEntry() {
    // An entry in any applications folder counts, a system one included, so a system-wide install
    // is never overridden by a user copy.
    if (isInstalled(DesktopRegistry::kOwnId))
        return true;
    QString entry = readResource(kOwnEntryResource);
    // Replaces every line beginning exactly with "Exec=qorvex "; a resource without such a line is
    // written with its Exec unchanged.
    entry.replace(
        QStringLiteral("\nExec=qorvex "),
        QStringLiteral("\nExec=%1 ").arg(execArgument(QCoreApplication::applicationFilePath())));
    const QString path = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                         u'/' + DesktopRegistry::kOwnId;
    qCInfo(lcRegistry) << "installing the desktop entry at" << path;
    return writeFile(path, entry.toUtf8());
}

bool installOwnPackage() {
    if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation, kOwnPackage).isEmpty())
        return true;
    const QString mimeFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/mime");
    qCInfo(lcRegistry) << "installing the MIME package under" << mimeFolder;
    // kOwnPackage without its leading "mime/" is "packages/qorvex.xml", so the file lands in the
    // user's mime/packages folder.
    if (!writeFile(mimeFolder + u'/' + kOwnPackage.mid(QStringLiteral("mime/").size()),
                   readResource(kOwnPackageResource).toUtf8()))
        return false;
    // The package counts only once the folder's database is built from it.
    const int status = QProcess::execute(QStringLiteral("update-mime-database"), {mimeFolder});
    // A nonzero status fails the call, and it is negative when the tool cannot be started. The
    // package file stays written, so a later call finds it and returns true without running the
    // tool.
    if (status != 0)
        qCWarning(lcRegistry) << "update-mime-database failed:" << status;
    return status == 0;
}

} // namespace

const QString DesktopRegistry::kOwnId = QStringLiteral("qorvex.desktop");

// Any list outranks every cache: a handler named only in the last list still wins over the first
// handler of the caches.
QString DesktopRegistry::defaultHandler(const QString& type) {
    for (const QString& list : mimeAppsLists()) {
        const QString chosen = firstInstalled(MimeAppsList(list).defaultsFor(type));
        if (!chosen.isEmpty())
            return chosen;
    }
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString cached = firstInstalled(cachedHandlers(data, type));
        if (!cached.isEmpty())
            return cached;
    }
    return {};
}

QStringList DesktopRegistry::systemHandlers(const QString& type) {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // Drops the user's own data folder, so entries installed for this user alone, such as ours,
    // are not counted as system handlers.
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QStringList handlers;
    for (const QString& data : folders) {
        for (const QString& id : cachedHandlers(data, type)) {
            // An id declared in several folders is kept once, at its first position.
            if (!handlers.contains(id) && isInstalled(id))
                handlers << id;
        }
    }
    return handlers;
}

bool DesktopRegistry::setDefaultHandler(const QString& type, const QString& desktopId) {
    return MimeAppsList(MimeAppsList::userFilePath()).setDefault(type, desktopId);
}

QStringList DesktopRegistry::ownTypes() {
    // Reads the embedded entry, not the installed copy, so the types are known even before
    // installOwnEntries has run; "MimeType=a;b;" gives a and b.
    for (const QString& line : readResource(kOwnEntryResource).split(u'\n')) {
        if (line.startsWith(QLatin1String("MimeType=")))
            return line.mid(QStringLiteral("MimeType=").size()).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

bool DesktopRegistry::installOwnEntries() {
    // installOwnEntry is called before the expression, so both installers always run; the result
    // is true only when both succeeded.
    const bool entry = installOwnEntry();
    return installOwnPackage() && entry;
}
