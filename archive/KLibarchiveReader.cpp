/*
 * Runs libarchive over the engine's IInStream volumes. Open registers the RAR and RAR5 readers and
 * four static callbacks, each given one Volume as its client data, so libarchive reads, seeks,
 * skips and switches volumes through the engine's streams. After Open, a caller takes entries with
 * Next and, for each one, either ReadData or SkipData. A header error or a fatal skip sets
 * m_bBroken, and Next returns false from then on. ReadData copies each block through m_dataBuffer
 * into the caller's sink.
 */
#include "KLibarchiveReader.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cstring>

namespace {

// 64 KiB: the block each volume reads, and the buffer ReadData copies data through.
constexpr size_t kChunk = 1 << 16;

} // namespace

KLibarchiveReader::KLibarchiveReader(std::vector<CMyComPtr<IInStream>> volumes)
    : m_dataBuffer(kChunk) {
    for (CMyComPtr<IInStream>& stream : volumes)
        m_volumes.push_back({std::move(stream), std::vector<unsigned char>(kChunk)});
}

KLibarchiveReader::~KLibarchiveReader() {
    // Null when Open was never called or archive_read_new failed.
    if (m_archive)
        archive_read_free(m_archive);
}

bool KLibarchiveReader::Open() {
    if (m_volumes.empty())
        return false;
    for (const Volume& volume : m_volumes) {
        // Every volume is rewound to its start before libarchive sees it. A null stream or a
        // failed seek refuses the open.
        if (!volume.stream || volume.stream->Seek(0, STREAM_SEEK_SET, nullptr) != S_OK)
            return false;
    }
    m_archive = archive_read_new();
    if (!m_archive)
        return false;
    archive_read_support_format_rar(m_archive);
    archive_read_support_format_rar5(m_archive);
    archive_read_set_read_callback(m_archive, &KLibarchiveReader::ReadCallback);
    archive_read_set_seek_callback(m_archive, &KLibarchiveReader::SeekCallback);
    archive_read_set_skip_callback(m_archive, &KLibarchiveReader::SkipCallback);
    archive_read_set_switch_callback(m_archive, &KLibarchiveReader::SwitchCallback);
    // The first volume is the main client data and the others are appended in order, so libarchive
    // reads them in the constructor's order. The pointers stay valid because m_volumes is not
    // resized after the constructor.
    archive_read_set_callback_data(m_archive, &m_volumes.front());
    for (size_t i = 1; i < m_volumes.size(); ++i)
        archive_read_append_callback_data(m_archive, &m_volumes[i]);
    return archive_read_open1(m_archive) == ARCHIVE_OK;
}

bool KLibarchiveReader::Next(std::string& path, bool& encrypted) {
    if (m_bBroken)
        return false;
    // A warning still yields the entry. EOF ends without setting m_bBroken, which is how Broken()
    // tells the end apart from a failure.
    const int status = archive_read_next_header(m_archive, &m_entry);
    if (status == ARCHIVE_EOF)
        return false;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
        m_bBroken = true;
        return false;
    }
    const char* name = archive_entry_pathname_utf8(m_entry);
    // Falls back to the raw pathname when there is no UTF-8 form. An entry with neither gets an
    // empty path.
    if (!name)
        name = archive_entry_pathname(m_entry);
    path = name ? name : "";
    encrypted = archive_entry_is_encrypted(m_entry) != 0;
    return true;
}

KDecodeResult KLibarchiveReader::ReadData(const Sink& sink, int32_t& sinkAnswer) {
    sinkAnswer = 0;
    // RAR 4 keeps a link's target as the entry's data, which is what the engine's callback
    // makes the link from; libarchive hands it over as the entry's link instead.
    const char* target = archive_entry_symlink(m_entry);
    // Only the RAR 4 reader's links take this path. The target goes to the sink once, without its
    // terminating null.
    if (target && archive_format(m_archive) == ARCHIVE_FORMAT_RAR) {
        sinkAnswer = sink(target, std::strlen(target));
        return sinkAnswer == 0 ? KDecodeResult::OK : KDecodeResult::Stopped;
    }
    for (;;) {
        const la_ssize_t got =
            archive_read_data(m_archive, m_dataBuffer.data(), m_dataBuffer.size());
        // A read of zero bytes means the entry's data is complete.
        if (got == 0)
            return KDecodeResult::OK;
        // The next header is still where its predecessor's header said: Next() finds it, or
        // tells that it cannot.
        if (got < 0)
            return ResultOfError();
        // A non-zero answer stops at once and stays in sinkAnswer for the caller.
        sinkAnswer = sink(m_dataBuffer.data(), static_cast<size_t>(got));
        if (sinkAnswer != 0)
            return KDecodeResult::Stopped;
    }
}

