// Starts one compression for the application: converts the request, turns the volume size into
// the engine's size text, and runs the compression job; the job's lifecycle and progress texts
// follow EArchiveFront.
#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "CompressCallBackInterface.h"
#include "CompressSettings.h"
#include "EArchiveFront.h"
#include "EECompressArchiveDelegate.h"
#include "KCompressFront.h"

class ECompressArchive final
    : public EArchiveFront<ECompressArchive, KCompressFront, CompressCallBackInterface,
                           EECompressArchiveDelegate> {
    Q_DECLARE_TR_FUNCTIONS(ECompressArchive)
    struct Token {};

public:
    // The unit of a volume size given as a plain number; each is 1024 of the one before.
    enum class SizeUnit { Bytes = 0, Kilobytes = 1, Megabytes = 2, Gigabytes = 3 };

    // The job keeps a strong reference to its front, so fronts live in shared_ptr.
    static std::shared_ptr<ECompressArchive> create() {
        return std::make_shared<ECompressArchive>(Token{});
    }
    explicit ECompressArchive(Token);
    ~ECompressArchive() override;

    // Starts the job the settings describe; the volume size becomes the engine's size text here.
    void CompressArchiveCustom(const QString& path, const QStringList& files,
                               const CompressSettings& settings);
    // The levels of the faster and of the smallest compression.
    static constexpr uint kFasterLevel = 1;
    static constexpr uint kMinimumLevel = 9;
    void CompressArchiveFaster(const QString& path, const QStringList& files,
                               const QString& password);
    void CompressArchiveMinimum(const QString& path, const QStringList& files,
                                const QString& password);
    void CompressArchiveStandAlone(const QString& outDir, const QStringList& files);

    // The size text of a volume label in the engine's letters ("25MB-附件 邮件" gives "25m"), or
    // "" for one volume. A plain number counts in the unit given. The job gets EngineSizeText of
    // VolumeBytes instead: the engine reads no fraction, and "4.38g" is one.
    static QString GetSubSection(const QString& label, SizeUnit unit);
    // The size in bytes of a volume label, the same way; none for a text that names no size.
    static std::optional<quint64> VolumeBytes(const QString& label, SizeUnit unit);
    // The engine's text for a volume size: the largest unit that holds it whole ("512k").
    static QString EngineSizeText(quint64 bytes);

    // The path the job will write for an output path at this level: the extension is added when
    // the whole path has no ".".
    static QString ArchivePathFor(const QString& outPath, uint level);

    // The unit letters of the engine's size texts. The volume sizes and the formats themselves
    // are the rows of CompressChoices, which the pop-ups show.
    static const QMap<SizeUnit, QString>& g_mapCompressSize();

    // "压缩速度：N KB/s" up to 1048576 bytes per second, "压缩速度：N MB/s" above.
    static QString SpeedText(int32_t bytesPerSecond);
    // "剩余时间：HH:MM:SS", the clock empty for no time left.
    static QString RemainText(int32_t seconds);

    void NotifySkippedSource(KFailureCause cause, const std::string& archive,
                             const std::string& source) override;
};
