/*
 * Builds the desktop notifications for a finished compression or extraction: each public builder
 * writes a summary and a body naming the archive, and withFolder adds the action that opens a
 * folder.
 */
#include "SuccessNotification.h"

#include <QDir>
#include <QFileInfo>

#include "SandBoxHelper.h"

platform::DesktopNotification SuccessNotification::compression(const QString& archivePath) {
    // The folder to open is the archive's own: for "/home/a/x.zip" the summary names "x.zip" and
    // the action opens "/home/a".
    const QFileInfo archive(archivePath);
    return withFolder(tr("压缩完成：“%1”").arg(archive.fileName()),
                      tr("压缩包已保存为 %1").arg(QDir::toNativeSeparators(archivePath)),
                      archive.path());
}

platform::DesktopNotification SuccessNotification::extraction(const QString& archivePath,
                                                              const QString& folder) {
    // Here the folder is the caller's, not derived from the archive path.
    return withFolder(tr("解压完成：“%1”").arg(QFileInfo(archivePath).fileName()),
                      tr("文件已解压到 %1").arg(QDir::toNativeSeparators(folder)), folder);
}

platform::DesktopNotification SuccessNotification::withFolder(const QString& summary,
                                                              const QString& body,
                                                              const QString& folder) {
    // The folder is opened as the end of an operation opens it, with the same access check.
    return {summary, body, tr("打开文件夹"),
            [folder] { SandBoxHelper::sharedInstance().openDirectory(folder); }};
}
