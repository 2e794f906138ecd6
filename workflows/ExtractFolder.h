// The folder a whole archive is extracted into: named after the archive, and never one that is
// already there, so an extraction can only add a folder beside the user's own, never mix into one.
#pragma once

#include <QString>
#include <QStringList>

class ExtractFolder {
public:
    ExtractFolder() = delete;

    // The archive's file name less its extension; a compressed tar loses its ".tar" too
    // (a.tar.gz and a.tgz both give "a"), a zipped application its ".app" (Foo.app.zip gives
    // "Foo"). A leading dot starts no extension.
    static QString nameOf(const QString& archive);
    // The folder named after the archive in `folder`, or the first free name after it by the
    // numbering compress-here uses; the paths in `chosen`, picked for other archives of the same
    // request and not made yet, count as taken.
    static QString freePathIn(const QString& folder, const QString& archive,
                              const QStringList& chosen = {});
};
