#include "ShellIcons.h"

#include <QApplication>
#include <QStyle>

namespace {

// A scalable icon needs Qt's SVG icon engine; without it the icon is empty and the caller's
// fallback is used instead.
QIcon scalable(const QString& name, const QIcon& fallback) {
    const QIcon icon(QStringLiteral(":/qorvex/icons/%1.svg").arg(name));
    return icon.isNull() ? fallback : icon;
}

} // namespace

QIcon ShellIcons::application() {
    return scalable(QStringLiteral("qorvex"),
                    QIcon::fromTheme(QStringLiteral("package-x-generic")));
}

QIcon ShellIcons::warning() {
    return scalable(QStringLiteral("dialog-warning"),
                    QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
}

QPixmap ShellIcons::warningPixmap(int size, qreal devicePixelRatio) {
    return warning().pixmap(QSize(size, size), devicePixelRatio);
}

QIcon ShellIcons::named(const QString& name) {
    return scalable(name, QIcon());
}
