/*
 * Builds and fills QorFileData records, either by reading a real object with fstatat and statx or
 * from an archive listing's path, size and time text, and derives the display texts for size,
 * type, kind and dates. Date texts come from two per-thread caches, since neighbouring entries
 * usually share a second or a listing time. A real folder is listed through one open directory
 * stream, each entry read relative to it, and the result replaces the shared children list on
 * every call. Archive entries are folded in through addChild and addTreeNode, which create virtual
 * folders for missing path components and merge a repeated folder by taking its dates.
 */
#include "QorFileData.h"

#include <QFile>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

#include "DocumentTypes.h"
#include "QorContentType.h"

namespace {

Q_LOGGING_CATEGORY(lcFileData, "qorvex.browser.filedata")

QString folderTypeText() {
    // The type text of every folder, real or virtual, passed through the translation context of
    // QorFileData.
    return QorFileData::tr("文件夹");
}

// "yyyy/MM/dd HH:mm:ss" of a moment in local time; empty when it cannot be broken down.
QString localDateText(std::time_t seconds) {
    // The files of one folder are often written within the same second: they share one text.
    thread_local std::time_t lastSeconds = -1;
    // Kept beside lastSeconds so a repeated second returns the same text without formatting again;
    // a failed breakdown returns an empty text and leaves both untouched.
    thread_local QString lastText;
    if (seconds == lastSeconds)
        return lastText;
    std::tm parts{};
    if (!localtime_r(&seconds, &parts))
        return QString();
    // tm_year counts from 1900 and tm_mon from 0, hence the additions below; the buffer holds the
    // 19 characters of the text with room to spare.
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    lastSeconds = seconds;
    lastText = QString::fromLatin1(text);
    return lastText;
}

// Reads count characters from start as a decimal number; any non-digit gives -1, which every range
// check in isListingTime rejects. The caller must keep start + count inside text, which the length
// check of 19 ensures.
int digitsAt(QStringView text, qsizetype start, qsizetype count) {
    int value = 0;
    for (qsizetype i = start; i < start + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Exactly "yyyy-MM-dd HH:mm:ss" naming a real calendar date and clock time. Parsed by hand: the
// general date parser costs about 100 µs an entry, too slow for large archives.
bool isListingTime(QStringView text) {
    // Length and separators come first so every digitsAt call below reads inside the text; a
    // one-digit month gives 18 characters and fails here.
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' ||
        text[13] != u':' || text[16] != u':')
        return false;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February gains a day in a year divisible by 4 but not by 100, or divisible by 400; month is
    // already known to be 1 to 12, so the table index is 0 to 11, and day 30 of February fails in
    // every year.
    const int daysInMonth = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    return day <= daysInMonth;
}

QorFileData::Kind kindOfMode(unsigned mode) {
    // Only the file-type bits of the mode count; permission bits are masked off, and a type not
    // listed becomes Unknown.
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return QorFileData::Kind::Directory;
    case S_IFREG:
        return QorFileData::Kind::Regular;
    case S_IFLNK:
        return QorFileData::Kind::SymbolicLink;
    case S_IFCHR:
        return QorFileData::Kind::CharacterSpecial;
    case S_IFBLK:
        return QorFileData::Kind::BlockSpecial;
    case S_IFIFO:
        return QorFileData::Kind::Fifo;
    case S_IFSOCK:
        return QorFileData::Kind::Socket;
    default:
        return QorFileData::Kind::Unknown;
    }
}

QString withoutTrailingSlashes(QString path) {
    // Trailing slashes go so that the last '/' setPath finds comes before the name: '/a/b//'
    // becomes '/a/b', while '/' alone is kept.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The walk compares "/"-joined components; a path with empty components is walked in that form.
QString joinedComponents(const QString& path) {
    // A path with no leading or trailing slash and no '//' has only non-empty components and is
    // returned unchanged; otherwise '/a//b/' is split and rejoined as 'a/b'.
    if (!path.startsWith(u'/') && !path.endsWith(u'/') && !path.contains(QStringLiteral("//")))
        return path;
    return path.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

} // namespace

QorFileData::QorFileData(const QorFileData& other)
    : m_virtual(other.m_virtual), m_selected(other.m_selected), m_kind(other.m_kind),
      m_hasSize(other.m_hasSize), m_leadsToFolder(other.m_leadsToFolder),
      m_nameStart(other.m_nameStart), m_parentEnd(other.m_parentEnd), m_byteSize(other.m_byteSize),
      m_fileURL(other.m_fileURL), m_fullPath(other.m_fullPath),
      m_creationDate(other.m_creationDate), m_modificationDate(other.m_modificationDate),
      m_fileType(other.m_fileType), m_iconNames(other.m_iconNames) {
    // The source's children store is created first if it had none, so source and copy hold the
    // same store instead of each making its own later.
    other.store();
    m_children = other.m_children;
}

QorFileDataPtr QorFileData::initWithUrl(const QUrl& url) {
    auto node = std::make_shared<QorFileData>();
    // A path that cannot be read leaves the record empty, with an empty fileName, and it is still
    // returned.
    node->getFileInfo(url);
    node->m_virtual = false;
    return node;
}

QorFileDataPtr QorFileData::initVirtualFileWithPath(const QString& path, bool isDir, quint64 size,
                                                    const QString& time) {
    auto node = std::make_shared<QorFileData>();
    node->m_virtual = true;
    node->setPath(path);
    if (isDir) {
        node->m_kind = Kind::Directory;
        node->m_fileType = folderTypeText();
        node->m_iconNames = QorContentType::folder().iconNames;
    } else {
        node->m_kind = Kind::Regular;
        node->m_hasSize = true;
        node->m_byteSize = size;
        const QorContentType type =
            QorContentType::forExtension(platform::DocumentTypes::extensionOf(path));
        node->m_fileType = type.description;
        node->m_iconNames = type.iconNames;
    }
    // An empty or malformed time gives the current time rather than none; the creation date
    // mirrors the modification date because a listing supplies one time.
    node->m_modificationDate = converFileDate(time);
    node->m_creationDate = node->m_modificationDate;
    return node;
}

QorFileDataPtr QorFileData::copy() const {
    // Goes through the copy constructor, so the new record shares this one's children store.
    return std::make_shared<QorFileData>(*this);
}

void QorFileData::getFileInfo(const QUrl& url) {
    // A URL that is not a local file gives an empty path, and nothing is read.
    const QString path = withoutTrailingSlashes(url.toLocalFile());
    if (path.isEmpty())
        return;
    // AT_FDCWD with the full path as name; mayBeLink is true because nothing is known yet about
    // the object.
    readInfo(AT_FDCWD, QFile::encodeName(path).constData(), path, true);
}

void QorFileData::readInfo(int folder, const char* name, const QString& path, bool mayBeLink) {
    struct stat target {};
    // The followed stat gives a link's target; when it fails, as for a dangling link, the record
    // stays empty and getChildrens drops it. Without mayBeLink, target stays zeroed and is not
    // read.
    if (mayBeLink && ::fstatat(folder, name, &target, 0) != 0)
        return;
    struct statx info {};
    // AT_SYMLINK_NOFOLLOW describes the object itself, so a link keeps the kind SymbolicLink while
    // m_leadsToFolder records where it points.
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        if (mayBeLink)
            qCWarning(lcFileData) << "cannot read the details of" << path << std::strerror(errno);
        return;
    }
    m_fileURL = QUrl::fromLocalFile(path);
    m_selected = true;
    setPath(path);
    m_kind = kindOfMode(info.stx_mode);
    m_leadsToFolder = mayBeLink ? S_ISDIR(target.st_mode) : m_kind == Kind::Directory;
    if (m_kind == Kind::Directory) {
        m_fileType = folderTypeText();
        m_iconNames = QorContentType::folder().iconNames;
    } else {
        m_hasSize = true;
        m_byteSize = info.stx_size;
        const QorContentType type =
            QorContentType::forExtension(platform::DocumentTypes::extensionOf(path));
        m_fileType = type.description;
        m_iconNames = type.iconNames;
    }
    m_modificationDate = localDateText(static_cast<std::time_t>(info.stx_mtime.tv_sec));
    // The birth time is used only when the file system reports it in stx_mask; otherwise the
    // creation date stays empty.
    if (info.stx_mask & STATX_BTIME)
        m_creationDate = localDateText(static_cast<std::time_t>(info.stx_btime.tv_sec));
}

QString QorFileData::converFileSize(float bytes) {
    // The thresholds are 1024-based and anything under 1 MiB shows in KB: 500 bytes gives
    // '0.49KB', 1536 gives '1.50KB' and 3145728 gives '3.00MB'.
    if (bytes < 1048576.0f)
        return QString::asprintf("%0.2fKB", static_cast<double>(bytes / 1024.0f));
    if (bytes < 1073741824.0f)
        return QString::asprintf("%0.2fMB", static_cast<double>(bytes / 1048576.0f));
    return QString::asprintf("%0.2fGB", static_cast<double>(bytes / 1073741824.0f));
}

QString QorFileData::converFileDate(const QString& time) {
    // Entries of one archive often share their time: hand out the same text.
    thread_local QString lastTime;
    thread_local QString lastText;
    // An empty time is never served from the cache, and a time that does not parse is neither
    // cached nor rewritten.
    if (!time.isEmpty() && time == lastTime)
        return lastText;
    if (!isListingTime(time))
        return localDateText(std::time(nullptr));
    QString text = time;
    // Only the two date separators change, at indices 4 and 7, giving the same form as
    // localDateText.
    text[4] = u'/';
    text[7] = u'/';
    lastTime = time;
    lastText = text;
    return text;
}

QString QorFileData::fileStats() const {
    // Every enumerator is listed; Unknown and any value outside them reach the 'unknown' after the
    // switch.
    switch (m_kind) {
    case Kind::None:
        return QString();
    case Kind::Directory:
        return QStringLiteral("directory");
    case Kind::Regular:
        return QStringLiteral("regular");
    case Kind::SymbolicLink:
        return QStringLiteral("symbolicLink");
    case Kind::CharacterSpecial:
        return QStringLiteral("characterSpecial");
    case Kind::BlockSpecial:
        return QStringLiteral("blockSpecial");
    case Kind::Fifo:
        return QStringLiteral("fifo");
    case Kind::Socket:
        return QStringLiteral("socket");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString QorFileData::fileSize() const {
    if (m_kind == Kind::Directory)
        return QStringLiteral("--");
    if (!m_hasSize)
        return QString();
    return converFileSize(static_cast<float>(m_byteSize));
}

// Read through the open folder: the kernel looks up one name per entry instead of walking the
// whole path twice, which is most of the time a folder of many thousand files takes to open.
const QorFileList& QorFileData::getChildrens() {
    // Virtual entries and non-folders have nothing on disk to read, so their existing children are
    // returned.
    if (!isDirectory() || m_virtual)
        return children();
    QorFileList fresh;
    // A folder that cannot be opened gives a null pointer; the loop then reads nothing and the
    // children become an empty list.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(QFile::encodeName(m_fullPath)),
                                                     ::closedir);
    // The root '/' already ends with a slash, so its children get '/x' rather than '//x'.
    const QString prefix = m_fullPath.endsWith(u'/') ? m_fullPath : m_fullPath + u'/';
    while (const dirent* entry = folder ? ::readdir(folder.get()) : nullptr) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        auto child = std::make_shared<QorFileData>();
        // Only a link (or a file system that does not say) needs its target looked at.
        const bool mayBeLink = entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
        child->readInfo(::dirfd(folder.get()), entry->d_name,
                        prefix + QFile::decodeName(entry->d_name), mayBeLink);
        // A child whose readInfo failed has an empty fileName and is left out.
        if (!child->fileName().isEmpty())
            fresh.append(std::move(child));
    }
    // The new list replaces the old one inside the shared children store, so copies of this record
    // see it too.
    store().replace(std::move(fresh));
    return children();
}

void QorFileData::addChild(const QorFileDataPtr& child) {
    // A path without '/' has m_parentEnd 0 and is added directly here; any deeper path is walked
    // from this node.
    if (!child->isTopLevel()) {
        addTreeNode(child, *this);
        return;
    }
    QorFileChildren& kids = store();
    // Any kind matches: a repeated top-level entry only passes its dates to the first, so each
    // path appears once.
    if (QorFileData* existing = kids.findEqual(child->m_fullPath))
        existing->takeDates(*child);
    else
        kids.append(child);
}

void QorFileData::addTreeNode(const QorFileDataPtr& node, QorFileData& superNode) {
    // Only the walk uses the joined form; the node keeps its own path, and the views below point
    // into this local text for lookups only.
    const QString walked = joinedComponents(node->m_fullPath);
    const QStringView path(walked);
    QorFileData* parent = &superNode;
    qsizetype start = 0;
    for (;;) {
        // Each round extends the prefix by one component: 'a/b/c.txt' looks up 'a', then 'a/b',
        // then the whole path as the final prefix.
        const qsizetype slash = path.indexOf(u'/', start);
        const bool isFinal = slash < 0;
        const QStringView prefix = isFinal ? path : path.left(slash);
        QorFileChildren& kids = parent->store();
        // Only folders match; a folder found at the final step was created on the way to an
        // earlier entry, so it takes the listed entry's dates instead of being added twice.
        if (QorFileData* folder = kids.findFolder(prefix)) {
            if (isFinal) {
                folder->takeDates(*node);
                return;
            }
            parent = folder;
        } else if (isFinal) {
            kids.append(node);
            return;
        } else {
            // A missing intermediate folder is made virtual with its prefix as path and an empty
            // time, which gives it the current time as its dates.
            QorFileDataPtr created = initVirtualFileWithPath(prefix.toString(), true, 0, QString());
            kids.append(created);
            parent = created.get();
        }
        start = slash + 1;
    }
}

bool QorFileData::isExpandable() const {
    // A virtual entry opens only as a folder; a real one when it is or points to a folder as read,
    // or when DocumentTypes declares its extension, checked without touching the disk.
    if (m_virtual)
        return isDirectory();
    return m_leadsToFolder || platform::DocumentTypes::declaresExtension(
                                  platform::DocumentTypes::extensionOf(m_fullPath));
}

QString QorFileData::description() const {
    return QStringLiteral("{\n    \"path:\" = \"%1\";\n    \"size:\" = \"%2\";\n    \"time:\" = "
                          "\"%3\";\n    \"type:\" = \"%4\";\n}")
        .arg(m_fullPath, fileSize(), m_modificationDate, fileStats());
}

void QorFileData::setPath(const QString& path) {
    // 'a/b/c' gives nameStart 4 and parentEnd 3, so fileName 'c' and filePath 'a/b'; 'x' gives 0
    // and 0, an empty filePath and a top-level node.
    m_fullPath = path;
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) {
        m_nameStart = 0;
        m_parentEnd = 0;
    } else if (slash == 0) {
        // "/x" lies in "/"; "/" itself is named "/" and lies in "/".
        m_nameStart = path.size() == 1 ? 0 : 1;
        m_parentEnd = 1;
    } else {
        m_nameStart = static_cast<qint32>(slash + 1);
        m_parentEnd = static_cast<qint32>(slash);
    }
}

void QorFileData::clearDates() {
    m_creationDate.clear();
    m_modificationDate.clear();
}

void QorFileData::takeDates(const QorFileData& other) {
    m_creationDate = other.m_creationDate;
    m_modificationDate = other.m_modificationDate;
}

QorFileChildren& QorFileData::store() const {
    // Created lazily even from const methods, hence mutable; copies made afterwards share this
    // same store.
    if (!m_children)
        m_children = std::make_shared<QorFileChildren>();
    return *m_children;
}
