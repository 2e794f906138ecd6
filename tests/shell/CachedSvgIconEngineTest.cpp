// The shell's icons are drawn once and kept on disk: what a later start shows from the kept
// drawing is exactly what Qt's SVG engine draws, in every mode and at every scale, and a kept
// drawing never outlives a change of its source.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <gtest/gtest.h>
#include <string>

#include "CachedSvgIconEngine.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

namespace qorvex::test {
namespace {

// Each call builds a new engine, so once the test clears QPixmapCache, the next icon can only show
// what the engine finds in its folder on disk.
QIcon Cached(const QString& source, CachedSvgIconEngine::Fallback fallback = nullptr) {
    return QIcon(new CachedSvgIconEngine(source, std::move(fallback)));
}

// Converts to one pixel format, so that QImage equality compares the pixels and not how each
// pixmap happened to be stored.
QImage Comparable(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What the icon draws through QIcon::paint into an image of that scale.
QImage Painted(const QIcon& icon, int size, qreal devicePixelRatio, QIcon::Mode mode) {
    // The image holds size × ratio device pixels, for example 96 × 96 for 64 px at 1.5. Setting
    // the ratio next lets the painter and the QRect work in size logical pixels.
    QImage image(QSize(size, size) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, size, size), Qt::AlignCenter, mode);
    return image;
}

// A 16 × 16 square of one colour, so the pixel at (8, 8) tells which source was drawn.
std::string Svg(const char* colour) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                       "<rect width=\"16\" height=\"16\" fill=\"") +
           colour + "\"/></svg>";
}

// Both places a drawing can be kept are emptied: the in-process QPixmapCache and the engine's
// folder on disk.
void ClearKeptDrawings() {
    QPixmapCache::clear();
    QDir(CachedSvgIconEngine::cacheFolder()).removeRecursively();
}

struct DrawingCase {
    const char* image;
    int size;
    qreal devicePixelRatio;
    QIcon::Mode mode;
};

// Clearing before and after each test keeps one test's kept files from answering another's
// requests.
class KeptDrawings : public ::testing::Test {
protected:
    void SetUp() override { ClearKeptDrawings(); }
    void TearDown() override { ClearKeptDrawings(); }

    TempDir dir;
    // Initialised after dir because members are initialised in declaration order; the path lies
    // inside the temporary folder.
    const QString source = QString::fromStdString((dir / "image.svg").string());
};

TEST_F(KeptDrawings, AreWhatTheSvgEngineDrawsFirstAndOnALaterStart) {
    const DrawingCase cases[] = {
        {"entrance", 20, 1.0, QIcon::Normal},    {"entrance", 20, 1.0, QIcon::Selected},
        {"compress", 20, 2.0, QIcon::Selected},  {"addCompress", 64, 1.0, QIcon::Normal},
        {"addCompress", 64, 1.5, QIcon::Normal}, {"more", 16, 1.0, QIcon::Disabled},
        {"qorvex", 48, 2.0, QIcon::Active},
    };
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " " + std::to_string(c.size) + " px at " +
                     std::to_string(c.devicePixelRatio) + ", mode " + std::to_string(c.mode));
        // Cleared per case so each case's first request is drawn from the SVG and written out, not
        // read from an earlier case's file.
        ClearKeptDrawings();
        const QString image = QStringLiteral(":/qorvex/icons/%1.svg").arg(c.image);
        const QIcon svg(image);
        ASSERT_FALSE(svg.isNull());
        const QSize size(c.size, c.size);
        // Qt's own SVG icon gives the reference pixmap and painted image for the same size, ratio
        // and mode.
        const QImage expected = Comparable(svg.pixmap(size, c.devicePixelRatio, c.mode));
        const QImage expectedPaint = Painted(svg, c.size, c.devicePixelRatio, c.mode);

        EXPECT_EQ(Comparable(Cached(image).pixmap(size, c.devicePixelRatio, c.mode)), expected);
        // The first request must have left a file in the folder, or the later-start check below
        // would prove nothing.
        EXPECT_FALSE(QDir(CachedSvgIconEngine::cacheFolder()).isEmpty());

        // A later start has only the kept drawing.
        QPixmapCache::clear();
        // With the in-memory copy gone, this new engine can only use the file, and must match both
        // what the pixmap call and what QIcon::paint produce.
        const QIcon later = Cached(image);
        EXPECT_EQ(Comparable(later.pixmap(size, c.devicePixelRatio, c.mode)), expected);
        EXPECT_EQ(Painted(later, c.size, c.devicePixelRatio, c.mode), expectedPaint);
    }
}

