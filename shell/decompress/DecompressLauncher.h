// How the extraction dialog, the extraction page and the extract-here request start their work:
// each archive in a new folder of its own named after it, one progress window per archive, all
// at once.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class DecompressLauncher {
public:
    DecompressLauncher() = delete;

    // True when the folder may be written; otherwise the application's alert names it, over the
    // owner.
    static bool confirmAccess(const QString& folder, QWidget* owner);

    static void extractEach(const QString& folder, const QStringList& archives, bool openFolder);
    // One window extracting only the entries, into the destination itself.
    static void extractEntries(const QString& destination, const QString& archive,
                               const QStringList& entries, bool openFolder);
};
