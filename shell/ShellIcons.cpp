#include "ShellIcons.h"

#include <QApplication>
#include <QStyle>

#include "CachedSvgIconEngine.h"

namespace {

// Without Qt's SVG icon engine nothing can be drawn from the scalable source, and the fallback is
// drawn instead.
QIcon scalable(const QString& name, CachedSvgIconEngine::Fallback fallback) {
    return QIcon(new CachedSvgIconEngine(QStringLiteral(":/qorvex/icons/%1.svg").arg(name),
                                         std::move(fallback)));
}

} // namespace

QIcon ShellIcons::application() {
    return scalable(QStringLiteral("qorvex"),
                    [] { return QIcon::fromTheme(QStringLiteral("package-x-generic")); });
}

QIcon ShellIcons::warning() {
    return scalable(QStringLiteral("dialog-warning"), [] {
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    });
}

QPixmap ShellIcons::warningPixmap(int size, qreal devicePixelRatio) {
    return warning().pixmap(QSize(size, size), devicePixelRatio);
}

QIcon ShellIcons::named(const QString& name) {
    return scalable(name, nullptr);
}
