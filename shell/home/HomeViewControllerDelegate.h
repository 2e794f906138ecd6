// What the home page asks of the window it belongs to.
#pragma once

#include <QList>
#include <QUrl>

#include "PageIndex.h"

class QObject;

class HomeViewControllerDelegate {
public:
    virtual ~HomeViewControllerDelegate() = default;
    virtual void buttonClicked(PageIndex index, QObject* withObject) = 0;
    // Shows that page and hands it the files.
    virtual void dragFiles(const QList<QUrl>& urls, PageIndex from, QObject* withObject) = 0;
};
