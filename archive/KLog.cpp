/*
 * Keeps one sink for the whole process behind a mutex. KLog formats into a fixed line and calls
 * the sink while it still holds the lock.
 */
#include "KLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex g_sinkLock;
KLogSink g_sink;

} // namespace

void KSetLogSink(KLogSink sink) {
    std::lock_guard<std::mutex> guard(g_sinkLock);
    g_sink = std::move(sink);
}

void KLog(const char* format, ...) {
    std::lock_guard<std::mutex> guard(g_sinkLock);
    if (!g_sink)
        return;
    // vsnprintf cuts a longer line at 1023 characters and always ends it with a null.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The sink runs under g_sinkLock, so it must not call KLog or KSetLogSink itself.
    g_sink(line);
}
