// The context menus of the file managers whose menus are static files: Dolphin's service menus
// and Thunar's custom actions. They list the items switched on in the shared settings, so they
// are written again whenever a switch changes.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "FileManagerAction.h"

class FileManagerMenus {
public:
    FileManagerMenus() = delete;

    // $XDG_DATA_HOME/kio/servicemenus: one file for the items that take anything, one for the
    // extract items, which Dolphin offers by type.
    static QString dolphinFolder();
    static QString dolphinFilePath(bool extractItems);
    // $XDG_CONFIG_HOME/Thunar/uca.xml, shared with the user's own custom actions.
    static QString thunarFilePath();

    // The service menu with the given items, each running the helper on the selected paths;
    // empty when none of the items belongs in it.
    static QString dolphinServiceMenu(const QList<FileManagerAction>& actions, bool extractItems,
                                      const QString& helper);
    // The custom actions file: the user's own actions of existing (the text of uca.xml, empty
    // when there is none) kept as they are, ours replaced by the given items. Nothing when the
    // existing file cannot be read as custom actions, so that it is never overwritten.
    static std::optional<QString> thunarActions(const QString& existing,
                                                const QList<FileManagerAction>& actions,
                                                const QString& helper);

    // Writes all three for the switches of "shared.plist", with the qorvex-action installed beside
    // the running program; false
    // when a file could not be written or uca.xml could not be read.
    static bool writeForUser();
};
