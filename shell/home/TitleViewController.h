// The base of every page of the main window: its title at the top, an "add files" button a page
// may show, and the "more" menu with the settings and the about window.
#pragma once

#include <QString>
#include <QWidget>

#include "LayoutResource.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

class TitleViewController : public QWidget {
    Q_OBJECT

public:
    explicit TitleViewController(LayoutResource::Key);

    // The size a page is designed for; on a screen too small for it, a page makes do with what
    // its layout needs.
    static constexpr QSize kPageSize{750, 650};

    QSize sizeHint() const override;

    QLabel* mainTitle();
    QPushButton* addFile();
    QToolButton* more();
    QMenu* moreMenu();

    void moreButtonClicked();
    void menuItemClicked(QAction* item);

    // Modal: return once the user has closed the alert.
    void showAlertMessage(const QString& message);
    void showAlertMessage(const QString& message, const QString& detail);

protected:
    TitleViewController();
    // Below the title bar: where a page puts its own content.
    QWidget* contentArea() const { return m_content; }

private:
    void buildTitleBar();

    QWidget* m_content = nullptr;
    QLabel* m_mainTitle = nullptr;
    QPushButton* m_addFile = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_moreMenu = nullptr;
};
