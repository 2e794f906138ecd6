#include "CliReport.h"

#include <cstdio>

#include "FailureText.h"
#include "KFailureDiagnosis.h"

namespace {

void PrintError(const QString& text) {
    std::fprintf(stderr, "qorvex-cli: %s\n", text.toUtf8().constData());
}

} // namespace

void CliReport::entryFailures(const std::vector<CliFailure>& failures) {
    for (const CliFailure& failure : failures)
        PrintError(tr("%1：“%2”：%3")
                       .arg(failure.archive, failure.entry, FailureText::cause(failure.cause)));
}

bool CliReport::archiveProblems(const std::vector<CliProblem>& problems) {
    bool error = false;
    for (const CliProblem& problem : problems) {
        const QString text = FailureText::problem(problem.problem);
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

void CliReport::notAnArchiveFile(const QString& path) {
    PrintError(tr("%1：是文件夹，不是压缩包").arg(path));
}