void KLibarchiveReader::SkipData() {
    // Only a fatal status breaks the reader; after a lesser one, Next reads on.
    if (archive_read_data_skip(m_archive) == ARCHIVE_FATAL)
        m_bBroken = true;
}

// libarchive tells its causes in words only; these are the words of its RAR readers.
KDecodeResult KLibarchiveReader::ResultOfError() const {
    const char* text = archive_error_string(m_archive);
    const std::string message = text ? text : "";
    // Each substring leaves out its first letter so that both "Encrypted" and "encrypted" match.
    // The order matters: a text with both "ncrypt" and "nsupported" is Encrypted. A missing text
    // gives DataError.
    if (message.find("ncrypt") != std::string::npos)
        return KDecodeResult::Encrypted;
    if (message.find("nsupported") != std::string::npos)
        return KDecodeResult::UnsupportedMethod;
    if (message.find("CRC") != std::string::npos || message.find("hecksum") != std::string::npos)
        return KDecodeResult::CRCError;
    return KDecodeResult::DataError;
}

long KLibarchiveReader::ReadCallback(struct archive*, void* volume, const void** buffer) {
    auto* from = static_cast<Volume*>(volume);
    UInt32 processed = 0;
    // A failed read returns -1 to libarchive. A short read, down to 0 at the volume's end, is
    // passed on as it is.
    if (from->stream->Read(from->buffer.data(), static_cast<UInt32>(from->buffer.size()),
                           &processed) != S_OK)
        return -1;
    *buffer = from->buffer.data();
    return static_cast<long>(processed);
}

int64_t KLibarchiveReader::SeekCallback(struct archive*, void* volume, int64_t offset, int whence) {
    auto* in = static_cast<Volume*>(volume);
    UInt64 position = 0;
    // whence goes to the stream as its seek origin, since the STREAM_SEEK_* values match SEEK_SET,
    // SEEK_CUR and SEEK_END (0, 1, 2).
    if (in->stream->Seek(offset, static_cast<UInt32>(whence), &position) != S_OK)
        return ARCHIVE_FATAL;
    return static_cast<int64_t>(position);
}

// A skip stops at the end of the volume: libarchive goes on in the next one with what is left.
int64_t KLibarchiveReader::SkipCallback(struct archive*, void* volume, int64_t request) {
    auto* in = static_cast<Volume*>(volume);
    UInt64 before = 0;
    UInt64 end = 0;
    // A request that is not positive, or a stream whose position or size cannot be read, skips
    // nothing.
    if (request <= 0 || in->stream->Seek(0, STREAM_SEEK_CUR, &before) != S_OK ||
        in->stream->Seek(0, STREAM_SEEK_END, &end) != S_OK)
        return 0;
    // Example: at 900 in a volume of 1000 bytes, a request of 300 moves to min(1000, 1200) = 1000
    // and returns 100.
    const UInt64 target = std::min(end, before + static_cast<UInt64>(request));
    if (in->stream->Seek(static_cast<Int64>(target), STREAM_SEEK_SET, nullptr) != S_OK)
        return 0;
    return static_cast<int64_t>(target - before);
}

// The next volume is read from its start, whatever an earlier pass left its position at.
int KLibarchiveReader::SwitchCallback(struct archive*, void*, void* to) {
    auto* next = static_cast<Volume*>(to);
    // A null target volume succeeds without seeking.
    if (next && next->stream->Seek(0, STREAM_SEEK_SET, nullptr) != S_OK)
        return ARCHIVE_FATAL;
    return ARCHIVE_OK;
}
