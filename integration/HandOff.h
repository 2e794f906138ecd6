// What a file-manager action hands to qorvex: the two entries of the hand-off list
// (HandOffContract).
#pragma once

#include <QString>
#include <QStringList>

#include "FileManagerAction.h"

class HandOff {
public:
    HandOff(FileManagerAction action, const QStringList& files);

    const QString& outPath() const { return m_outPath; }
    const QStringList& files() const { return m_files; }

    // The archive "Add to «name».zip" writes: named after the one selected item less its last
    // extension, or after the folder that holds several; beside the first item.
    static QString zipPathFor(const QStringList& files);

    // Replaces the hand-off list in the shared container; false when it cannot be written.
    bool write() const;

private:
    QString m_outPath;
    QStringList m_files;
};
