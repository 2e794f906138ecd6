// What a progress window says when its operation did not end well: the operation and the
// archive's name on the first line ("解压缩失败：“a.zip”"), the cause on the next, and the entry
// that failed where the job named one.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "KFailureCause.h"

class FailureMessage {
    Q_DECLARE_TR_FUNCTIONS(FailureMessage)

public:
    enum class Operation { Compression, Extraction };

    FailureMessage(Operation operation, KFailureCause cause, QString archivePath, QString entry);

    QString text() const;
    // The archive's name and the cause on one line, for a report that lists the entries itself:
    // "“a.zip”：压缩包已损坏".
    QString causeLine() const;

    // The message of a failure the job did not explain: "压缩失败" or "解压缩失败".
    static QString bareText(Operation operation);
    static QString causeText(KFailureCause cause);

private:
    // A cancel is the user's choice, not a failure: its heading names only the operation.
    QString heading() const;

    Operation m_operation;
    KFailureCause m_cause;
    QString m_archivePath;
    QString m_entry;
};
