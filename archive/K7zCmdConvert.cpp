/*
 * Writes names to a new private temporary file, one UTF-8 name per line, and unlinks that file
 * when the converter is destroyed. The path stored in m_strListFile is therefore valid only while
 * the converter lives.
 */
#include "K7zCmdConvert.h"

#include <cstdlib>
#include <unistd.h>

#include "KStringConvert.h"

K7zCmdConvert::~K7zCmdConvert() {
    // This is set only once mkstemp has created the file, so a partly written file is removed too.
    if (!m_strListFile.empty())
        ::unlink(m_strListFile.c_str());
}

bool K7zCmdConvert::WriteListFile(const std::wstring* names, unsigned count) {
    std::string content;
    for (unsigned i = 0; i < count; ++i) {
        // A line break inside a name would split it into two names.
        if (names[i].find_first_of(L"\r\n") != std::wstring::npos)
            return false;
        content += KToUtf8(names[i]);
        content += '\n';
    }
    const char* tmp = std::getenv("TMPDIR");
    // mkstemp replaces the trailing XXXXXX in place, which is why the path is a writable string. A
    // missing or empty TMPDIR falls back to /tmp.
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qorvex-list-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return false;
    m_strListFile = path;
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // A zero or failed write ends the loop early, and the short count then makes the call
        // return false.
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    return written == content.size();
}
