// What the navigation list asks of the window it belongs to.
#pragma once

#include "PageIndex.h"

class QObject;

class LeftViewControllerDelegate {
public:
    virtual ~LeftViewControllerDelegate() = default;
    // Shows that page; the sender is whoever asked (the list, or the page on the right).
    virtual void buttonClicked(PageIndex index, QObject* withObject) = 0;
};