TEST_F(KeptDrawings, AreShownOnALaterStartInsteadOfDrawingTheSourceAgain) {
    WriteFile(dir / "image.svg", Svg("#ff0000"));
    EXPECT_EQ(Cached(source).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // The kept drawing, altered behind the engine's back, is what a later start shows.
    const QStringList kept = QDir(CachedSvgIconEngine::cacheFolder()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString path = CachedSvgIconEngine::cacheFolder() + u'/' + kept.first();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Rewrites the last 16 × 16 × 4 = 1024 bytes, taken here as the four-byte pixels of the 16 px
    // drawing. Reading green afterwards shows the kept file was used and the red SVG was not drawn
    // again.
    for (qsizetype i = bytes.size() - 16 * 16 * 4; i < bytes.size(); i += 4)
        bytes.replace(i, 4,
                      QByteArray::fromHex("00ff00ff")); // opaque green: blue, green, red, alpha
    file.seek(0);
    file.write(bytes);
    file.close();
    // Without this, the next engine could answer from the process's pixmap cache and never read
    // the altered file.
    QPixmapCache::clear();
    EXPECT_EQ(Cached(source).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::green));
}

TEST_F(KeptDrawings, AChangedSourceIsDrawnAfresh) {
    WriteFile(dir / "image.svg", Svg("#ff0000"));
    EXPECT_EQ(Cached(source).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // Same path, new contents: the engine must notice the change on its own, without the folder
    // being cleared.
    WriteFile(dir / "image.svg", Svg("#0000ff"));
    QPixmapCache::clear();
    EXPECT_EQ(Cached(source).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST_F(KeptDrawings, ADamagedDrawingIsDrawnAgainAndReplaced) {
    WriteFile(dir / "image.svg", Svg("#ff0000"));
    Cached(source).pixmap(16);
    const QStringList kept = QDir(CachedSvgIconEngine::cacheFolder()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString path = CachedSvgIconEngine::cacheFolder() + u'/' + kept.first();
    const qint64 whole = QFileInfo(path).size();
    // Half a file cannot be a whole drawing. The red pixel shows it is drawn again, and the size
    // check below shows the file was written back at full length.
    ASSERT_TRUE(QFile::resize(path, whole / 2));
    QPixmapCache::clear();
    EXPECT_EQ(Cached(source).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(QFileInfo(path).size(), whole);
}

TEST_F(KeptDrawings, AnUnwritableFolderStillDrawsTheIcon) {
    WriteFile(dir / "image.svg", Svg("#ff0000"));
    // A file where the folder should be: nothing can be kept.
    QDir().mkpath(QFileInfo(CachedSvgIconEngine::cacheFolder()).path());
    // A regular file takes the folder's path, so nothing can be kept below it, yet the icon must
    // still be drawn.
    WriteFile(CachedSvgIconEngine::cacheFolder().toStdString(), "not a folder");
    EXPECT_EQ(Cached(source).pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // Removed so later tests find no file in the folder's place.
    QFile::remove(CachedSvgIconEngine::cacheFolder());
}

TEST_F(KeptDrawings, AMissingSourceDrawsTheFallbackOrNothing) {
    const QString missing = QString::fromStdString((dir / "missing.svg").string());
    QPixmap red(16, 16);
    red.fill(Qt::red);
    // The fallback is called for the icon to show when the source file does not exist.
    const QIcon withFallback = Cached(missing, [red] { return QIcon(red); });
    EXPECT_FALSE(withFallback.isNull());
    EXPECT_EQ(withFallback.pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    const QIcon without = Cached(missing);
    // Without a fallback, a missing source gives a null icon whose pixmaps are null too.
    EXPECT_TRUE(without.isNull());
    EXPECT_TRUE(without.pixmap(16).isNull());
}

} // namespace
} // namespace qorvex::test
