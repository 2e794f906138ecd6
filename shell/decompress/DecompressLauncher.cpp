#include "DecompressLauncher.h"

#include <QDir>
#include <QFileInfo>

#include "AccessRefusal.h"
#include "BaseWindowController.h"
#include "ProgressDialog.h"
#include "QorAlert.h"
#include "SandBoxHelper.h"

namespace {

ProgressDialog* extractionWindow(bool openFolder) {
    auto* dialog = BaseWindowController::initWithDialogName<ProgressDialog>();
    dialog->setDialogType(ProgressDialog::DialogType::Extraction, openFolder);
    return dialog;
}

} // namespace

QString DecompressLauncher::destinationOf(const QString& folder, const QString& archive) {
    return QDir(folder).filePath(QFileInfo(archive).completeBaseName());
}

bool DecompressLauncher::confirmAccess(const QString& folder, QWidget* owner) {
    if (SandBoxHelper::sharedInstance().isPermissionPath(folder, SandBoxHelper::Access::Write))
        return true;
    QorAlert::alertMessage(AccessRefusal::cannotWrite(folder), owner);
    return false;
}

void DecompressLauncher::extractEach(const QString& folder, const QStringList& archives,
                                     bool openFolder) {
    // The extractions run at the same time; the engine fails one that finds a folder it was about
    // to make made a moment earlier by another, so their common folder is made first.
    QDir().mkpath(folder);
    for (const QString& archive : archives)
        extractionWindow(openFolder)->StartDecompress(destinationOf(folder, archive), {archive});
}

void DecompressLauncher::extractEntries(const QString& destination, const QString& archive,
                                        const QStringList& entries, bool openFolder) {
    extractionWindow(openFolder)->StartDecompress(destination, {archive}, entries);
}
