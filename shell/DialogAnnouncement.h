// What a dialog tells the application's registry of open dialogs: that it has come or that it
// goes.
#pragma once

#include <QMetaType>
#include <QPointer>

class BaseWindowController;

struct DialogAnnouncement {
    enum class Change { Added, Removed };

    Change change = Change::Added;
    // Null when the dialog is already gone; the registry then has nothing to do.
    QPointer<BaseWindowController> dialog;
};

Q_DECLARE_METATYPE(DialogAnnouncement)
