/*
 * Builds the translated refusal messages, each naming the path.
 */
#include "AccessRefusal.h"

#include <QFileInfo>

QString AccessRefusal::cannotWrite(const QString& folder) {
    return tr("无法写入文件夹“%1”").arg(folder);
}

QString AccessRefusal::cannotRead(const QString& path) {
    // Only an existing folder is called a folder; any other path, even one missing, is called a
    // file.
    return QFileInfo(path).isDir() ? tr("无法读取文件夹“%1”").arg(path)
                                   : tr("无法读取文件“%1”").arg(path);
}
