// Diagnostic lines of the engine bridge. They go to a sink the application chooses (the Qt log
// in the programs); without one they are dropped, so a terminal tool stays quiet. Passwords and
// tokens are never logged.
#pragma once

#include <functional>
#include <string>

using KLogSink = std::function<void(const std::string& line)>;

void KSetLogSink(KLogSink sink);
void KLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
