#include "KStreamFeed.h"

HRESULT KStreamFeed::Start(IInArchive* stream, CMyComPtr<ISequentialInStream>& decoded) {
    const HRESULT created = m_binder.Create_ReInit();
    if (created != S_OK)
        return created;
    m_binder.CreateStreams2(decoded, m_pOut);
    m_thread = boost::thread(&KStreamFeed::Run, this, CMyComPtr<IInArchive>(stream));
    return S_OK;
}

void KStreamFeed::Run(CMyComPtr<IInArchive> stream) {
    // The handler holds its own reference to this callback while it decodes.
    CMyComPtr<IArchiveExtractCallback> self(this);
    const UInt32 index = 0;
    // A failure of the decoder itself arrives as the entry's result; any other end (the reader
    // went away) is the reader's to report.
    stream->Extract(&index, 1, 0, this);
    // Whatever happened, the reader must see the end of the data.
    m_pOut.Release();
}

void KStreamFeed::Join() {
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<KArchiveProblem> KStreamFeed::Problem() const {
    using namespace NArchive::NExtract::NOperationResult;
    switch (m_nResult.load()) {
    case kOK:
        return std::nullopt;
    case kUnexpectedEnd:
        return KArchiveProblem::UnexpectedEnd;
    case kUnsupportedMethod:
        return KArchiveProblem::UnsupportedMethod;
    case kDataAfterEnd:
        return KArchiveProblem::DataAfterEnd;
    case kHeadersError:
        return KArchiveProblem::HeadersError;
    default:
        return KArchiveProblem::DataError;
    }
}

Z7_COM7F_IMF(KStreamFeed::SetTotal(UInt64)) {
    return S_OK;
}

Z7_COM7F_IMF(KStreamFeed::SetCompleted(const UInt64* completed)) {
    if (completed)
        m_nPackedDone = *completed;
    return S_OK;
}

Z7_COM7F_IMF(KStreamFeed::GetStream(UInt32, ISequentialOutStream** outStream, Int32 askMode)) {
    *outStream = nullptr;
    // Only the pipe's writer may end the data: handing it over leaves the handler the last
    // reference, so the pipe closes when the handler is done with it.
    if (askMode == NArchive::NExtract::NAskMode::kExtract)
        *outStream = m_pOut.Detach();
    return S_OK;
}

Z7_COM7F_IMF(KStreamFeed::PrepareOperation(Int32)) {
    return S_OK;
}

Z7_COM7F_IMF(KStreamFeed::SetOperationResult(Int32 opRes)) {
    m_nResult = opRes;
    return S_OK;
}
