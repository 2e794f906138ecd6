/*
 * Static steps shared by the options dialog and the compression page. A proposed path is composed
 * and made unique. A typed path is checked folder first, then extension, then format, and its
 * verdict maps to the message the user sees. start runs the write access check, then the question
 * about an existing archive, then the progress window, and stops at the first step that refuses.
 * The progress window gets settings in which the preset choices override the pop-ups' level and
 * volume.
 */
#include "CompressOptions.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include "AccessRefusal.h"
#include "BaseWindowController.h"
#include "ECompressArchive.h"
#include "ExistingArchiveQuestion.h"
#include "FolderPath.h"
#include "OCUtil.h"
#include "ProgressDialog.h"
#include "QorAlert.h"
#include "SandBoxHelper.h"

namespace {

Q_LOGGING_CATEGORY(lcCompressOptions, "qorvex.shell.compress")

} // namespace

// Minimum takes row 1 of the format list; fast and custom take row 0.
int CompressOptions::presetFormatIndex(Choice choice) {
    return choice == Choice::Minimum ? 1 : 0;
}

QStringList CompressOptions::formatsFor(bool oneFile) {
    return OCUtil::compressFormat(oneFile);
}

QString CompressOptions::archivePath(const QString& folder, const QString& name,
                                     const QString& format) {
    // For example, folder "/data", name "report" and format "zip" give "/data/report.zip" before
    // it is made unique.
    return OCUtil::autoRenameFilePath(QStringLiteral("%1/%2.%3").arg(folder, name, format));
}

CompressOptions::TypedPath CompressOptions::checkTypedPath(const QString& text,
                                                           const QStringList& formats) {
    // The verdict starts as WrongFolder, and the name stays empty on either early return.
    TypedPath typed;
    typed.folder = platform::FolderPath::parentOf(text);
    const QFileInfo last(text);
    // The checks run in order, so a bad folder is reported even when the extension is also
    // missing.
    if (!OCUtil::isValidPath(typed.folder)) {
        typed.verdict = Verdict::WrongFolder;
        return typed;
    }
    if (last.suffix().isEmpty()) {
        typed.verdict = Verdict::NoExtension;
        return typed;
    }
    // QFileInfo splits at the last dot: "/data/x.tar.gz" gives the name "x.tar" and the suffix
    // "gz". The match is case-sensitive, so "ZIP" is refused when only "zip" is offered.
    typed.name = last.completeBaseName();
    typed.verdict = formats.contains(last.suffix(), Qt::CaseSensitive) ? Verdict::Accepted
                                                                       : Verdict::UnsupportedFormat;
    return typed;
}

QString CompressOptions::refusalOf(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted:
        return QString();
    case Verdict::WrongFolder:
        return tr("请选择正确路径");
    case Verdict::NoExtension:
        return tr("请正确填写压缩包名");
    case Verdict::UnsupportedFormat:
        return tr("该压缩格式不支持");
    }
    // This line is reached only for a value outside the enumeration.
    return QString();
}

bool CompressOptions::start(const Start& start, QWidget* owner) {
    qCInfo(lcCompressOptions) << "checking access to the archive path" << start.archivePath;
    // Access is checked before any existing archive is asked about, so nobody is asked to replace
    // a file that could not be written. The alert names the archive's folder.
    if (!SandBoxHelper::sharedInstance().isPermissionPath(start.archivePath,
                                                          SandBoxHelper::Access::Write)) {
        QorAlert::alertMessage(
            AccessRefusal::cannotWrite(platform::FolderPath::parentOf(start.archivePath)), owner);
        return false;
    }
    // The decided start may carry a new path (keep both) or the replace flag.
    const std::optional<Start> decided = askAboutExisting(start, owner);
    if (!decided)
        return false;
    auto* dialog = BaseWindowController::initWithDialogName<ProgressDialog>();
    dialog->setDialogType(ProgressDialog::DialogType::Compression, true);
    // The progress window gets the decided path and files, with settingsOf applied so the preset
    // choices use their own level.
    dialog->StartCompresCustom(decided->archivePath, decided->files, settingsOf(*decided));
    return true;
}

std::optional<CompressOptions::Start> CompressOptions::askAboutExisting(Start start,
                                                                        QWidget* owner) {
    // With no file at the path, the start goes on unchanged.
    if (!QFileInfo::exists(start.archivePath))
        return start;
    switch (ExistingArchiveQuestion::ask(start.archivePath, owner)) {
    case ExistingArchiveQuestion::Answer::Replace:
        qCInfo(lcCompressOptions) << "the new archive replaces" << start.archivePath;
        start.settings.existing = CompressSettings::Existing::Replace;
        return start;
    case ExistingArchiveQuestion::Answer::KeepBoth:
        // The existing archive stays, and the new one takes a unique path beside it.
        start.archivePath = OCUtil::autoRenameFilePath(start.archivePath);
        qCInfo(lcCompressOptions) << "the new archive is kept beside as" << start.archivePath;
        return start;
    case ExistingArchiveQuestion::Answer::Cancel:
        return std::nullopt;
    }
    return std::nullopt;
}

CompressSettings CompressOptions::settingsOf(const Start& start) {
    CompressSettings settings = start.settings;
    // For fast and minimum, the level is the archive library's own constant and the volume size is
    // dropped, whatever the pop-ups said. The password and the name setting carry over for every
    // choice, and custom keeps all of the pop-ups' values.
    if (start.choice != Choice::Custom) {
        settings.level = start.choice == Choice::Faster ? ECompressArchive::kFasterLevel
                                                        : ECompressArchive::kMinimumLevel;
        settings.volumeBytes = std::nullopt;
    }
    return settings;
}
