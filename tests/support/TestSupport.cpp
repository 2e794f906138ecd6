/*
 * Builds the files and processes that engine tests work on: self-removing temporary folders, a
 * size-limited tmpfs and whole files written and read at once. It also assembles archives byte by
 * byte (tar, stored zip, .Z by LZW) and makes copies spoilt in one known place, including RAR 4
 * name edits with a repaired checksum. Text is converted with iconv, and uuencoded libarchive
 * fixtures are decoded to disk. Every child program goes through RunChild, which forks, ties the
 * child to the test with DieWithParent, points its standard streams at files and reports the exit
 * status.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <map>
#include <random>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace qorvex::test {

TempDir::TempDir(const fs::path& parent) {
    std::string pattern = (parent / "qorvex-test-XXXXXX").string();
    // mkdtemp replaces the six X in place with a unique suffix and creates the folder. Failure
    // throws with the system's reason.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder in " + parent.string() + ": " +
                                 std::strerror(errno));
    m_path = pattern;
}

TempDir::~TempDir() {
    // Errors are swallowed so the destructor never throws, even when the folder is already gone.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

TinyDisk::TinyDisk(size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    // m_dir is built before this body runs, so the mount point exists. Without root the mount
    // fails and the folder stays an ordinary one. For example, 65536 bytes gives "size=65536".
    m_bMounted = ::mount("tmpfs", m_dir.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TinyDisk::~TinyDisk() {
    // A lazy unmount detaches even while files on it are open. m_dir then removes the mount point
    // after this body.
    if (m_bMounted)
        ::umount2(m_dir.Path().c_str(), MNT_DETACH);
}

void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string ReadFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

namespace {

// Where a child's standard streams go; an empty path leaves the stream as the test has it.
struct ChildStreams {
    fs::path in;
    fs::path out;
    fs::path err;
};

void Reopen(const fs::path& path, const char* mode, FILE* stream) {
    if (!path.empty())
        std::freopen(path.c_str(), mode, stream);
}

// The child dies with the test; a program name without a slash is looked up on PATH. Returns its
// exit status, or 128 + the signal that ended it.
int RunChild(const std::string& program, const std::vector<std::string>& args,
             const fs::path& workingDir, const ChildStreams& streams,
             const std::function<void(pid_t)>& whileRunning) {
    // A child would print what this process has not flushed yet a second time.
    std::fflush(nullptr);
    // Taken before fork so the child can tell whether this process is still its parent.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        DieWithParent(parent);
        // 127 marks a child that never ran the program, whether the folder change or execvp
        // failed.
        if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        Reopen(streams.in, "r", stdin);
        Reopen(streams.out, "w", stdout);
        Reopen(streams.err, "w", stderr);
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    // Runs in the parent while the child may still be running, for example to send it a signal.
    if (whileRunning)
        whileRunning(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit returns its code. A child killed by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int Run7zz(const std::vector<std::string>& args, const fs::path& workingDir) {
    // Standard input stays the test's own. Output and errors go to /dev/null.
    return RunChild("7zz", args, workingDir, {{}, "/dev/null", "/dev/null"}, {});
}

namespace {

// Writes width − 1 zero-padded octal digits and leaves the field's last byte as the zero fill. For
// width 8 and 0644 the field becomes "0000644" and a NUL.
void PutOctal(std::string& header, size_t offset, size_t width, uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1),
                  static_cast<unsigned long long>(value));
    header.replace(offset, width - 1, text);
}

std::string TarHeader(const TarMember& member) {
    std::string header(512, '\0');
    // The name must fit in 100 bytes, because the mode written next at offset 100 would overwrite
    // anything longer.
    header.replace(0, member.name.size(), member.name);
    PutOctal(header, 100, 8, member.type == '5' ? 0755 : 0644);
    PutOctal(header, 108, 8, 0);
    PutOctal(header, 116, 8, 0);
    // Only regular files carry a size. Links and folders record 0, and MakeTar writes no data
    // after them.
    PutOctal(header, 124, 12, member.type == '0' ? member.content.size() : 0);
    PutOctal(header, 136, 12, 1700000000);
    header[156] = member.type;
    header.replace(157, member.linkTarget.size(), member.linkTarget);
    header.replace(257, 6, std::string("ustar\0", 6));
    header.replace(263, 2, "00");
    // The checksum is the sum of all 512 bytes, with its own field counted as eight spaces.
    header.replace(148, 8, "        ");
    unsigned sum = 0;
    for (unsigned char c : header)
        sum += c;
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "%06o", sum);
    // Six octal digits and a NUL overwrite seven bytes, so the eighth stays a space.
    header.replace(148, 7, std::string(checksum, 6) + '\0');
    return header;
}

} // namespace

std::string MakeTar(const std::vector<TarMember>& members) {
    std::string tar;
    for (const TarMember& member : members) {
        tar += TarHeader(member);
        if (member.type == '0') {
            tar += member.content;
            // Content is padded to a multiple of 512. For example, 700 bytes get 324 zero bytes,
            // and 512 bytes get none.
            tar.append((512 - member.content.size() % 512) % 512, '\0');
        }
    }
    // Two zero blocks end the archive.
    tar.append(1024, '\0');
    return tar;
}

namespace {

void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Little-endian, so Put32(out, 0x12345678) appends 78 56 34 12.
void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

std::string WithDamagedMember(std::string archive, const std::string& content) {
    const size_t at = archive.find(content);
    // Only the first place the content occurs is changed. Empty content throws, since it has no
    // middle.
    if (at == std::string::npos || content.empty())
        throw std::invalid_argument("the member is not stored in the archive");
    // For a 4-byte content found at offset 10, byte 12 is inverted.
    archive[at + content.size() / 2] = static_cast<char>(~archive[at + content.size() / 2]);
    return archive;
}

std::string WithBadTarHeader(std::string tar, const std::string& member) {
    // Headers are 512-byte blocks that start with the name; the checksum is at offset 148.
    for (size_t at = 0; at + 512 <= tar.size(); at += 512) {
        // The NUL after the name keeps "a" from matching the header of "ab".
        if (tar.compare(at, member.size() + 1, member + '\0') == 0) {
            // 9 is no octal digit, so the field cannot read as any checksum.
            tar.replace(at + 148, 8, "99999999");
            return tar;
        }
    }
    throw std::invalid_argument("no such member in the tar");
}

std::string CompressZ(const std::string& data) {
    constexpr unsigned kMaxBits = 16;
    std::string out = {'\x1F', '\x9D', static_cast<char>(0x80 | kMaxBits)};
    uint64_t bits = 0;
    unsigned bitCount = 0;
    unsigned width = 9;
    unsigned codesAtWidth = 0;
    uint32_t head = 257; // the next code the reader will define
    const auto emit = [&](uint32_t code) {
        // Codes enter the bit buffer least significant bit first, and each byte leaves as soon as
        // it is complete.
        bits |= static_cast<uint64_t>(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            out.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
        ++codesAtWidth;
    };
    const auto emitCode = [&](uint32_t code) {
        emit(code);
        if (head < (1u << kMaxBits))
            ++head;
        // The reader drops the rest of its group of eight codes when the width grows.
        if (head > (1u << width) && width < kMaxBits) {
            while (codesAtWidth % 8 != 0)
                emit(0);
            ++width;
            codesAtWidth = 0;
        }
    };
    // Maps a known string, given as its prefix code plus one more byte, to its code. Single bytes
    // are their own codes 0–255.
    std::map<std::pair<uint32_t, unsigned char>, uint32_t> dictionary;
    uint32_t next = 257;
    int32_t prefix = -1;
    for (const char ch : data) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (prefix < 0) {
            prefix = c;
            continue;
        }
        const auto found = dictionary.find({static_cast<uint32_t>(prefix), c});
        // While the string plus this byte is known, the string keeps growing.
        if (found != dictionary.end()) {
            prefix = static_cast<int32_t>(found->second);
            continue;
        }
        // Otherwise the longest known string is written, the new string gets the next code while
        // codes stay below 1 << 16, and the byte starts a new string.
        emitCode(static_cast<uint32_t>(prefix));
        if (next < (1u << kMaxBits))
            dictionary[{static_cast<uint32_t>(prefix), c}] = next++;
        prefix = c;
    }
    // Empty data writes only the three header bytes.
    if (prefix >= 0)
        emit(static_cast<uint32_t>(prefix));
    // A partial last byte is written with zero high bits. One input byte gives a 9-bit code: one
    // full byte plus one byte holding a single bit.
    if (bitCount > 0)
        out.push_back(static_cast<char>(bits & 0xFF));
    return out;
}

std::string Encoded(const std::string& charset, const std::string& utf8) {
    const iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("unknown charset " + charset);
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t converted = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A character the charset lacks, or input that is not valid UTF-8, makes iconv fail and this
    // throw.
    if (converted == static_cast<size_t>(-1))
        throw std::runtime_error(utf8 + " has no form in " + charset);
    // Cuts the buffer, reserved at four bytes per input byte, to what iconv filled.
    out.resize(out.size() - outLeft);
    return out;
}

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string zip;
    std::string central;
    for (const auto& [name, content] : members) {
        const uint32_t crc = static_cast<uint32_t>(::crc32(
            0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
        // The offset of each member's local header, kept for its central directory entry.
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        Put32(zip, 0x04034b50);
        Put16(zip, 10);
        // Zero flags, so no UTF-8 flag, then method 0 (stored) and a zero time and date.
        Put16(zip, 0);
        Put16(zip, 0);
        Put32(zip, 0);
        Put32(zip, crc);
        // The member is stored, so the compressed and uncompressed sizes are both the content
        // size.
        Put32(zip, static_cast<uint32_t>(content.size()));
        Put32(zip, static_cast<uint32_t>(content.size()));
        Put16(zip, static_cast<uint32_t>(name.size()));
        Put16(zip, 0);
        zip += name + content;

        Put32(central, 0x02014b50);
        Put16(central, 0x031E);
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, crc);
        Put32(central, static_cast<uint32_t>(content.size()));
        Put32(central, static_cast<uint32_t>(content.size()));
        Put16(central, static_cast<uint32_t>(name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0100644u << 16);
        Put32(central, offset);
        central += name;
    }
    // After all members come the central directory and then the end record. The end record counts
    // the members twice and gives the directory's size and offset.
    const uint32_t centralOffset = static_cast<uint32_t>(zip.size());
    zip += central;
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<uint32_t>(members.size()));
    Put16(zip, static_cast<uint32_t>(members.size()));
    Put32(zip, static_cast<uint32_t>(central.size()));
    Put32(zip, centralOffset);
    Put16(zip, 0);
    return zip;
}

void DieWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal only covers a death after prctl. If the parent had already died, the child
    // has another parent by now, and this check makes it exit.
    if (::getppid() != parent)
        ::_exit(127);
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const fs::path& workingDir,
                         const std::function<void(pid_t)>& whileRunning) {
    TempDir io;
    // Input always goes through a file, so empty input gives the program end-of-file at once.
    WriteFile(io / "in", input);
    const int status =
        RunChild(program, args, workingDir, {io / "in", io / "out", io / "err"}, whileRunning);
    // Both outputs are read before io removes its folder on return.
    return {status, ReadFile(io / "out"), ReadFile(io / "err")};
}

std::vector<std::string> TreeOf(const fs::path& root) {
    std::vector<std::string> entries;
    // The iterator does not enter linked folders, so a link to a folder is listed once, with "@"
    // appended.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
        // Lexically: relative() would follow a link and name its target instead of the link.
        entries.push_back(it->path().lexically_relative(root).string() +
                          (it->is_symlink() ? "@" : ""));
    // Sorted so the result does not depend on the order the file system lists entries.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The "begin" line, then lines of at most 45 bytes in 6-bit groups offset by 32 (the length in
// the first character), up to "end".
fs::path LibarchiveFixture(const std::string& name, const fs::path& folder) {
    std::ifstream in(fs::path(QORVEX_LIBARCHIVE_TESTS) / (name + ".uu"));
    // An empty path tells the caller the fixture is absent.
    if (!in)
        return {};
    std::string line;
    while (std::getline(in, line) && line.rfind("begin ", 0) != 0) {
    }
    std::string bytes;
    // Subtracting 32 and keeping 6 bits also maps a backquote to 0.
    const auto six = [](char c) { return static_cast<unsigned>((c - 32) & 0x3F); };
    while (std::getline(in, line) && line != "end") {
        if (line.empty())
            continue;
        // A full line starts with "M", worth 45, followed by 60 characters: 15 groups of 4.
        const size_t count = six(line[0]);
        std::string decoded;
        for (size_t i = 1; i < line.size() && decoded.size() < count; i += 4) {
            unsigned group = 0;
            for (size_t k = 0; k < 4; ++k)
                group = (group << 6) | (i + k < line.size() ? six(line[i + k]) : 0);
            decoded += static_cast<char>((group >> 16) & 0xFF);
            decoded += static_cast<char>((group >> 8) & 0xFF);
            decoded += static_cast<char>(group & 0xFF);
        }
        // The last group may decode more bytes than the line's count, and the extra ones are cut.
        decoded.resize(std::min(count, decoded.size()));
        bytes += decoded;
    }
    const fs::path out = folder / name;
    WriteFile(out, bytes);
    return out;
}

// RAR 4 keeps the low 16 bits of the CRC-32 of a header, from its type byte on, in its first two
// bytes; a file header without large sizes has its name 32 bytes after its start.
std::string WithRar4Name(std::string rar, const std::string& name, const std::string& replacement) {
    constexpr size_t kNameOffset = 32;
    constexpr unsigned char kFileHeader = 0x74;
    const size_t at = rar.find(name);
    // Returns empty when the name is not found, lies too close to the start for a header, or
    // differs in length from the replacement.
    if (at == std::string::npos || at < kNameOffset || name.size() != replacement.size())
        return {};
    // For a name found at offset 100, the header starts at 68 and its type byte is at 70.
    const size_t start = at - kNameOffset;
    if (static_cast<unsigned char>(rar[start + 2]) != kFileHeader)
        return {};
    // Replaced before the CRC is taken, so the checksum covers the new name. The size bytes lie
    // before the name and do not change.
    rar.replace(at, name.size(), replacement);
    const size_t headerSize = static_cast<unsigned char>(rar[start + 5]) |
                              (static_cast<unsigned char>(rar[start + 6]) << 8);
    // The CRC covers headerSize − 2 bytes from the type byte on. Only its low 16 bits are stored,
    // low byte first.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(rar.data() + start + 2),
                            static_cast<uInt>(headerSize - 2));
    rar[start] = static_cast<char>(crc & 0xFF);
    rar[start + 1] = static_cast<char>((crc >> 8) & 0xFF);
    return rar;
}

} // namespace qorvex::test
