// The navigation list of the settings window: one row per page this build can show, the
// program's logo above.
#pragma once

#include <QList>
#include <QWidget>

#include "LayoutResource.h"
#include "SettingPage.h"

class QListWidget;

class LeftSettingViewController : public QWidget {
    Q_OBJECT

public:
    explicit LeftSettingViewController(LayoutResource::Key);

    static constexpr int kWidth = 170;

    // The layout resource's identifier of the page's controller.
    static QString identifierOf(SettingPage page);

    QListWidget* list() const { return m_list; }
    // The pages of the rows, in order.
    const QList<SettingPage>& pages() const { return m_pages; }
    void select(SettingPage page);

signals:
    void buttonClicked(SettingPage page);

private:
    void selectionDidChange(int row);

    QListWidget* m_list;
    QList<SettingPage> m_pages;
};
