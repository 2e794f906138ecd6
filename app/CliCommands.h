// The commands of qorvex-cli: a (compress), x (extract), t (test), l (list), i (formats).
// Each returns the exit status: 0 success, 1 a failed archive, 2 bad usage, 130 Ctrl-C.
#pragma once

#include <QStringList>

class CliCommands {
public:
    static int compress(const QStringList& arguments);
    static int extract(const QStringList& arguments);
    static int test(const QStringList& arguments);
    static int list(const QStringList& arguments);
    static int formats(const QStringList& arguments);
};
