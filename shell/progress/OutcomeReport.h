// What a progress window gathers while its operation runs, to show when it ends: the problems of
// the archive as a whole, each entry that failed and why, and each source a compression left out.
// A job that goes on past a bad entry would otherwise end with one line, or with "done".
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "KArchiveProblem.h"
#include "KFailureCause.h"

class OutcomeReport {
    Q_DECLARE_TR_FUNCTIONS(OutcomeReport)

public:
    void addArchiveProblem(KArchiveProblem problem, const QString& archivePath);
    void addEntryFailure(KFailureCause cause, const QString& entry);
    void addSkippedSource(KFailureCause cause, const QString& source);

    bool isEmpty() const;
    qsizetype entryFailureCount() const { return m_entries.size(); }
    qsizetype skippedSourceCount() const { return m_skipped.size(); }

    // What there is to see, with the counts, one line each: "出错的文件：3 个".
    QString summary() const;
    // One line per item, the archive's problems first, then the entries and sources in the order
    // the job met them.
    QStringList lines() const;

private:
    // The cause first: a list too narrow for the line shortens its middle, which keeps both the
    // cause and the end of the name, where names that share a folder differ.
    static QString itemLine(const QString& name, KFailureCause cause);

    QStringList m_problems;
    QStringList m_entries;
    QStringList m_skipped;
};
