// The reminder offered at launch to make Qorvex the default for 7z, rar and zip: at most once a
// day, never once the user asked not to be reminded, and never when those types are ours already.
#pragma once

#include "BaseWindowController.h"

class SetDefaultAppView;

class SetDefaultAppDialog : public BaseWindowController {
    Q_OBJECT

public:
    static const QString kNoReminderKey;

    explicit SetDefaultAppDialog(LayoutResource::Key);

    // The launch's one call, after the association table was loaded: the reminder, shown and
    // marked for today when it is due; null when it is not.
    static SetDefaultAppDialog* offerIfDue();
    static bool isDue();

    SetDefaultAppView* view() const { return m_view; }

private:
    void confirmButtonClicked();
    void noReminderButtonClicked(bool checked);

    SetDefaultAppView* m_view;
};
