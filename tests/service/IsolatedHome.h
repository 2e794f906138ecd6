// A test process's own home: HOME and the XDG folders point into a fresh temporary folder, the
// session bus into nothing and the services' settings come from an empty file there, so that
// no test reads or writes the user's defaults, keyring or settings.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class IsolatedHome {
public:
    // Call first thing in main(), before anything reads the environment.
    static void enter();
    static void leave();
    static QString root();
    // Every file below the folder whose bytes contain the text.
    static QStringList filesContaining(const QString& folder, const QByteArray& text);
};
