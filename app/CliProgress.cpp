/*
 * Acts as the delegate of the compress and extract fronts. It draws a progress bar, collects
 * outcomes, entry failures, skipped sources and archive problems under one mutex, and answers
 * password and overwrite questions from the command's options or the terminal. Each accessor
 * returns a copy under the lock, so the command reads stable results after WaitForJob. Drawing,
 * finish and prompts share CliTerminal's output lock, and m_lineOpen records a carriage-return
 * line not yet ended, so a prompt or finish first ends it with a newline.
 */
#include "CliProgress.h"

#include <cstdio>
#include <utility>

#include "CliReport.h"
#include "CliTerminal.h"

namespace {

constexpr int kBarWidth = 30;

QString Bar(double percent) {
    // Truncated: 50% gives 15 '#' followed by 15 '.', and 99% gives 29 '#'.
    const int filled = static_cast<int>(percent * kBarWidth / 100);
    return QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('.'));
}

} // namespace

CliProgress::CliProgress(std::optional<KOverwriteAnswer> overwriteAnswer,
                         std::optional<QString> password)
    : m_overwriteAnswer(overwriteAnswer), m_password(std::move(password)) {}

// The fronts post an archive's outcome right before the percent that closes it: that percent
// draws the archive's last line, as the outcome says it ended.
void CliProgress::NotifyProgress(double percent, const QString& speed, const QString& remain) {
    // Taking the outcome clears it, so only the first percent after an outcome closes the line.
    const std::optional<KOutcome> closing = takeClosingOutcome();
    if (closing && *closing != KOutcome::Succeeded) {
        // A failed or cancelled archive closes its line with an empty bar. plainStep is nullopt so
        // that plain output always prints this line.
        draw(0, tr("失败"), speed, remain, true, std::nullopt);
        return;
    }
    // The label is rounded to a whole number in width 3 (7.6 gives "  8%"), while plainStep
    // truncates to 7.
    draw(percent, QStringLiteral("%1%").arg(percent, 3, 'f', 0), speed, remain, closing.has_value(),
         static_cast<int>(percent));
}

void CliProgress::NotifyOutcome(const EJobOutcome& outcome) {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    m_outcomes.push_back(outcome);
    // Overwritten: if two outcomes arrive before a percent, only the later kind closes the line.
    m_closingOutcome = outcome.kind;
}

std::optional<KOutcome> CliProgress::takeClosingOutcome() {
    std::lock_guard<std::mutex> guard(m_outcomeLock);
    return std::exchange(m_closingOutcome, std::nullopt);
}

std::vector<EJobOutcome> CliProgress::outcomes() const {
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
    std::vector<CliFailure> failures;
    for (const EJobOutcome& outcome : m_outcomes) {
        // Only Failed and Cancelled outcomes count; every other kind is left out.
        if (outcome.kind == KOutcome::Failed || outcome.kind == KOutcome::Cancelled)
            failures.push_back({outcome.cause, outcome.archivePath, outcome.entry});
    }
    return failures;
}

void CliProgress::draw(double filled, const QString& state, const QString& speed,
                       const QString& remain, bool closesLine, std::optional<int> plainStep) {
    std::lock_guard<std::mutex> guard(CliTerminal::outputLock());
    // The speed and time texts are the progress window's, in the user's language.
    const QString line = QStringLiteral("[%1] %2  %3  %4").arg(Bar(filled), state, speed, remain);
    if (CliTerminal::stdoutIsTerminal()) {
        // \r returns to the start of the line and \033[K erases what is left of the old text, so
        // each draw replaces the previous one.
        std::printf("\r%s\033[K", line.toUtf8().constData());
        m_lineOpen = !closesLine;
        if (closesLine)
            std::putchar('\n');
    } else if (!plainStep || plainStep != m_lastPlainStep) {
        m_lastPlainStep = plainStep;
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

std::optional<QString> CliProgress::CryptoGetTextPassword(const QString& archivePath,
                                                          KPasswordTry attempt) {
    // The file password is offered on the first try only; a retry gets nullopt.
    if (m_password)
        return attempt == KPasswordTry::First ? m_password : std::nullopt;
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
    // The first try asks for the password; any later try uses the wrong-password prompt.
    const QString prompt = attempt == KPasswordTry::First
                               ? CliReport::passwordPrompt(archivePath)
                               : CliReport::wrongPasswordPrompt(archivePath);
    // A prompt that returns nothing becomes an empty string rather than nullopt.
    return CliTerminal::askSecret(prompt).value_or(QString());
}

KOverwriteAnswer CliProgress::AskOverwrite(const QString& existName, const QString&,
                                           quint64 existSize, const QString& newName,
                                           const QString&, quint64 newSize) {
    // The --overwrite answer covers every conflict without asking.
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
    // Asks again until the answer is r, a, s or k after trimming and lowercasing, so " A " counts
    // as a; end of input returns Cancel.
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
