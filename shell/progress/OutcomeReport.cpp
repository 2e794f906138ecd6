/*
 * Collects three lists of lines during a job: archive problems, each kept once, and failed entries
 * and skipped sources, kept in arrival order with repeats. summary counts each list, and lines
 * joins them with the problems first.
 */
#include "OutcomeReport.h"

#include <QFileInfo>

#include "FailureText.h"

void OutcomeReport::addArchiveProblem(KArchiveProblem problem, const QString& archivePath) {
    const QString line =
        tr("压缩包“%1”：%2").arg(QFileInfo(archivePath).fileName(), FailureText::problem(problem));
    // The engine may meet the same problem at opening and again while reading.
    if (!m_problems.contains(line))
        m_problems << line;
}

void OutcomeReport::addEntryFailure(KFailureCause cause, const QString& entry) {
    // No check for repeats here: an entry that fails twice shows twice and counts twice in the
    // summary.
    m_entries << itemLine(entry, cause);
}

void OutcomeReport::addSkippedSource(KFailureCause cause, const QString& source) {
    m_skipped << itemLine(source, cause);
}

bool OutcomeReport::isEmpty() const {
    return m_problems.isEmpty() && m_entries.isEmpty() && m_skipped.isEmpty();
}

QString OutcomeReport::summary() const {
    QStringList parts;
    // An empty list adds no line, so a report with only skipped sources has a single line.
    if (!m_problems.isEmpty())
        parts << tr("压缩包有问题");
    if (!m_entries.isEmpty())
        parts << tr("出错的文件：%1 个").arg(m_entries.size());
    if (!m_skipped.isEmpty())
        parts << tr("无法读取、未放进压缩包的文件：%1 个").arg(m_skipped.size());
    return parts.join(u'\n');
}

QStringList OutcomeReport::lines() const {
    return m_problems + m_entries + m_skipped;
}

QString OutcomeReport::itemLine(const QString& name, KFailureCause cause) {
    return tr("%1：%2").arg(FailureText::cause(cause), name);
}
