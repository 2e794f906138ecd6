// The settings window's two panes: the navigation list on the left and the chosen page on the
// right. Every choice makes the page anew, so it always shows what the stores hold now.
#pragma once

#include <QPointer>
#include <QWidget>

#include "LayoutResource.h"
#include "SettingPage.h"

class LeftSettingViewController;
class QHBoxLayout;

class QorSettingSplitViewController : public QWidget {
    Q_OBJECT

public:
    explicit QorSettingSplitViewController(LayoutResource::Key);

    LeftSettingViewController* leftItem() const { return m_leftItem; }
    QWidget* rightItem() const { return m_rightItem; }

    // A page the layout resource cannot make leaves the current one in place.
    void buttonClicked(SettingPage page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout;
    LeftSettingViewController* m_leftItem;
    QPointer<QWidget> m_rightItem;
};
