// One mimeapps.list file, the list the desktop's own tools (xdg-mime, gio, the file managers'
// "open with" settings) read and write. Changing a default touches that one key of
// [Default Applications]; every other line stays as the user or those tools left it.
#pragma once

#include <QString>
#include <QStringList>

class MimeAppsList {
public:
    explicit MimeAppsList(QString filePath);

    // $XDG_CONFIG_HOME/mimeapps.list, the one the user's choices go to.
    static QString userFilePath();

    // The handlers the file names as the type's default, in order; empty when it names none.
    QStringList defaultsFor(const QString& type) const;
    // Written atomically; false, and the file left as it was, when it could not be read or
    // written.
    bool setDefault(const QString& type, const QString& desktopId) const;

private:
    const QString m_filePath;
};
