// How the extraction dialog, the extraction page and the extract-here request start their work:
// each archive in a new folder of its own named after it, one progress window per archive, all
// at once.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QWidget;

class DecompressLauncher {
    Q_DECLARE_TR_FUNCTIONS(DecompressLauncher)

public:
    DecompressLauncher() = delete;

    // True when the folder may be read and written; otherwise the application's alert says so,
    // over the owner.
    static bool confirmAccess(const QString& folder, QWidget* owner);

    static void extractEach(const QString& folder, const QStringList& archives, bool openFolder);
    // One window extracting only the entries, into the destination itself.
    static void extractEntries(const QString& destination, const QString& archive,
                               const QStringList& entries, bool openFolder);
};
