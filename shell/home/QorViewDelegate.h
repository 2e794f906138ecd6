// What a drop area tells about the files dropped on it (or chosen for it).
#pragma once

#include <QList>
#include <QUrl>

class QObject;

class QorViewDelegate {
public:
    virtual ~QorViewDelegate() = default;
    // The origin is the drop area's controller when it has one, else the drop area itself.
    virtual void haveFileDrag(const QList<QUrl>& urls, QObject* from) = 0;
};
