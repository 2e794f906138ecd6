/*
 * Computes a parent folder from path text alone.
 */
#include "FolderPath.h"

namespace platform {

QString FolderPath::parentOf(const QString& path) {
    QString trimmed = path;
    // Stops at one character, so "/" stays "/". "/a/b//" trims to "/a/b" and gives "/a".
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : trimmed.left(slash);
}

} // namespace platform
