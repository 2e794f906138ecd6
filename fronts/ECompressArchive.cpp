/*
 * Turns compression requests from the application into compression jobs: paths and files become
 * wide strings, a volume size in bytes becomes the engine's size text, and the job is started
 * through StartJob. Volume labels are read either as named volumes of CompressChoices or as plain
 * positive numbers in a given unit, with sizes that would overflow refused. Progress texts and
 * skipped sources reach the delegate through the front's ordered notification queue.
 */
#include "ECompressArchive.h"

#include <algorithm>
#include <limits>

#include "CompressChoices.h"
#include "FrontLog.h"
#include "OCUtil.h"

namespace {

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

// A label that is a whole number of at least 1, as a number.
std::optional<qulonglong> PositiveNumber(const QString& label) {
    // Digits only first, then conversion: '0' and a value too large for qulonglong both give none.
    if (!OCUtil::isPureNumber(label))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = label.toULongLong(&ok);
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

ECompressArchive::ECompressArchive(Token) {}

ECompressArchive::~ECompressArchive() {
    qCDebug(lcFronts) << "compression front destroyed";
}

const QMap<ECompressArchive::SizeUnit, QString>& ECompressArchive::g_mapCompressSize() {
    // Built once on the first call and shared by every caller after it.
    static const QMap<SizeUnit, QString> units = {{SizeUnit::Bytes, "b"},
                                                  {SizeUnit::Kilobytes, "k"},
                                                  {SizeUnit::Megabytes, "m"},
                                                  {SizeUnit::Gigabytes, "g"}};
    return units;
}

QString ECompressArchive::GetSubSection(const QString& label, SizeUnit unit) {
    if (const CompressChoices::Volume* volume = CompressChoices::volumeNamedIn(label))
        return CompressChoices::sizeToken(*volume).toLower().chopped(1);
    const std::optional<qulonglong> count = PositiveNumber(label);
    if (!count)
        return {};
    // A plain number takes the unit's letter, so '100' with Megabytes gives '100m'; any other text
    // gives an empty size.
    return QString::number(*count) + g_mapCompressSize().value(unit);
}

std::optional<quint64> ECompressArchive::VolumeBytes(const QString& label, SizeUnit unit) {
    if (const CompressChoices::Volume* volume = CompressChoices::volumeNamedIn(label))
        return volume->bytes;
    const std::optional<qulonglong> count = PositiveNumber(label);
    // Each unit is 10 more bits of shift: Megabytes shifts by 20, so '3' gives 3145728 bytes.
    const int shift = 10 * static_cast<int>(unit);
    // A count that would overflow 64 bits once shifted is refused instead of wrapping.
    if (!count || *count > (std::numeric_limits<quint64>::max() >> shift))
        return std::nullopt;
    return *count << shift;
}

QString ECompressArchive::EngineSizeText(quint64 bytes) {
    for (SizeUnit unit : {SizeUnit::Gigabytes, SizeUnit::Megabytes, SizeUnit::Kilobytes}) {
        const int shift = 10 * static_cast<int>(unit);
        // The first unit, largest first, that holds the size exactly at least once wins: 524288
        // gives '512k', 1572864 gives '1536k' as it is no whole number of megabytes, and 1000
        // falls through to '1000b'.
        if (bytes >> shift > 0 && (bytes & ((quint64{1} << shift) - 1)) == 0)
            return QString::number(bytes >> shift) + g_mapCompressSize().value(unit);
    }
    return QString::number(bytes) + g_mapCompressSize().value(SizeUnit::Bytes);
}

void ECompressArchive::NotifySkippedSource(KFailureCause cause, const std::string& archive,
                                           const std::string& source) {
    // The strings are converted from UTF-8 before posting so the notification owns its copies; it
    // reaches the delegate after any progress already posted.
    post([cause, archivePath = QString::fromStdString(archive),
          sourcePath = QString::fromStdString(source)](EECompressArchiveDelegate& target) {
        target.NotifySkippedSource(cause, archivePath, sourcePath);
    });
}

QString ECompressArchive::SpeedText(int32_t bytesPerSecond) {
    if (bytesPerSecond <= 1048576)
        return tr("%1：%2 KB/s").arg(tr("压缩速度")).arg(std::max(bytesPerSecond, 0) / 1024);
    return tr("%1：%2 MB/s").arg(tr("压缩速度")).arg(bytesPerSecond / 1048576);
}

QString ECompressArchive::RemainText(int32_t seconds) {
    // A negative remaining time is treated as none.
    return tr("%1：%2").arg(tr("剩余时间"), OCUtil::getLastTime(std::max(seconds, 0), true));
}

QString ECompressArchive::ArchivePathFor(const QString& outPath, uint level) {
    return QString::fromStdWString(CompressCallBackInterface::ArchivePathFor(Wide(outPath), level));
}

void ECompressArchive::CompressArchiveCustom(const QString& path, const QStringList& files,
                                             const CompressSettings& settings) {
    std::vector<std::wstring> inputs;
    for (const QString& file : files)
        inputs.push_back(Wide(file));
    // No volume size gives an empty size text.
    const QString volume = settings.volumeBytes ? EngineSizeText(*settings.volumeBytes) : QString();
    // The engine refuses the switch for formats without encrypted headers, so it goes only where
    // it means something.
    const bool encryptNames =
        settings.encryptNames && !settings.password.isEmpty() && !settings.alone &&
        ArchivePathFor(path, settings.level).endsWith(QLatin1String(".7z"), Qt::CaseInsensitive);
    // The lambda runs inside StartJob before it returns, so the captures by reference stay valid
    // and inputs can be moved into the job; shared_from_this gives the job its strong reference to
    // this front.
    StartJob([&] {
        auto job = std::make_unique<CompressCallBackInterface>(
            shared_from_this(), Wide(path), std::move(inputs), Wide(settings.password),
            settings.level, Wide(volume), settings.alone, encryptNames);
        job->SetReplaceExisting(settings.existing == CompressSettings::Existing::Replace);
        return job;
    });
}

void ECompressArchive::CompressArchiveFaster(const QString& path, const QStringList& files,
                                             const QString& password) {
    // Level, no volume size, the password and not stand-alone; the remaining settings keep their
    // defaults.
    CompressArchiveCustom(path, files, {kFasterLevel, std::nullopt, password, false});
}

void ECompressArchive::CompressArchiveMinimum(const QString& path, const QStringList& files,
                                              const QString& password) {
    CompressArchiveCustom(path, files, {kMinimumLevel, std::nullopt, password, false});
}

void ECompressArchive::CompressArchiveStandAlone(const QString& outDir, const QStringList& files) {
    // outDir is passed as the path, with no password and stand-alone set.
    CompressArchiveCustom(outDir, files, {kFasterLevel, std::nullopt, QString(), true});
}
