// Reads the entries of a RAR archive through libarchive, from the engine's own input stream: the
// decoder of RAR data that the engine built from Debian's source does not carry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CPP/7zip/IStream.h"
#include "CPP/Common/MyCom.h"

struct archive;
struct archive_entry;

// How the reading of one entry's data ended, in the engine's terms.
enum class KDecodeResult {
    OK,
    UnsupportedMethod,
    DataError,
    CRCError,
    // libarchive cannot decrypt: the entry is left to the engine.
    Encrypted,
    // The consumer of the data asked to stop (its own failure code is kept).
    Stopped,
};

class KLibarchiveReader {
public:
    // The volumes of the archive in order; a single-volume archive is one.
    explicit KLibarchiveReader(std::vector<CMyComPtr<IInStream>> volumes);
    ~KLibarchiveReader();
    KLibarchiveReader(const KLibarchiveReader&) = delete;
    KLibarchiveReader& operator=(const KLibarchiveReader&) = delete;

    // False when libarchive does not take the stream as a RAR archive.
    bool Open();
    // The next entry's path (UTF-8, "/" between folders); false at the end or when the headers
    // cannot be read any further (Broken() then says which).
    bool Next(std::string& path, bool& encrypted);
    bool Broken() const { return m_bBroken; }
    // Hands the current entry's data to sink chunk by chunk; a sink's non-zero answer stops.
    using Sink = std::function<int32_t(const void* data, size_t size)>;
    KDecodeResult ReadData(const Sink& sink, int32_t& sinkAnswer);
    void SkipData();

private:
    // One volume as libarchive's client data; it keeps the block it handed over until the next
    // read, while the data is copied out of it.
    struct Volume {
        CMyComPtr<IInStream> stream;
        std::vector<unsigned char> buffer;
    };
    static long ReadCallback(struct archive*, void* volume, const void** buffer);
    static int64_t SeekCallback(struct archive*, void* volume, int64_t offset, int whence);
    static int64_t SkipCallback(struct archive*, void* volume, int64_t request);
    static int SwitchCallback(struct archive*, void* from, void* to);
    KDecodeResult ResultOfError() const;

    std::vector<Volume> m_volumes;
    struct archive* m_archive = nullptr;
    struct archive_entry* m_entry = nullptr;
    std::vector<unsigned char> m_dataBuffer;
    bool m_bBroken = false;
};
