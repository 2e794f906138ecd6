/*
 * Looks up descriptions and icon names through Qt's MIME database by extension only, and caches
 * each extension's answer, case as given, in a process-wide hash guarded by a mutex, so each
 * distinct extension is looked up once; the folder type is built once.
 */
#include "QorContentType.h"

#include <QHash>
#include <QMimeDatabase>
#include <QMutex>

namespace {

QorContentType fromMimeType(const QMimeType& type) {
    QorContentType result;
    // The default type, application/octet-stream, keeps an empty description.
    if (!type.isDefault())
        result.description = type.comment();
    result.iconNames = {type.iconName(), type.genericIconName()};
    return result;
}

} // namespace

QorContentType QorContentType::forExtension(const QString& extension) {
    static QMutex mutex;
    static QHash<QString, QorContentType> known;
    QMutexLocker lock(&mutex);
    auto it = known.constFind(extension);
    if (it == known.cend()) {
        // The name x.<extension> is matched by extension alone, so no file content is read.
        const QMimeType type =
            extension.isEmpty()
                ? QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream"))
                : QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension,
                                                  QMimeDatabase::MatchExtension);
        it = known.insert(extension, fromMimeType(type));
    }
    return it.value();
}

QorContentType QorContentType::folder() {
    static const QorContentType type = [] {
        QorContentType result =
            fromMimeType(QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")));
        result.iconNames.append(QStringLiteral("folder"));
        return result;
    }();
    return type;
}
