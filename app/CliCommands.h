// The commands of qorvex-cli that run jobs: a (compress), x (extract), t (test).
// Each returns the exit status: 0 success, 1 a failed archive, 2 bad usage, 130 Ctrl-C.
#pragma once

#include <QStringList>

class CliCommands {
public:
    static int compress(const QStringList& arguments);
    static int extract(const QStringList& arguments);
    static int test(const QStringList& arguments);
};
