/*
 * Maps each menu item to its helper command word, its switch key in the shared settings, its
 * hand-off request URL and its translatable labels. Each mapping is an exhaustive switch.
 * fromCommandName inverts commandName by scanning all(). offeredFor filters all() by appliesTo and
 * the item's switch, keeping menu order.
 */
#include "FileManagerAction.h"

#include <QFileInfo>
#include <algorithm>

#include "HandOff.h"
#include "HandOffContract.h"
#include "OCUtil.h"

QList<FileManagerAction> FileManagerActions::all() {
    return {FileManagerAction::OpenWithQorvex, FileManagerAction::ExtractTo,
            FileManagerAction::ExtractHere, FileManagerAction::AddToArchive,
            FileManagerAction::AddToZip};
}

QString FileManagerActions::commandName(FileManagerAction action) {
    switch (action) {
    case FileManagerAction::OpenWithQorvex:
        return QStringLiteral("open");
    case FileManagerAction::ExtractTo:
        return QStringLiteral("extract-to");
    case FileManagerAction::ExtractHere:
        return QStringLiteral("extract-here");
    case FileManagerAction::AddToArchive:
        return QStringLiteral("compress-to");
    case FileManagerAction::AddToZip:
        return QStringLiteral("compress-here");
    }
    // Every enumerator returns inside the switch, so control comes here only for a value outside
    // the enum.
    Q_UNREACHABLE();
}

// The comparison is exact, so an unknown word, or one that differs only in case, gives nullopt.
std::optional<FileManagerAction> FileManagerActions::fromCommandName(const QString& name) {
    for (FileManagerAction action : all())
        if (commandName(action) == name)
            return action;
    return std::nullopt;
}

QString FileManagerActions::settingKey(FileManagerAction action) {
    switch (action) {
    case FileManagerAction::OpenWithQorvex:
        return QStringLiteral("Open with Qorvex");
    case FileManagerAction::ExtractTo:
        return QStringLiteral("Extract to...");
    case FileManagerAction::ExtractHere:
        return QStringLiteral("Extract to current folder");
    case FileManagerAction::AddToArchive:
        return QStringLiteral("Add to archive...");
    case FileManagerAction::AddToZip:
        return QStringLiteral("Add to file name");
    }
    Q_UNREACHABLE();
}

// The two extract items share the decompress scheme and the two compress items share the compress
// scheme; the flag is true only for ExtractHere and AddToZip.
QString FileManagerActions::requestUrl(FileManagerAction action) {
    switch (action) {
    case FileManagerAction::OpenWithQorvex:
        return HandOffContract::requestUrl(HandOffContract::kPreviewScheme, false);
    case FileManagerAction::ExtractTo:
        return HandOffContract::requestUrl(HandOffContract::kDecompressScheme, false);
    case FileManagerAction::ExtractHere:
        return HandOffContract::requestUrl(HandOffContract::kDecompressScheme, true);
    case FileManagerAction::AddToArchive:
        return HandOffContract::requestUrl(HandOffContract::kCompressScheme, false);
    case FileManagerAction::AddToZip:
        return HandOffContract::requestUrl(HandOffContract::kCompressScheme, true);
    }
    Q_UNREACHABLE();
}

bool FileManagerActions::extracts(FileManagerAction action) {
    return action == FileManagerAction::ExtractTo || action == FileManagerAction::ExtractHere;
}

QString FileManagerActions::label(FileManagerAction action, const QStringList& paths) {
    // E.g. the single path "/home/u/report.pdf" puts "report.zip" in the label; with no paths, or
    // for any other item, the generic text is returned.
    if (action == FileManagerAction::AddToZip && !paths.isEmpty())
        return tr("添加到“%1”").arg(QFileInfo(HandOff::zipPathFor(paths)).fileName());
    return genericLabel(action);
}

QString FileManagerActions::genericLabel(FileManagerAction action) {
    switch (action) {
    case FileManagerAction::OpenWithQorvex:
        return tr("用 Qorvex 打开");
    case FileManagerAction::ExtractTo:
        return tr("解压到...");
    case FileManagerAction::ExtractHere:
        return tr("解压到当前文件夹");
    case FileManagerAction::AddToArchive:
        return tr("添加到压缩文件...");
    case FileManagerAction::AddToZip:
        return tr("添加到同名 zip 压缩文件");
    }
    Q_UNREACHABLE();
}

bool FileManagerActions::appliesTo(FileManagerAction action, const QStringList& paths) {
    // An empty selection applies to no item.
    if (paths.isEmpty())
        return false;
    // Extract items need every path to be a non-folder that OCUtil::isCompressFiles accepts: for
    // "a.zip" plus a folder, ExtractTo is refused while AddToArchive still applies.
    return !extracts(action) || std::all_of(paths.begin(), paths.end(), [](const QString& path) {
        return !QFileInfo(path).isDir() && OCUtil::isCompressFiles(path);
    });
}

QList<FileManagerAction> FileManagerActions::offeredFor(const QStringList& paths) {
    QList<FileManagerAction> offered;
    // appliesTo is checked first, so the shared settings are read only for items that apply to the
    // selection.
    for (FileManagerAction action : all())
        if (appliesTo(action, paths) && OCUtil::loadDataFromSharePlistWithKey(settingKey(action)))
            offered << action;
    return offered;
}
