/*
 * Keeps folder grants in m_bookmarks, a map from folder path to an empty token. The map is loaded
 * from Defaults when the single instance is built and saved after each change. Panels run through
 * runPanel, which uses the test answer when one is set and a SandBoxPanel otherwise. Chosen
 * folders then pass isReacquirePermission, so a folder already covered is not stored and narrower
 * grants are dropped. Access tests go to isPermissionPath, which checks the path, or its nearest
 * existing parent, with access(2). Activating or releasing a grant first checks its folder, and a
 * grant whose folder is gone is removed from the store.
 */
#include "SandBoxHelper.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

#include "Defaults.h"
#include "FolderPath.h"
#include "SandBoxPanel.h"

namespace {

Q_LOGGING_CATEGORY(lcSandBox, "qorvex.integration.sandbox")

const QString kBookmarksKey = QStringLiteral("qor_bookmarks");

// canonicalFilePath is empty for a path that does not exist, so such a path comes back unchanged;
// otherwise symbolic links are resolved, which keeps prefix comparisons with stored keys
// consistent.
QString resolvedPath(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// A grant token stands for a folder that exists; without a sandbox there is nothing to resolve
// but the folder itself, and a folder that is gone makes the grant stale.
std::optional<QString> resolveGrant(const QString& path) {
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

// Hidden folders are left out because the filter lacks QDir::Hidden; the result is full paths
// sorted by name.
QStringList visibleSubfolders(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

SandBoxHelper::SandBoxHelper() {
    loadBookmard();
}

SandBoxHelper& SandBoxHelper::sharedInstance() {
    static SandBoxHelper instance;
    return instance;
}

void SandBoxHelper::loadBookmard() {
    // A missing key or a value that is not a map gives an empty store.
    m_bookmarks = platform::Defaults::standard().value(kBookmarksKey).toMap();
}

void SandBoxHelper::saveBookmard() {
    platform::Defaults::standard().setValue(kBookmarksKey, m_bookmarks);
}

void SandBoxHelper::startAccessingAll() {
    // The keys are copied first because activation may remove entries from m_bookmarks during the
    // loop.
    const QStringList paths = m_bookmarks.keys();
    for (const QString& path : paths)
        startAccessingWithKey(path);
}

void SandBoxHelper::stopAccessingAll() {
    const QStringList paths = m_bookmarks.keys();
    for (const QString& path : paths)
        stopAccessingWithKey(path, false);
}

void SandBoxHelper::startAccessingWithKey(const QString& path) {
    // A resolved grant needs no activation here: there is no sandbox to open.
    keepResolvedGrant(path);
}

bool SandBoxHelper::keepResolvedGrant(const QString& path) {
    if (!m_bookmarks.contains(path))
        return false;
    // The token is not consulted: only whether the key is still a folder.
    if (resolveGrant(path))
        return true;
    qCWarning(lcSandBox) << "stored grant no longer resolves, dropped:" << path;
    m_bookmarks.remove(path);
    saveBookmard();
    return false;
}

void SandBoxHelper::stopAccessingWithKey(const QString& path, bool isNeedDelete) {
    // A path with no grant, or whose grant was just dropped as stale, has nothing to release.
    if (!keepResolvedGrant(path))
        return;
    if (isNeedDelete) {
        m_bookmarks.remove(path);
        saveBookmard();
    }
}

bool SandBoxHelper::saveFilePermission(const QUrl& folder) {
    const QString path = folder.toLocalFile();
    // An already stored path returns true at once, even when its folder is gone.
    if (m_bookmarks.contains(path))
        return true;
    if (!folder.isLocalFile() || !QFileInfo::exists(path)) {
        qCWarning(lcSandBox) << "no grant stored for" << folder.toString() << "it does not exist";
        return false;
    }
    // The token is an empty byte array; the following activation drops the grant again if the path
    // is not a folder, e.g. a file.
    m_bookmarks.insert(path, QByteArray());
    saveBookmard();
    startAccessingWithKey(path);
    return true;
}

bool SandBoxHelper::isPermissionPath(const QString& path, Access access) {
    const bool allowed = m_accessAnswer ? m_accessAnswer(path, access) : systemAllows(path, access);
    qCInfo(lcSandBox) << (access == Access::Read ? "read" : "write") << "access to" << path
                      << (allowed ? "allowed" : "refused");
    return allowed;
}

bool SandBoxHelper::systemAllows(const QString& path, Access access) {
    // An empty result means nothing down to just below "/" exists, which refuses both kinds of
    // access.
    const QString valid = getValidPath(path);
    if (valid.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(valid);
    const auto allows = [&native](int mode) { return ::access(native.constData(), mode) == 0; };
    const bool folder = QFileInfo(valid).isDir();
    // What is not there is looked for, or made, inside its nearest existing parent, which must be
    // a folder that can be searched (a file holds nothing); that it is gone is the caller's to
    // notice.
    if (valid != path)
        return folder && allows(R_OK | X_OK) && (access == Access::Read || allows(W_OK));
    if (access == Access::Write)
        return allows(R_OK | W_OK);
    // A folder's entries are read only when it can be searched as well.
    return allows(R_OK) && (!folder || allows(X_OK));
}

QString SandBoxHelper::getValidPath(const QString& path) {
    QString current = path;
    // E.g. "/a/b/c" with only "/a" existing: /a/b/c and /a/b are tested, then /a is returned; the
    // loop stops when the parent is empty or "/", so "/" comes back only when it was asked for
    // itself.
    while (!current.isEmpty()) {
        if (QFileInfo::exists(current))
            return current;
        const QString parent = platform::FolderPath::parentOf(current);
        if (parent.isEmpty() || parent == rootPath())
            break;
        current = parent;
    }
    qCInfo(lcSandBox) << "no part of" << path << "exists below the root";
    return QString();
}

QString SandBoxHelper::getAuthorizationPath(const QString& path) {
    // The first match in this order wins, so the desktop, documents and downloads folders are
    // returned before home, which usually holds them.
    for (const QString& known : {desktopPath(), documentsPath(), downloadsPath(), userPath()}) {
        if (path.startsWith(known))
            return known;
    }
    return path;
}

bool SandBoxHelper::isChildPath(const QString& path, const QString& parent) const {
    if (parent == rootPath() || parent == userPath())
        return false;
    return path.startsWith(parent);
}

bool SandBoxHelper::isReacquirePermission(const QString& path) {
    // A file or a missing path is never worth a grant.
    if (!QFileInfo(path).isDir())
        return false;
    const QStringList stored = m_bookmarks.keys();
    // E.g. stored "/home/u/Docs": choosing "/home/u/Docs/Work" returns false as covered, while
    // choosing "/home/u/A" with "/home/u/A/B" stored deletes B's grant and returns true.
    for (const QString& key : stored) {
        if (isChildPath(path, key))
            return false;
        if (isChildPath(key, path))
            stopAccessingWithKey(key, true);
    }
    return true;
}

void SandBoxHelper::traverseDirectory(const QString& path) {
    // A folder outside home, "/" included, is stored as its visible subfolders; the visible
    // subfolders of home are stored in every case.
    if (!path.startsWith(userPath())) {
        for (const QString& folder : visibleSubfolders(path))
            saveFilePermission(QUrl::fromLocalFile(folder));
    }
    for (const QString& folder : visibleSubfolders(userPath()))
        saveFilePermission(QUrl::fromLocalFile(folder));
}

void SandBoxHelper::storeChosen(const QUrl& chosen) {
    const QString path = chosen.toLocalFile();
    // Only a folder strictly inside home is stored as itself; home, "/" and anything outside home
    // go to traverseDirectory.
    if (path.startsWith(userPath()) && path != userPath()) {
        if (isReacquirePermission(path))
            saveFilePermission(chosen);
    } else {
        traverseDirectory(path);
    }
}

std::optional<QList<QUrl>> SandBoxHelper::runPanel(const PanelRequest& request, bool hint) {
    if (m_panelAnswer) {
        std::optional<QList<QUrl>> answer = m_panelAnswer(request);
        // A test answer of none or of an empty list counts as a cancel, as an empty selection does
        // for the real panel.
        if (!answer || answer->isEmpty())
            return std::nullopt;
        return answer;
    }
    SandBoxPanel panel(request.start, request.canChooseFiles, hint);
    if (panel.exec() != QDialog::Accepted || panel.selectedUrls().isEmpty())
        return std::nullopt;
    return panel.selectedUrls();
}

std::optional<QUrl> SandBoxHelper::openPanelModal(const QUrl& start, bool canChooseFiles,
                                                  bool hint) {
    // A single choice: only the first URL is stored and returned.
    const std::optional<QList<QUrl>> chosen = runPanel({start, canChooseFiles, false}, hint);
    if (!chosen)
        return std::nullopt;
    storeChosen(chosen->constFirst());
    return chosen->constFirst();
}

std::optional<QList<QUrl>> SandBoxHelper::openPanelModalForMultiple(const QUrl& start, bool hint) {
    const std::optional<QList<QUrl>> chosen = runPanel({start, true, true}, hint);
    if (!chosen)
        return std::nullopt;
    for (const QUrl& url : *chosen) {
        // Unlike a single choice, broad folders are not spread into subfolders, and chosen files
        // are returned but never stored.
        if (isReacquirePermission(url.toLocalFile()))
            saveFilePermission(url);
    }
    return chosen;
}

void SandBoxHelper::authorizationDeshtopPath() {
    // Started at "/" with the hint, the panel accepts only "/", which storeChosen then spreads
    // into grants for the visible subfolders of "/" and of home.
    openPanelModal(QUrl::fromLocalFile(rootPath()), false, true);
}

bool SandBoxHelper::openDirectory(const QString& path) {
    const QString folder = QFileInfo::exists(path) ? path : desktopPath();
    if (!isPermissionPath(folder, Access::Read))
        return false;
    const QString opener = qEnvironmentVariable("QORVEX_FOLDER_OPENER");
    // The folder is the opener's only argument; the result only says whether the program started.
    if (!opener.isEmpty())
        return QProcess::startDetached(opener, {folder});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

QString SandBoxHelper::desktopPath() {
    return resolvedPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

// The desktop folder of a Linux user may be the home folder itself, so home is asked for
// directly rather than derived from the desktop.
QString SandBoxHelper::userPath() {
    return resolvedPath(QDir::homePath());
}

// Documents and downloads have localised names on many Linux desktops ("文档"); the user's
// configured folders are the ones meant.
QString SandBoxHelper::documentsPath() {
    return resolvedPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString SandBoxHelper::downloadsPath() {
    return resolvedPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

QString SandBoxHelper::rootPath() {
    return QStringLiteral("/");
}
