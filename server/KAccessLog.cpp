/*
 * Appends one JSON object per request to a log file. Line builds the object from an Entry, the
 * current time and the notes kept for the calling thread. Write adds the newline and appends
 * everything in one write call. The notes are thread_local: BeginRequest must run on the serving
 * thread before the handler, and Write must run on that same thread afterwards. Otherwise the line
 * carries another request's operation or account.
 */
#include "KAccessLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "KJsonValue.h"

namespace {

// A route is whatever the client asked for: cut, and kept to printable ASCII, so that every
// line stays one valid JSON line.
constexpr size_t kMaxRoute = 200;

// operation is stored as a pointer, not copied, so it must point to text that outlives the line.
struct Note {
    const char* operation = nullptr;
    int64_t accountId = 0;
};

thread_local Note t_note;

// Cuts the text to 200 bytes and replaces control characters, DEL and every byte above 0x7E with
// '?', whether char is signed or not. So "a\tb" becomes "a?b" and every UTF-8 byte becomes '?'.
std::string PrintableRoute(const std::string& route) {
    std::string printable = route.substr(0, kMaxRoute);
    for (char& c : printable) {
        if (c < 0x20 || c > 0x7E)
            c = '?';
    }
    return printable;
}

// The milliseconds are the remainder after whole seconds. A time 1500 ms after the epoch gives
// "1970-01-01T00:00:01.500Z". gmtime_r fills a local struct, so threads do not share state.
std::string UtcTime(std::chrono::system_clock::time_point time) {
    const auto since = time.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis));
    return text;
}

// A completed handshake returns null, so its line has no tls_handshake member.
const char* HandshakeText(KAccessLog::Handshake handshake) {
    switch (handshake) {
    case KAccessLog::Handshake::kFailed:
        return "failed";
    case KAccessLog::Handshake::kTimedOut:
        return "timed out";
    case KAccessLog::Handshake::kCompleted:
        break;
    }
    return nullptr;
}

} // namespace

KAccessLog::~KAccessLog() {
    if (m_nFd >= 0)
        ::close(m_nFd);
}

// O_APPEND places every write at the current end. open's mode applies only when it creates the
// file, so fchmod narrows an existing file to 0600 as well.
bool KAccessLog::Open(const std::string& path, std::string& error) {
    m_nFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_nFd < 0 || ::fchmod(m_nFd, 0600) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// An unopened log makes Write do nothing.
void KAccessLog::Write(const Entry& entry) const {
    if (m_nFd < 0)
        return;
    const std::string line = Line(entry, std::chrono::system_clock::now()) + "\n";
    // A failed log line must not fail the request it describes.
    [[maybe_unused]] const ssize_t written = ::write(m_nFd, line.data(), line.size());
}

void KAccessLog::BeginRequest() {
    t_note = Note{};
}

void KAccessLog::NoteOperation(const char* operation) {
    t_note.operation = operation;
}

void KAccessLog::NoteAccount(int64_t accountId) {
    t_note.accountId = accountId;
}

// The duration is turned from microseconds into milliseconds with three decimals: 1234 µs gives
// "1.234". The client and the route both pass through PrintableRoute before quoting. An account id
// of 0 counts as nothing noted, so the account member is left out.
std::string KAccessLog::Line(const Entry& entry, std::chrono::system_clock::time_point time) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.3f",
                  static_cast<double>(entry.duration.count()) / 1000.0);
    std::string line = "{\"time\":\"" + UtcTime(time) +
                       "\",\"client\":" + KJsonValue::Quote(PrintableRoute(entry.client)) +
                       ",\"route\":" + KJsonValue::Quote(PrintableRoute(entry.route)) +
                       ",\"status\":" + std::to_string(entry.status) +
                       ",\"bytes_in\":" + std::to_string(entry.bytesIn) +
                       ",\"bytes_out\":" + std::to_string(entry.bytesOut) + ",\"ms\":" + duration;
    if (const char* handshake = HandshakeText(entry.handshake))
        line += ",\"tls_handshake\":" + KJsonValue::Quote(handshake);
    if (t_note.operation)
        line += ",\"operation\":" + KJsonValue::Quote(t_note.operation);
    if (t_note.accountId != 0)
        line += ",\"account\":" + std::to_string(t_note.accountId);
    return line + "}";
}
