/*
 * Loads the declared archive extensions once from a Qt resource list, and answers membership and
 * extension questions on path text alone.
 */
#include "DocumentTypes.h"

#include <QFile>

namespace platform {

const QSet<QString>& DocumentTypes::archiveExtensions() {
    // Built on the first call only. Each line is trimmed, and blank lines and lines starting with
    // '#' are skipped.
    static const QSet<QString> extensions = [] {
        QSet<QString> result;
        QFile file(QStringLiteral(":/qorvex/archive-extensions.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("the declared archive extensions are missing from the resources");
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (!line.isEmpty() && !line.startsWith(u'#'))
                result.insert(line);
        }
        return result;
    }();
    return extensions;
}

bool DocumentTypes::declaresExtension(const QString& extension) {
    return !extension.isEmpty() && archiveExtensions().contains(extension);
}

QString DocumentTypes::extensionOf(QStringView path) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // For "/a/.profile", nameStart is 3 and dot is 3, so there is no extension. For "/a.b/c", dot
    // 2 is below nameStart 5, so a dot in a folder name is ignored.
    if (dot <= nameStart)
        return QString();
    return path.mid(dot + 1).toString();
}

} // namespace platform
