// The archive types the application declares as its documents: the same list the desktop entry
// and the MIME declaration carry.
#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

namespace platform {

class DocumentTypes {
public:
    // Every declared extension, as written in the list (compared exactly, case included).
    static const QSet<QString>& archiveExtensions();
    static bool declaresExtension(const QString& extension);

    // The part after the last "." of the last path component; empty when there is none or when
    // the only "." starts the name (".profile").
    static QString extensionOf(QStringView path);
};

} // namespace platform
