// The terminal side of qorvex-cli: questions with and without echo, Ctrl-C, and one lock for
// everything written to the terminal so a question never mixes with the progress line.
#pragma once

#include <QString>
#include <functional>
#include <mutex>
#include <optional>

class CliTerminal {
public:
    static bool isInteractive();
    static bool stdoutIsTerminal();
    // The answer line, or nothing when input ended or Ctrl-C came.
    static std::optional<QString> ask(const QString& prompt);
    // The same without echo, for passwords.
    static std::optional<QString> askSecret(const QString& prompt);

    // Ctrl-C sets a flag instead of killing the program, so a running job can be stopped and
    // its partial output removed before the program ends.
    static void catchInterrupt();
    static bool interrupted();
    // Runs the action on a thread of its own as soon as Ctrl-C comes (at once when it came
    // already), until another action or none is set; setting waits for a running action to end.
    static void onInterrupt(std::function<void()> action);

    static std::mutex& outputLock();
};
