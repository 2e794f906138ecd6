#include "ExtractFolder.h"

#include <QDir>
#include <QFileInfo>

#include "OCUtil.h"

namespace {

const QString kTar = QStringLiteral(".tar");

QString withoutLastExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? name : name.left(dot);
}

} // namespace

QString ExtractFolder::nameOf(const QString& archive) {
    const QString name = QFileInfo(archive).fileName();
    const QString base = withoutLastExtension(name);
    if (base != name && base.endsWith(kTar, Qt::CaseInsensitive) && base.size() > kTar.size())
        return base.left(base.size() - kTar.size());
    return base;
}

QString ExtractFolder::freePathIn(const QString& folder, const QString& archive,
                                  const QStringList& chosen) {
    return OCUtil::autoRenameFilePath(QDir(folder).filePath(nameOf(archive)), chosen,
                                      OCUtil::RenameAs::Folder);
}
