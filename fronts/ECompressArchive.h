// Starts one compression for the application: converts the request, turns the volume label into
// the engine's size text, and runs the compression job; the job's lifecycle and progress texts
// follow EArchiveFront.
#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "CompressCallBackInterface.h"
#include "EArchiveFront.h"
#include "EECompressArchiveDelegate.h"
#include "KCompressFront.h"

class ECompressArchive final
    : public EArchiveFront<ECompressArchive, KCompressFront, CompressCallBackInterface,
                           EECompressArchiveDelegate> {
    Q_DECLARE_TR_FUNCTIONS(ECompressArchive)
    struct Token {};

public:
    // The unit of a volume size given as a plain number.
    enum class SizeUnit { Bytes, Kilobytes, Megabytes, Gigabytes };

    // The job keeps a strong reference to its front, so fronts live in shared_ptr.
    static std::shared_ptr<ECompressArchive> create() {
        return std::make_shared<ECompressArchive>(Token{});
    }
    explicit ECompressArchive(Token);
    ~ECompressArchive() override;

    void CompressArchiveCustom(const QString& path, const QStringList& files,
                               const QString& password, uint level, const QString& subSectionMode,
                               int isAlone);
    void CompressArchiveCustom(const QString& path, const QStringList& files,
                               const QString& password, uint level, const QString& subSectionMode);
    // The levels of the faster and of the smallest compression.
    static constexpr uint kFasterLevel = 1;
    static constexpr uint kMinimumLevel = 9;
    void CompressArchiveFaster(const QString& path, const QStringList& files,
                               const QString& password);
    void CompressArchiveMinimum(const QString& path, const QStringList& files,
                                const QString& password);
    void CompressArchiveStandAlone(const QString& outDir, const QStringList& files);

    // The engine size text of a volume label, or "" for one volume. A plain number counts in
    // the unit given.
    static QString GetSubSection(const QString& label, SizeUnit unit);

    // The path the job will write for an output path at this level: the extension is added when
    // the whole path has no ".".
    static QString ArchivePathFor(const QString& outPath, uint level);

    static const QStringList& g_vecSubSection();
    static const QMap<QString, QString>& g_mapSubSection();
    static const QMap<SizeUnit, QString>& g_mapCompressSize();
    static const QMap<int, QString>& g_mapCompressExt();

    // "压缩速度：N KB/s" up to 1048576 bytes per second, "压缩速度：N MB/s" above.
    static QString SpeedText(int32_t bytesPerSecond);
    // "剩余时间：HH:MM:SS", the clock empty for no time left.
    static QString RemainText(int32_t seconds);

    void NotifySkippedSource(KFailureCause cause, const std::string& archive,
                             const std::string& source) override;
};
