#include "CachedSvgIconEngine.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The layout of a kept drawing: the raw premultiplied pixels, so that it reads back exactly as it
// was drawn.
constexpr quint32 kFileMagic = 0x51494331; // "QIC1"
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

QImage readDrawing(const QString& path, const QSize& size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QDataStream in(&file);
    quint32 magic = 0;
    qint32 width = 0;
    qint32 height = 0;
    QByteArray pixels;
    in >> magic >> width >> height >> pixels;
    const QSize stored(width, height);
    // A drawing keeps the source's proportions, so it may be smaller than asked, never larger.
    if (in.status() != QDataStream::Ok || magic != kFileMagic || stored.isEmpty() ||
        stored.width() > size.width() || stored.height() > size.height() ||
        pixels.size() != qsizetype(width) * height * 4)
        return QImage();
    QImage image(width, height, kFormat);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * width * 4,
                    size_t(width) * 4);
    return image;
}

// Written whole or not at all, under a name of its own and then renamed: a start that reads it at
// the same time finds the old file or none. It is not synced to the disk, which would make the
// first start wait: a drawing lost in a crash is only drawn again.
void writeDrawing(const QString& path, const QImage& drawing) {
    const QImage image = drawing.convertToFormat(kFormat);
    QByteArray pixels;
    pixels.reserve(qsizetype(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    QDir().mkpath(QFileInfo(path).path());
    const QString partial =
        path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out << kFileMagic << qint32(image.width()) << qint32(image.height()) << pixels;
    file.close();
    if (out.status() != QDataStream::Ok || file.error() != QFile::NoError ||
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) !=
            0)
        QFile::remove(partial);
}

} // namespace

CachedSvgIconEngine::CachedSvgIconEngine(const QString& source, Fallback fallback)
    : m_source(source), m_fallback(std::move(fallback)) {}

QString CachedSvgIconEngine::cacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/qorvex/icons");
}

QPixmap CachedSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QPixmap normal = normalPixmap(size, state);
    if (normal.isNull())
        return fallback().pixmap(size, 1.0, mode, state);
    if (mode == QIcon::Normal)
        return normal;
    // The look of the other modes comes from the style of the moment, as Qt's SVG engine does it.
    QStyleOption option(0);
    option.palette = QGuiApplication::palette();
    const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, normal, &option);
    return generated.isNull() ? normal : generated;
}

void CachedSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                                QIcon::State state) {
    QSize size = rect.size();
    if (painter->device())
        size *= painter->device()->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(size, mode, state));
}

QSize CachedSvgIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    const QPixmap drawn = pixmap(size, mode, state);
    return drawn.isNull() ? QSize() : drawn.size();
}

bool CachedSvgIconEngine::isNull() {
    return !QFile::exists(m_source) && fallback().isNull();
}

QIconEngine* CachedSvgIconEngine::clone() const {
    return new CachedSvgIconEngine(m_source, m_fallback);
}

QIcon CachedSvgIconEngine::fallback() const {
    return m_fallback ? m_fallback() : QIcon();
}

QPixmap CachedSvgIconEngine::normalPixmap(const QSize& size, QIcon::State state) {
    if (size.isEmpty())
        return QPixmap();
    const QString key = cacheKey(size, state);
    if (key.isEmpty())
        return QPixmap();
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn))
        return drawn;
    const QString path = cacheFolder() + u'/' + key;
    const QImage kept = readDrawing(path, size);
    if (!kept.isNull()) {
        drawn = QPixmap::fromImage(kept);
    } else {
        drawn = rendered().pixmap(size, 1.0, QIcon::Normal, state);
        if (drawn.isNull())
            return drawn;
        writeDrawing(path, drawn.toImage());
    }
    QPixmapCache::insert(key, drawn);
    return drawn;
}

// The source's content names the drawings: the resource is in memory, so reading it costs little.
QString CachedSvgIconEngine::cacheKey(const QSize& size, QIcon::State state) {
    if (m_contentKey.isEmpty()) {
        QFile file(m_source);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        m_contentKey = QString::fromLatin1(
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex().left(20));
    }
    return QStringLiteral("%1-%2x%3-%4.icon")
        .arg(m_contentKey)
        .arg(size.width())
        .arg(size.height())
        .arg(state == QIcon::On ? QStringLiteral("on") : QStringLiteral("off"));
}

const QIcon& CachedSvgIconEngine::rendered() {
    if (!m_renderedMade) {
        m_rendered = QIcon(m_source);
        m_renderedMade = true;
    }
    return m_rendered;
}
