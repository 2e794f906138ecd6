#include "CliProgress.h"

#include <cstdio>

#include "CliReport.h"
#include "CliTerminal.h"

namespace {

constexpr int kBarWidth = 30;

QString Bar(double percent) {
    const int filled = static_cast<int>(percent * kBarWidth / 100);
    return QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('.'));
}

} // namespace

CliProgress::CliProgress(std::optional<KOverwriteAnswer> overwriteAnswer,
                         std::optional<QString> password)
    : m_overwriteAnswer(overwriteAnswer), m_password(std::move(password)) {}

void CliProgress::NotifyProgress(double percent, const QString& speed, const QString& remain) {
    if (percent == 100.0 || percent < 0) {
        std::lock_guard<std::mutex> guard(m_outcomeLock);
        m_outcomes.push_back(percent == 100.0);
    }
    draw(percent, speed, remain);
}

std::vector<bool> CliProgress::outcomes() const {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    return m_outcomes;
}

void CliProgress::NotifyEntryFailure(KFailureCause cause, const QString& archivePath,
                                     const QString& entry) {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    m_entryFailures.push_back({cause, archivePath, entry});
}

void CliProgress::NotifySkippedSource(KFailureCause cause, const QString& archivePath,
                                      const QString& source) {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    m_skippedSources.push_back({cause, archivePath, source});
}

std::vector<CliFailure> CliProgress::skippedSources() const {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    return m_skippedSources;
}

void CliProgress::NotifyFailure(KFailureCause cause, const QString& archivePath,
                                const QString& entry) {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    m_archiveFailures.push_back({cause, archivePath, entry});
}

void CliProgress::NotifyArchiveProblem(KArchiveProblem problem, const QString& archivePath) {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    m_archiveProblems.push_back({problem, archivePath});
}

std::vector<CliProblem> CliProgress::archiveProblems() const {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    return m_archiveProblems;
}

std::vector<CliFailure> CliProgress::entryFailures() const {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    return m_entryFailures;
}

std::vector<CliFailure> CliProgress::archiveFailures() const {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    return m_archiveFailures;
}

void CliProgress::draw(double percent, const QString& speed, const QString& remain) {
    std::lock_guard<std::mutex> guard(CliTerminal::outputLock());
    const QString state = percent < 0 ? tr("失败") : QStringLiteral("%1%").arg(percent, 3, 'f', 0);
    const double shown = percent < 0 ? 0 : percent;
    // The speed and time texts are the progress window's, in the user's language.
    const QString line = QStringLiteral("[%1] %2  %3  %4").arg(Bar(shown), state, speed, remain);
    if (CliTerminal::stdoutIsTerminal()) {
        std::printf("\r%s\033[K", line.toUtf8().constData());
        m_lineOpen = percent >= 0 && percent < 100;
        if (!m_lineOpen)
            std::putchar('\n');
    } else if (static_cast<int>(percent) != m_lastPlainPercent) {
        m_lastPlainPercent = static_cast<int>(percent);
        std::printf("%s\n", line.toUtf8().constData());
    }
    std::fflush(stdout);
}

void CliProgress::finish() {
    std::lock_guard<std::mutex> guard(CliTerminal::outputLock());
    if (m_lineOpen)
        std::putchar('\n');
    m_lineOpen = false;
    std::fflush(stdout);
}

std::optional<QString> CliProgress::CryptoGetTextPassword(const QString& archivePath) {
    if (m_password)
        return *m_password;
    // Without a terminal to ask on, the archive is given up: the empty password would only fail
    // later with a less helpful message.
    if (!CliTerminal::isInteractive()) {
        m_passwordUnavailable = true;
        return std::nullopt;
    }
    std::lock_guard<std::mutex> guard(CliTerminal::outputLock());
    if (m_lineOpen)
        std::fputc('\n', stdout);
    m_lineOpen = false;
    return CliTerminal::askSecret(CliReport::passwordPrompt(archivePath)).value_or(QString());
}

KOverwriteAnswer CliProgress::AskOverwrite(const QString& existName, const QString&,
                                           quint64 existSize, const QString& newName,
                                           const QString&, quint64 newSize) {
    if (m_overwriteAnswer)
        return *m_overwriteAnswer;
    if (!CliTerminal::isInteractive())
        return KOverwriteAnswer::Skip;
    std::lock_guard<std::mutex> guard(CliTerminal::outputLock());
    if (m_lineOpen)
        std::fputc('\n', stdout);
    m_lineOpen = false;
    const QString prompt =
        QStringLiteral(
            "%1 (%2 bytes) exists; the archive has %3 (%4 bytes).\n"
            "[r] keep both (auto-rename)  [a] replace all  [s] skip all  [k] skip this one: ")
            .arg(existName)
            .arg(existSize)
            .arg(newName)
            .arg(newSize);
    for (;;) {
        const std::optional<QString> answer = CliTerminal::ask(prompt);
        if (!answer)
            return KOverwriteAnswer::Cancel;
        const QString key = answer->trimmed().toLower();
        if (key == "r")
            return KOverwriteAnswer::KeepBoth;
        if (key == "a")
            return KOverwriteAnswer::OverwriteAll;
        if (key == "s")
            return KOverwriteAnswer::SkipAll;
        if (key == "k")
            return KOverwriteAnswer::Skip;
    }
}
