#include "ECompressArchive.h"

#include <algorithm>

#include "FrontLog.h"
#include "OCUtil.h"

namespace {

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

} // namespace

ECompressArchive::ECompressArchive(Token) {}

ECompressArchive::~ECompressArchive() {
    qCDebug(lcFronts) << "compression front destroyed";
}

const QStringList& ECompressArchive::g_vecSubSection() {
    static const QStringList tokens = {"512KB", "1MB",   "2MB",    "25MB",
                                       "100MB", "700MB", "4.38GB", "7.96GB"};
    return tokens;
}

const QMap<QString, QString>& ECompressArchive::g_mapSubSection() {
    static const QMap<QString, QString> sizes = {
        {"512KB", "512k"}, {"1MB", "1m"},     {"2MB", "2m"},       {"25MB", "25m"},
        {"100MB", "100m"}, {"700MB", "700m"}, {"4.38GB", "4.38g"}, {"7.96GB", "7.96g"}};
    return sizes;
}

const QMap<ECompressArchive::SizeUnit, QString>& ECompressArchive::g_mapCompressSize() {
    static const QMap<SizeUnit, QString> units = {{SizeUnit::Bytes, "b"},
                                                  {SizeUnit::Kilobytes, "k"},
                                                  {SizeUnit::Megabytes, "m"},
                                                  {SizeUnit::Gigabytes, "g"}};
    return units;
}

const QMap<int, QString>& ECompressArchive::g_mapCompressExt() {
    static const QMap<int, QString> formats = {{0, "zip"}, {1, "7z"},  {2, "bz2"}, {3, "gzip"},
                                               {4, "tar"}, {5, "wim"}, {6, "xz"}};
    return formats;
}

QString ECompressArchive::GetSubSection(const QString& label, SizeUnit unit) {
    for (const QString& token : g_vecSubSection()) {
        if (label.contains(token))
            return g_mapSubSection().value(token);
    }
    if (!OCUtil::isPureNumber(label))
        return {};
    bool ok = false;
    const qulonglong value = label.toULongLong(&ok);
    if (!ok || value < 1)
        return {};
    return QString::number(value) + g_mapCompressSize().value(unit);
}

void ECompressArchive::NotifySkippedSource(KFailureCause cause, const std::string& archive,
                                           const std::string& source) {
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
    return tr("%1：%2").arg(tr("剩余时间"), OCUtil::getLastTime(std::max(seconds, 0), true));
}

QString ECompressArchive::ArchivePathFor(const QString& outPath, uint level) {
    return QString::fromStdWString(CompressCallBackInterface::ArchivePathFor(Wide(outPath), level));
}

void ECompressArchive::CompressArchiveCustom(const QString& path, const QStringList& files,
                                             const QString& password, uint level,
                                             const QString& subSectionMode, int isAlone) {
    std::vector<std::wstring> inputs;
    for (const QString& file : files)
        inputs.push_back(Wide(file));
    QString volume;
    if (!subSectionMode.isEmpty() && subSectionMode != tr("不分卷"))
        volume = GetSubSection(subSectionMode, SizeUnit::Megabytes);
    StartJob([&] {
        return std::make_unique<CompressCallBackInterface>(shared_from_this(), Wide(path),
                                                           std::move(inputs), Wide(password), level,
                                                           Wide(volume), isAlone != 0);
    });
}

void ECompressArchive::CompressArchiveCustom(const QString& path, const QStringList& files,
                                             const QString& password, uint level,
                                             const QString& subSectionMode) {
    CompressArchiveCustom(path, files, password, level, subSectionMode, 0);
}

void ECompressArchive::CompressArchiveFaster(const QString& path, const QStringList& files,
                                             const QString& password) {
    CompressArchiveCustom(path, files, password, kFasterLevel, QString(), 0);
}

void ECompressArchive::CompressArchiveMinimum(const QString& path, const QStringList& files,
                                              const QString& password) {
    CompressArchiveCustom(path, files, password, kMinimumLevel, QString(), 0);
}

void ECompressArchive::CompressArchiveStandAlone(const QString& outDir, const QStringList& files) {
    CompressArchiveCustom(outDir, files, QString(), 1, QString(), 1);
}
