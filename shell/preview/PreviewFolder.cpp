#include "PreviewFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcPreviewFolder, "qorvex.shell.preview")

// A parent another user owns or can enter, or a link in its place, could hand our copies to them.
bool isOurOwnPrivateFolder(const QByteArray& path) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

QString makeTemporary(const QString& pattern) {
    QByteArray name = QFile::encodeName(pattern);
    if (!::mkdtemp(name.data()))
        return {};
    return QFile::decodeName(name);
}

} // namespace

PreviewFolder::~PreviewFolder() {
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

QString PreviewFolder::path() {
    if (!m_made) {
        m_made = true;
        m_path = makeFolder();
    }
    return m_path;
}

QString PreviewFolder::makeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return makeTemporary(QDir::tempPath() + QStringLiteral("/qorvex-preview-XXXXXX"));
    const QString parent = runtime + u'/' + runtimeParentName();
    const QByteArray encoded = QFile::encodeName(parent);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcPreviewFolder) << "cannot make" << parent << ::strerror(errno);
        return {};
    }
    if (!isOurOwnPrivateFolder(encoded)) {
        qCWarning(lcPreviewFolder)
            << "refused" << parent << "it is not a folder of ours that only we can enter";
        return {};
    }
    // One folder per page: a page that goes away takes only its own copies with it.
    return makeTemporary(parent + QStringLiteral("/page-XXXXXX"));
}

QString PreviewFolder::pathFor(const QString& entry) {
    const QString folder = path();
    if (folder.isEmpty() || entry.isEmpty() || QDir::isAbsolutePath(entry))
        return {};
    const QString target = QDir::cleanPath(folder + u'/' + entry);
    if (!target.startsWith(folder + u'/'))
        return {};
    // A copy reached through a link must still be inside: what we show or open stays ours.
    const QString real = QFileInfo(target).canonicalFilePath();
    if (!real.isEmpty() && !real.startsWith(QFileInfo(folder).canonicalFilePath() + u'/'))
        return {};
    return target;
}
