/*
 * Lists one archive on the calling thread: ListArchive clears the last listing, then the engine
 * calls back through ListCallBackInterface into ListItem, ArchiveProblem, CheckFile and
 * OpenPassword, which fill the front's files, problems and password flag.
 */
#include "EListArchive.h"

#include <QLoggingCategory>

#include "KArchive.h"
#include "KStringConvert.h"
#include "ListCallBackInterface.h"

namespace {
Q_LOGGING_CATEGORY(lcList, "qorvex.fronts.list", QtWarningMsg)
}

void EListArchive::ListArchive(const QString& path) {
    // The callback takes shared_from_this, so this needs a front owned by a shared_ptr.
    ListCallBackInterface callback(shared_from_this());
    m_files.clear();
    m_problems.clear();
    m_passwordAsked = false;
    const std::wstring archivePath = KFromUtf8(path.toStdString());
    KArchive archive;
    archive.List(archivePath.c_str(), &callback);
}

int EListArchive::ListItem(const QString& path, bool isDir, quint64 size, quint64 packSize,
                           const QString& time) {
    // The runner gives the unpacked size in both fields.
    Q_UNUSED(size);
    QorFileDataPtr entry = QorFileData::initVirtualFileWithPath(path, isDir, packSize, time);
    // An empty time means the entry had no date, so the record's dates are cleared.
    if (time.isEmpty())
        entry->clearDates();
    m_files.append(std::move(entry));
    return 0;
}

int EListArchive::CheckFile(const QString& path, qint32 errorCode, const QString& message) {
    qCInfo(lcList) << "test of" << path << "ended with code" << errorCode << message;
    return 0;
}

void EListArchive::ArchiveProblem(KArchiveProblem problem) {
    m_problems.append(problem);
}

std::optional<QString> EListArchive::OpenPassword() {
    m_passwordAsked = true;
    // Without a question the empty password is returned, and the listing still counts as having
    // asked.
    return m_passwordQuestion ? m_passwordQuestion() : QString();
}
