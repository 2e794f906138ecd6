// The main window: the navigation list on the left and one page at a time on the right. Every
// navigation makes a fresh page, so a page never shows what was left on it last time.
#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "HomeViewControllerDelegate.h"
#include "LayoutResource.h"
#include "LeftViewControllerDelegate.h"

#include "LeftViewController.h"
class FileManagerViewController;
class QSplitter;
#include "TitleViewController.h"

class QorSplitViewController : public QWidget,
                               public LeftViewControllerDelegate,
                               public HomeViewControllerDelegate {
    Q_OBJECT

public:
    explicit QorSplitViewController(LayoutResource::Key);

    LeftViewController* leftItem() const { return m_leftItem; }
    TitleViewController* rightItem() const { return m_rightItem; }

    void buttonClicked(PageIndex index, QObject* withObject) override;
    void dragFiles(const QList<QUrl>& urls, PageIndex from, QObject* withObject) override;
    // A new file manager page replaces the page on the right, its entry selected in the list.
    FileManagerViewController* showFileManager();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Sizes the window for the screen it is on; true when its size changed.
    bool fitToScreen();
    // Brings the whole frame onto the screen's free area, made smaller if it must.
    void keepToScreen();
    TitleViewController* makePage(PageIndex index);
    void showPage(TitleViewController* page);
    void followInList(PageIndex index, QObject* sender);

    QSplitter* m_splitter;
    QPointer<LeftViewController> m_leftItem;
    QPointer<TitleViewController> m_rightItem;
    // False from the window's showing until its first paint.
    bool m_framed = false;
};
