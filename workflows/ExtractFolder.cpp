/*
 * Derives a folder name from an archive's file name by removing one extension, then a trailing
 * ".tar" or ".app". It asks OCUtil::autoRenameFilePath for a free path of that name, numbered as a
 * folder.
 */
#include "ExtractFolder.h"

#include <QDir>
#include <QFileInfo>

#include "OCUtil.h"

namespace {

const QString kTar = QStringLiteral(".tar");
const QString kApp = QStringLiteral(".app");

QString withoutLastExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at index 0 or no dot at all keeps the name whole, so ".bashrc" stays ".bashrc".
    return dot <= 0 ? name : name.left(dot);
}

} // namespace

QString ExtractFolder::nameOf(const QString& archive) {
    const QString name = QFileInfo(archive).fileName();
    const QString base = withoutLastExtension(name);
    if (base == name)
        return base;
    // Tried only after one extension is gone: "a.tar.gz" gives "a.tar" and then "a". ".tar"
    // matches in any case, ".app" only in exact case. The size test keeps a base that is just
    // ".tar" as it is.
    if (base.endsWith(kTar, Qt::CaseInsensitive) && base.size() > kTar.size())
        return base.left(base.size() - kTar.size());
    // The progress window takes ".app" off its destination; the free name must be the one it
    // writes into.
    if (base.endsWith(kApp) && base.size() > kApp.size())
        return base.left(base.size() - kApp.size());
    return base;
}

QString ExtractFolder::freePathIn(const QString& folder, const QString& archive,
                                  const QStringList& chosen) {
    return OCUtil::autoRenameFilePath(QDir(folder).filePath(nameOf(archive)), chosen,
                                      OCUtil::RenameAs::Folder);
}
