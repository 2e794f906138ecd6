// The home page: four tiles, one per task. A click on a tile or files dropped on it lead to the
// page of that task, with the files.
#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>

#include "HomeItemView.h"
#include "PageIndex.h"
#include "QorViewDelegate.h"
#include "TitleViewController.h"

class HomeViewControllerDelegate;

class HomeViewController : public TitleViewController, public QorViewDelegate {
    Q_OBJECT

public:
    enum Tag {
        CompressTag = 100,
        DecompressTag = 101,
        FileManagerTag = 102,
    };

    explicit HomeViewController(LayoutResource::Key);

    void setDelegate(HomeViewControllerDelegate* delegate, QObject* owner);

    QList<HomeItemView*> items() const { return m_items; }

    void itemButtonClicked(HomeItemView* item);
    void haveFileDrag(const QList<QUrl>& urls, QObject* from) override;

private:
    HomeItemView* addItem(const HomeItemView::Content& content);
    static HomeItemView* tileOf(QObject* from);
    static PageIndex pageOf(const HomeItemView* item);
    HomeViewControllerDelegate* delegate() const;

    QList<HomeItemView*> m_items;
    HomeViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
};
