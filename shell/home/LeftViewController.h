// The navigation list of the main window: one row per page, the program's logo above and its
// version below. A row the user picks shows its page; a row the program selects (to follow the
// page shown) does not.
#pragma once

#include <QPointer>
#include <QWidget>

#include "LayoutResource.h"
#include "PageIndex.h"

class LeftViewControllerDelegate;
class QLabel;
class QListWidget;

class LeftViewController : public QWidget {
    Q_OBJECT

public:
    explicit LeftViewController(LayoutResource::Key);

    static constexpr int kWidth = 210;

    void setDelegate(LeftViewControllerDelegate* delegate, QObject* owner);

    // Selects the row without telling the delegate.
    void setSelection(PageIndex index);
    bool isManually() const { return m_isManually; }

    QListWidget* list() const { return m_list; }
    QLabel* versionLabel() const { return m_versionLabel; }

private:
    void addRow(const QString& image, const QString& title);
    void selectionDidChange(int row);

    QListWidget* m_list;
    QLabel* m_versionLabel;
    bool m_isManually = false;
    LeftViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
};
