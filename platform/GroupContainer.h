// The folder the application shares with its file-manager extension.
#pragma once

#include <QString>

namespace platform {

class GroupContainer {
public:
    // $QORVEX_GROUP_DIR when set, otherwise $XDG_DATA_HOME/qorvex/group; without a trailing "/".
    static QString path();
    static QString filePath(const QString& name);
};

} // namespace platform
