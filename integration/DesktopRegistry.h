// The desktop's registry of handlers per content type, as freedesktop.org lays it out: the
// defaults of the mimeapps.list files, the handlers the installed applications declare
// (mimeinfo.cache), and our own desktop entry and MIME package, which a user whose Qorvex is not
// installed system-wide gets under $XDG_DATA_HOME.
#pragma once

#include <QString>
#include <QStringList>

class DesktopRegistry {
public:
    static const QString kOwnId;

    DesktopRegistry() = delete;

    // The handler the desktop opens the type with: the first installed handler that a
    // mimeapps.list names, in the lists' order of precedence, else the first installed handler
    // of the applications' caches; empty when there is none.
    static QString defaultHandler(const QString& type);
    // The installed handlers the system's applications ($XDG_DATA_DIRS) declare for the type, in
    // the order of those folders.
    static QStringList systemHandlers(const QString& type);
    // Written to the user's mimeapps.list; false when it could not be written.
    static bool setDefaultHandler(const QString& type, const QString& desktopId);

    // The content types our desktop entry declares.
    static QStringList ownTypes();
    // Installs our desktop entry (running this program) and our MIME package under
    // $XDG_DATA_HOME when the system has none; false when one could not be installed.
    static bool installOwnEntries();
};
