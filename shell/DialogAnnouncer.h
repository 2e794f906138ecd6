// Where every dialog announces its birth and death, and where the application's registry of open
// dialogs listens from the start of launching. A typed signal rather than a named notification
// with a map of values: a dialog cannot announce itself in a form the registry does not read.
#pragma once

#include <QObject>

#include "DialogAnnouncement.h"

class DialogAnnouncer : public QObject {
    Q_OBJECT

public:
    static DialogAnnouncer& shared();

    // Delivered to every listener before it returns; on the main thread, as dialogs live there.
    void announce(DialogAnnouncement::Change change, BaseWindowController* dialog);

signals:
    void dialogNotification(const DialogAnnouncement& announcement);

private:
    DialogAnnouncer() = default;
};
