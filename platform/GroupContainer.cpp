/*
 * Resolves the shared folder from the environment or the generic data location, and joins file
 * names onto it.
 */
#include "GroupContainer.h"

#include <QStandardPaths>

namespace platform {

QString GroupContainer::path() {
    const QString overridden = qEnvironmentVariable("QORVEX_GROUP_DIR");
    // Only one trailing slash is dropped, and never from "/" itself: "/srv/g/" becomes "/srv/g".
    if (!overridden.isEmpty())
        return overridden.endsWith(u'/') && overridden.size() > 1 ? overridden.chopped(1)
                                                                  : overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/qorvex/group");
}

QString GroupContainer::filePath(const QString& name) {
    return path() + u'/' + name;
}

} // namespace platform
