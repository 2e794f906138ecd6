// What the person is told when the system refuses an operation its access: the action refused
// and the folder or file it was refused on, so that they know what to change.
#pragma once

#include <QCoreApplication>
#include <QString>

class AccessRefusal {
    Q_DECLARE_TR_FUNCTIONS(AccessRefusal)

public:
    AccessRefusal() = delete;

    // Nothing can be made or changed in the folder.
    static QString cannotWrite(const QString& folder);
    // The file, or the folder, cannot be read.
    static QString cannotRead(const QString& path);
};
