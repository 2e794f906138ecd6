/*
 * Builds the texts a progress window shows for an operation that failed or was cancelled. It works
 * from the operation, the cause, the archive path and the failing entry. Only the archive's file
 * name is shown, and the wording of the cause comes from FailureText.
 */
#include "FailureMessage.h"

#include <QFileInfo>

#include "FailureText.h"

FailureMessage::FailureMessage(Operation operation, KFailureCause cause, QString archivePath,
                               QString entry)
    : m_operation(operation), m_cause(cause), m_archivePath(std::move(archivePath)),
      m_entry(std::move(entry)) {}

QString FailureMessage::text() const {
    QString text = tr("%1：“%2”").arg(heading(), QFileInfo(m_archivePath).fileName());
    text += u'\n' + causeText(m_cause);
    if (!m_entry.isEmpty())
        text += u'\n' + tr("出错的文件：%1").arg(m_entry);
    return text;
}

QString FailureMessage::causeLine() const {
    return tr("“%1”：%2").arg(QFileInfo(m_archivePath).fileName(), causeText(m_cause));
}

QString FailureMessage::heading() const {
    // For a cancel the first line names only the operation, for example "解压缩：“a.zip”".
    if (m_cause != KFailureCause::Cancelled)
        return bareText(m_operation);
    return m_operation == Operation::Compression ? tr("压缩") : tr("解压缩");
}

QString FailureMessage::bareText(Operation operation) {
    return operation == Operation::Compression ? tr("压缩失败") : tr("解压缩失败");
}

QString FailureMessage::causeText(KFailureCause cause) {
    return FailureText::cause(cause);
}
