// The words for why an archive job failed, shared by the progress window and qorvex-cli: the
// one place that words a KFailureCause.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "KFailureCause.h"

class FailureText {
    Q_DECLARE_TR_FUNCTIONS(FailureText)

public:
    FailureText() = delete;

    static QString cause(KFailureCause cause);
};
