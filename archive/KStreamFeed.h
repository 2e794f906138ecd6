// Decodes the one entry of a compressed stream (gzip, bzip2, xz, ...) on a thread of its own into
// a pipe, so that the tar inside can be read as it comes without ever being written to disk. The
// engine's stream handlers cannot hand out a seekable sub-stream, which its own nested open needs.
#pragma once

#include <atomic>
#include <boost/thread/thread.hpp>
#include <optional>

#include "CPP/Common/MyCom.h"
// The binder's header relies on MyCom.h coming first.
#include "CPP/7zip/Archive/IArchive.h"
#include "CPP/7zip/Common/StreamBinder.h"
#include "KArchiveProblem.h"

class KStreamFeed final : public IArchiveExtractCallback, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(IArchiveExtractCallback)
    Z7_IFACE_COM7_IMP(IProgress)
    Z7_IFACE_COM7_IMP(IArchiveExtractCallback)

public:
    // Starts decoding entry 0 of the stream archive; the tar's bytes come out of the returned
    // stream, which ends where the decoded data ends or where decoding failed.
    HRESULT Start(IInArchive* stream, CMyComPtr<ISequentialInStream>& decoded);
    // Waits for the decoder, which stops early once every reader of the pipe is gone.
    void Join();

    // Compressed bytes decoded so far: the progress of the whole job.
    uint64_t PackedDone() const { return m_nPackedDone.load(); }
    // What the decoder found wrong with the stream itself (damaged data, a checksum that does
    // not match, an early end); known once it has been joined.
    std::optional<KArchiveProblem> Problem() const;

private:
    void Run(CMyComPtr<IInArchive> stream);

    CStreamBinder m_binder;
    CMyComPtr<ISequentialOutStream> m_pOut;
    boost::thread m_thread;
    std::atomic<uint64_t> m_nPackedDone{0};
    std::atomic<int32_t> m_nResult{NArchive::NExtract::NOperationResult::kOK};
};
