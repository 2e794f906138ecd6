/*
 * Implements the shared helpers on top of several platform layers. The property-list reader and
 * writer handle the hand-off and settings lists in the group container. The document-type table
 * decides archive extensions, the per-user defaults hold the daily mark, and CompressChoices
 * supplies the pop-up lists. The settings list is read and rewritten whole under one process-wide
 * mutex, so two changes in this process cannot lose each other's key.
 */
#include "OCUtil.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>
#include <algorithm>
#include <sys/stat.h>

#include "CompressChoices.h"
#include "Defaults.h"
#include "DocumentTypes.h"
#include "FolderPath.h"
#include "GroupContainer.h"
#include "HandOffContract.h"
#include "PropertyList.h"

namespace {

Q_LOGGING_CATEGORY(lcUtil, "qorvex.workflows.util")

const QString kSettingsFile = QStringLiteral("shared.plist");
const QString kOnceADayKey = QStringLiteral("last_open_for_one_day");

// A dangling symbolic link counts as taken too: writing there would follow the link.
bool isTaken(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QString pathOf(const QUrl& url) {
    // A URL that is not a local file falls back to its fully decoded path, so "%20" becomes a
    // space.
    return url.isLocalFile() ? url.toLocalFile() : url.path(QUrl::FullyDecoded);
}

// The settings list is read, changed and written whole; one change at a time in this process.
QMutex& settingsMutex() {
    static QMutex mutex;
    return mutex;
}

QVariantMap readSettingsLocked() {
    // A missing or unreadable list, or one whose root is not a dictionary, gives an empty map. The
    // next save then writes a list holding only the new key.
    return platform::PropertyList::read(OCUtil::plistShareFilePath()).value_or(QVariant()).toMap();
}

void saveSettingLocked(const QString& key, bool value) {
    // The caller must hold settingsMutex so that the read, insert and write form one step. A
    // failed write is only logged, and the value is not stored.
    QVariantMap settings = readSettingsLocked();
    settings.insert(key, value);
    if (!platform::PropertyList::write(OCUtil::plistShareFilePath(), settings))
        qCWarning(lcUtil) << "cannot write" << OCUtil::plistShareFilePath();
}

QDateTime startOfToday() {
    return QDate::currentDate().startOfDay();
}

} // namespace

QorFileList OCUtil::convertFileURLs(const QList<QUrl>& urls) {
    QorFileList files;
    for (const QUrl& url : urls) {
        QorFileDataPtr file = QorFileData::initWithUrl(url);
        // A record whose file name comes back empty is dropped.
        if (!file->fileName().isEmpty())
            files.append(std::move(file));
    }
    return files;
}

QStringList OCUtil::getFilesPath(const QorFileList& files) {
    QStringList paths;
    for (const QorFileDataPtr& file : files) {
        if (file->isSelected())
            paths.append(file->fileFullPath());
    }
    return paths;
}

QStringList OCUtil::getFilesName(const QorFileList& files) {
    QStringList names;
    names.reserve(files.size());
    for (const QorFileDataPtr& file : files)
        names.append(file->fileName());
    return names;
}

QString OCUtil::autoRenameFilePath(const QString& path, const QStringList& alsoTaken,
                                   RenameAs kind) {
    const auto taken = [&alsoTaken](const QString& candidate) {
        return isTaken(candidate) || alsoTaken.contains(candidate);
    };
    // A free path is returned untouched, without working out any names.
    if (!taken(path))
        return path;
    QString whole = path;
    // Trailing slashes are removed so that "dir/" numbers as "dir 1" rather than "dir/ 1"; a lone
    // "/" is kept.
    while (whole.size() > 1 && whole.endsWith(u'/'))
        whole.chop(1);
    // A folder keeps its whole name and takes the number at the end, so "Foo.app" becomes "Foo.app
    // 1". A file "a.zip" becomes "a 1.zip".
    const bool isFolder = kind == RenameAs::Folder || QFileInfo(whole).isDir();
    const QString extension = platform::DocumentTypes::extensionOf(whole);
    const QString base =
        extension.isEmpty() ? whole : whole.left(whole.size() - extension.size() - 1);
    // There is no upper bound: the loop ends only when a candidate is neither on disk nor in
    // alsoTaken.
    for (quint64 n = 1;; ++n) {
        QString candidate;
        if (isFolder)
            candidate = QStringLiteral("%1 %2").arg(whole).arg(n);
        else if (extension.isEmpty())
            candidate = QStringLiteral("%1 %2").arg(base).arg(n);
        else
            candidate = QStringLiteral("%1 %2.%3").arg(base).arg(n).arg(extension);
        if (!taken(candidate))
            return candidate;
    }
}

bool OCUtil::isCompressFiles(const QString& path) {
    return platform::DocumentTypes::declaresExtension(platform::DocumentTypes::extensionOf(path));
}

bool OCUtil::isAllCompressFiles(const QList<QUrl>& urls) {
    // An empty list gives true, as std::all_of does for an empty range.
    return std::all_of(urls.cbegin(), urls.cend(),
                       [](const QUrl& url) { return isCompressFiles(pathOf(url)); });
}

bool OCUtil::isAllPackage(const QList<QUrl>& urls) {
    // As above, an empty list gives true.
    return std::all_of(urls.cbegin(), urls.cend(), [](const QUrl& url) {
        const QString path = pathOf(url);
        return QFileInfo(path).isDir() || isCompressFiles(path);
    });
}

QStringList OCUtil::compressFormat(bool allFormats) {
    QStringList names;
    for (const CompressChoices::Format& format : CompressChoices::formats()) {
        // With allFormats false, bz2, gzip and xz are left out because they hold a single file.
        if (allFormats || format.holdsSeveral)
            names.append(QString::fromLatin1(format.name));
    }
    return names;
}

QStringList OCUtil::compressType() {
    QStringList labels;
    for (const CompressChoices::Level& level : CompressChoices::levels())
        labels.append(tr(level.label));
    return labels;
}

QStringList OCUtil::compressSubSection() {
    QStringList labels;
    for (const CompressChoices::Volume& volume : CompressChoices::volumes())
        labels.append(tr(volume.label));
    return labels;
}

std::optional<uint> OCUtil::converLevel(const QString& label) {
    for (const CompressChoices::Level& level : CompressChoices::levels()) {
        // The label must equal the translated text exactly; if two rows translated alike, the
        // first in the table would win.
        if (label == tr(level.label))
            return level.level;
    }
    return std::nullopt;
}

std::optional<QVariantMap> OCUtil::readData() {
    const std::optional<QVariant> data = platform::PropertyList::read(handOffFilePath());
    // A list whose root is not a dictionary counts as unreadable.
    if (!data || data->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return data->toMap();
}

QString OCUtil::handOffFilePath() {
    return platform::GroupContainer::filePath(HandOffContract::kListFile);
}

QString OCUtil::plistShareFilePath() {
    return platform::GroupContainer::filePath(kSettingsFile);
}

void OCUtil::saveDataToSharePlistWithKey(const QString& key, bool value) {
    QMutexLocker lock(&settingsMutex());
    saveSettingLocked(key, value);
}

bool OCUtil::loadDataFromSharePlistWithKey(const QString& key) {
    QMutexLocker lock(&settingsMutex());
    const QVariantMap settings = readSettingsLocked();
    const auto it = settings.constFind(key);
    if (it != settings.cend())
        return it->toBool();
    // The default is written back on the first read, so afterwards the list holds the key as true.
    saveSettingLocked(key, true);
    return true;
}

bool OCUtil::isValidPath(const QString& path) {
    QString current = path;
    // Walks up from the path itself until something exists. Reaching an empty parent or "/" gives
    // false, so "/Users/x/new/a" is valid when "/Users/x" exists, but a missing "/a" is not.
    while (!QFileInfo::exists(current)) {
        const QString parent = platform::FolderPath::parentOf(current);
        if (parent.isEmpty() || parent == QStringLiteral("/")) {
            qCInfo(lcUtil) << "no part of" << path << "exists below the root";
            return false;
        }
        current = parent;
    }
    return true;
}

bool OCUtil::isPureNumber(const QString& text) {
    // Only ASCII digits count, so a sign, a decimal point or an empty string gives false.
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QorError OCUtil::errorWithCode(int code, const QString& message) {
    return QorError(code, message);
}

std::optional<QByteArray> OCUtil::stringToBinary(const QString& hex) {
    if (hex.isNull())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // Steps two characters at a time and stops before a lone last digit, so "abc" gives the single
    // byte 0xab. An empty but non-null string gives an empty array.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        bytes.append(static_cast<char>(QStringView(hex).mid(i, 2).toUInt(nullptr, 16)));
    return bytes;
}

QString OCUtil::getLastTime(int seconds, bool clockType) {
    // Every caller asks for the clock form; there is no other.
    Q_UNUSED(clockType);
    if (seconds <= 0)
        return QString();
    // Hours are not reduced modulo 24: 90061 seconds gives "25:01:01".
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

QString OCUtil::GenerateVersion() {
    // The compiler's build date and time, joined by one space, serve as the build moment.
    return GenerateVersion(QStringLiteral(QORVEX_VERSION),
                           QStringLiteral(__DATE__) + u' ' + QStringLiteral(__TIME__));
}

QString OCUtil::GenerateVersion(const QString& version, const QString& buildMoment) {
    const QStringList parts = version.split(u'.');
    // simplified collapses the extra space the compiler puts before a single-digit day, so the
    // single-space format still parses. The C locale keeps the month names in English whatever the
    // user's locale.
    const QDateTime built =
        QLocale::c().toDateTime(buildMoment.simplified(), QStringLiteral("MMM d yyyy HH:mm:ss"));
    // The year goes between major and minor, and the last group before the fixed suffix packs
    // month, day and hour as two digits each: month 5, day 7, hour 15 gives "050715". A version
    // with no minor part leaves that group empty.
    const QDate day = built.date();
    // The colon is the translation's: a full-width one belongs to the Chinese text only.
    const QString text =
        QStringLiteral("%1%2.%3.%4.%5.1060")
            .arg(tr("版本："), parts.value(0), QString::asprintf("%04d", day.year()),
                 parts.value(1),
                 QString::asprintf("%02d%02d%02d", day.month(), day.day(), built.time().hour()));
    qCInfo(lcUtil).noquote() << "version text:" << text;
    return text;
}

bool OCUtil::hasShownToday() {
    const QVariant stored = platform::Defaults::standard().value(kOnceADayKey);
    // The mark is the local midnight of the day it was set, so this tests the calendar day, not a
    // 24-hour span. A value of any other type means not shown yet.
    return stored.typeId() == QMetaType::QDateTime && stored.toDateTime() == startOfToday();
}

void OCUtil::setShowTodayFlag() {
    platform::Defaults::standard().setValue(kOnceADayKey, startOfToday());
}
