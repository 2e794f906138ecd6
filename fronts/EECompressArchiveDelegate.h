// What a compression front tells its delegate (the progress window). Both are called from a
// global background queue, never from the worker thread; the delegate hops to the main thread.
#pragma once

#include <QString>

class EECompressArchiveDelegate {
public:
    virtual ~EECompressArchiveDelegate() = default;
    virtual void NotifyProgress(double percent, const QString& speed, const QString& remain) = 0;
    virtual void NotifyCloseProgress() = 0;
};
