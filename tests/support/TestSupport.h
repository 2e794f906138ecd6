// Fixtures for engine-bridge tests: temporary folders, files, the reference 7zz program and
// hand-made tar archives for hostile cases.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qorvex::test {

namespace fs = std::filesystem;

// A fresh folder below the parent (the system's temporary folder unless given), removed with
// everything in it.
class TempDir {
public:
    explicit TempDir(const fs::path& parent = fs::temp_directory_path());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& Path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// A small tmpfs of its own, for a disk that fills up; mounting needs root (Mounted() says).
class TinyDisk {
public:
    explicit TinyDisk(size_t bytes);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool Mounted() const { return m_bMounted; }
    fs::path operator/(const std::string& name) const { return m_dir / name; }

private:
    TempDir m_dir;
    bool m_bMounted = false;
};

void WriteFile(const fs::path& path, const std::string& content);
std::string ReadFile(const fs::path& path);
// Bytes that compress poorly, reproducible from the seed.
std::string RandomBytes(size_t size, uint32_t seed);

// Runs Debian's 7zz with the arguments in the folder, output discarded; returns its exit status
// (or 128 + signal).
int Run7zz(const std::vector<std::string>& args, const fs::path& workingDir = {});

// One member of a hand-made tar archive.
struct TarMember {
    std::string name;
    std::string content;
    char type = '0';        // '0' file, '2' symbolic link, '5' folder
    std::string linkTarget; // for links
};
std::string MakeTar(const std::vector<TarMember>& members);

// A zip of stored (uncompressed) members with the names exactly as given.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& members);

// The data as compress(1) writes it (.Z: LZW, block mode, up to 16-bit codes), for a machine
// without ncompress.
std::string CompressZ(const std::string& data);

// The UTF-8 text in another charset (GBK, SHIFT_JIS, EUC-KR, ...), as a Windows tool writes
// names into a zip without the UTF-8 flag.
std::string Encoded(const std::string& charset, const std::string& utf8);

// The archive with one byte in the middle of a member's stored bytes inverted, so that the
// member no longer matches its CRC; content must appear in the archive as it is (stored).
std::string WithDamagedMember(std::string archive, const std::string& content);

// The tar with the header checksum of a member spoilt: the engine reads the members before it
// and reports a headers error.
std::string WithBadTarHeader(std::string tar, const std::string& member);

// A test archive of Debian's libarchive source package (its name without ".uu"), decoded into
// the folder; an empty path when the source package is not there.
fs::path LibarchiveFixture(const std::string& name, const fs::path& folder);

// A RAR 4 archive with the stored name of one entry replaced by another of the same length, its
// header checksum made right again; empty when the name is not there.
std::string WithRar4Name(std::string rar, const std::string& name, const std::string& replacement);

// Runs a program, feeding it the input, and returns its exit status (or 128 + signal) with
// what it printed.
struct ProcessResult {
    int status;
    std::string out;
    std::string err;
};
// In a child just forked: it is killed when the test that forked it ends, however that happens,
// so that a program waiting for something never outlives its test.
void DieWithParent(pid_t parent);

// The child dies with the test. whileRunning, when given, gets the child's pid before the wait (to
// signal it).
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {}, const fs::path& workingDir = {},
                         const std::function<void(pid_t)>& whileRunning = {});

// Every regular file, folder and link below root, as relative paths.
std::vector<std::string> TreeOf(const fs::path& root);

} // namespace qorvex::test
