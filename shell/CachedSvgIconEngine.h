// An icon drawn from a scalable source, whose drawings are kept on disk: a later start shows them
// without loading the SVG renderer or reading the source again. A drawing is what Qt's own SVG
// icon engine draws for the same size, mode and state, the mode's look included; it is filed under
// the source's content, so a changed source is drawn afresh.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>
#include <functional>

class CachedSvgIconEngine final : public QIconEngine {
public:
    // The fallback gives what is drawn when the source cannot be; it is asked only then.
    using Fallback = std::function<QIcon()>;

    CachedSvgIconEngine(const QString& source, Fallback fallback);

    // The folder of the drawings; made when the first one is kept.
    static QString cacheFolder();

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QIconEngine* clone() const override;

private:
    QPixmap normalPixmap(const QSize& size, QIcon::State state);
    QIcon fallback() const;
    QString cacheKey(const QSize& size, QIcon::State state);
    const QIcon& rendered();

    QString m_source;
    Fallback m_fallback;
    // Made only when a drawing is not on disk yet.
    QIcon m_rendered;
    bool m_renderedMade = false;
    QString m_contentKey;
};
