/*
 * Sends every dialog's change to all registry listeners through one shared announcer.
 */
#include "DialogAnnouncer.h"

#include "BaseWindowController.h"

DialogAnnouncer& DialogAnnouncer::shared() {
    static DialogAnnouncer announcer;
    return announcer;
}

void DialogAnnouncer::announce(DialogAnnouncement::Change change, BaseWindowController* dialog) {
    emit dialogNotification(DialogAnnouncement{change, dialog});
}
