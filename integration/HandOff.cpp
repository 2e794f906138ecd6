/*
 * Builds the hand-off record for an action, made of its output location and its selected files. It
 * writes the record as a property list under the contract's keys, to the path
 * OCUtil::handOffFilePath gives.
 */
#include "HandOff.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include "HandOffContract.h"
#include "OCUtil.h"
#include "PropertyList.h"

namespace {

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

// AddToZip outputs to the zip that zipPathFor names. Every other action uses the first file's
// folder, or an empty path when there are no files.
HandOff::HandOff(FileManagerAction action, const QStringList& files)
    : m_outPath(action == FileManagerAction::AddToZip ? zipPathFor(files)
                : files.isEmpty()                     ? QString()
                                                      : folderOf(files.constFirst())),
      m_files(files) {}

QString HandOff::zipPathFor(const QStringList& files) {
    if (files.isEmpty())
        return {};
    const QFileInfo first(files.constFirst());
    QString name;
    // E.g. "/h/report.tar.gz" alone gives "/h/report.tar.zip", since completeBaseName drops only
    // the last suffix. Several files in "/h/docs" give "/h/docs/docs.zip", and several at the root
    // give "/archive.zip".
    if (files.size() == 1)
        name = first.isDir() ? first.fileName() : first.completeBaseName();
    else
        name = QFileInfo(first.absolutePath()).fileName();
    // ".profile" has no base, and the root folder no name.
    if (name.isEmpty())
        name = files.size() == 1 ? first.fileName() : QStringLiteral("archive");
    return QDir(first.absolutePath()).filePath(name + QStringLiteral(".zip"));
}

bool HandOff::write() const {
    return platform::PropertyList::write(OCUtil::handOffFilePath(),
                                         QVariantMap{{HandOffContract::kOutPathKey, m_outPath},
                                                     {HandOffContract::kFilesKey, m_files}});
}
