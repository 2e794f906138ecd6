// The words for why an archive job failed and for what is wrong with an archive as a whole,
// shared by the progress window and qorvex-cli: the one place that words a KFailureCause or a
// KArchiveProblem.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "KArchiveProblem.h"
#include "KFailureCause.h"

class FailureText {
    Q_DECLARE_TR_FUNCTIONS(FailureText)

public:
    FailureText() = delete;

    static QString cause(KFailureCause cause);
    static QString problem(KArchiveProblem problem);
};
