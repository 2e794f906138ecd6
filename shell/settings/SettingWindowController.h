// The settings window, opened from the main window's "more" menu. There is one: asking again
// brings the open one to the front.
#pragma once

#include <QPointer>

#include "BaseWindowController.h"

class QorSettingSplitViewController;

class SettingWindowController : public BaseWindowController {
    Q_OBJECT

public:
    explicit SettingWindowController(LayoutResource::Key);

    static SettingWindowController* showSettings();

    QorSettingSplitViewController* splitItem() const { return m_splitItem; }

protected:
    void placeWindow() override;
    void windowWillClose() override;

private:
    // The window a new request brings to the front; a closing one is on its way out.
    static QPointer<SettingWindowController> s_open;

    QorSettingSplitViewController* m_splitItem;
};
