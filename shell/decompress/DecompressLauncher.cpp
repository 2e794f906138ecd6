#include "DecompressLauncher.h"

#include <QDir>

#include "AccessRefusal.h"
#include "BaseWindowController.h"
#include "ExtractFolder.h"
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
    // Each archive's own folder is left for its job to make, which takes it away again when the
    // extraction fails with nothing in it; until then the names picked here are kept apart by
    // hand, so that 加密.7z and 加密.zip cannot both pick 加密.
    QStringList chosen;
    for (const QString& archive : archives) {
        chosen << ExtractFolder::freePathIn(folder, archive, chosen);
        extractionWindow(openFolder)->StartDecompressIntoItsFolder(chosen.constLast(), archive);
    }
}

void DecompressLauncher::extractEntries(const QString& destination, const QString& archive,
                                        const QStringList& entries, bool openFolder) {
    extractionWindow(openFolder)->StartDecompress(destination, {archive}, entries);
}
