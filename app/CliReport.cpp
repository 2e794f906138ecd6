/*
 * Turns what a job reported into one line per message, in the interface language. Every message
 * here goes to stderr with the "qorvex-cli: " prefix, except testPassed, which writes to stdout.
 * The texts of causes and problems come from FailureText. The two prompts are returned rather than
 * printed, so whoever asks the question writes them.
 */
#include "CliReport.h"

#include <cstdio>

#include "FailureText.h"
#include "KFailureDiagnosis.h"

namespace {

// The text is encoded as UTF-8 before printing, and each call ends its own line.
void PrintError(const QString& text) {
    std::fprintf(stderr, "qorvex-cli: %s\n", text.toUtf8().constData());
}

} // namespace

void CliReport::entryFailures(const std::vector<CliFailure>& failures) {
    for (const CliFailure& failure : failures)
        PrintError(tr("%1：“%2”：%3")
                       .arg(failure.archive, failure.entry, FailureText::cause(failure.cause)));
}

void CliReport::skippedSources(const std::vector<CliFailure>& skipped) {
    for (const CliFailure& source : skipped)
        PrintError(tr("%1：警告：无法读取“%2”，已跳过：%3")
                       .arg(source.archive, source.entry, FailureText::cause(source.cause)));
}

// Every problem is printed, not only the first. The result turns true once any problem may lose
// data: two warnings and one such problem give true.
bool CliReport::archiveProblems(const std::vector<CliProblem>& problems) {
    bool error = false;
    for (const CliProblem& problem : problems) {
        const QString text = FailureText::problem(problem.problem);
        // MayLoseData alone decides whether the line says error or warning.
        if (KFailureDiagnosis::MayLoseData(problem.problem)) {
            error = true;
            PrintError(tr("%1：错误：%2").arg(problem.archive, text));
        } else {
            PrintError(tr("%1：警告：%2").arg(problem.archive, text));
        }
    }
    return error;
}

void CliReport::testPassed(const QString& archive) {
    std::printf("%s\n", tr("%1：正常").arg(archive).toUtf8().constData());
}

void CliReport::testFailed(const CliFailure& failure) {
    PrintError(tr("%1：测试未通过：%2").arg(failure.archive, FailureText::cause(failure.cause)));
}

void CliReport::extractionFailed(const CliFailure& failure) {
    PrintError(tr("%1：解压缩失败：%2").arg(failure.archive, FailureText::cause(failure.cause)));
}

void CliReport::compressionFailed(const CliFailure& failure) {
    const QString cause = FailureText::cause(failure.cause);
    // The archive itself as the file that failed says nothing more.
    if (failure.entry.isEmpty() || failure.entry == failure.archive)
        PrintError(tr("%1：压缩失败：%2").arg(failure.archive, cause));
    else
        PrintError(tr("%1：压缩失败：“%2”：%3").arg(failure.archive, failure.entry, cause));
}

void CliReport::notAnArchiveFile(const QString& path) {
    PrintError(tr("%1：是文件夹，不是压缩包").arg(path));
}

void CliReport::missingEntry(const QString& archive, const QString& entry) {
    PrintError(tr("%1：没有“%2”这一项，什么也没有解压").arg(archive, entry));
}

void CliReport::emptyPasswordFile(const QString& path) {
    PrintError(tr("%1：第一行是空的，不接受空密码").arg(path));
}

void CliReport::passwordNeeded(const QString& archive) {
    PrintError(tr("%1：需要密码，但没有终端可以询问；请用 --password-file 提供").arg(archive));
}

// Reuses the shared WrongPassword cause text, so this reads like any other failure of an archive.
void CliReport::wrongPassword(const QString& archive) {
    PrintError(tr("%1：%2").arg(archive, FailureText::cause(KFailureCause::WrongPassword)));
}

// Carries no newline and no prefix, so the answer is typed on the same line as the question.
QString CliReport::passwordPrompt(const QString& archive) {
    return tr("“%1”的密码：").arg(archive);
}

QString CliReport::wrongPasswordPrompt(const QString& archive) {
    return tr("密码错误，请重新输入“%1”的密码：").arg(archive);
}
