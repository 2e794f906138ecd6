/*
 * Install swaps a registry's Rar and Rar5 factories for ones that wrap the engine's handler,
 * keeping the engine's factory in an atomic. Open notes the volumes the engine opens. Extract
 * first turns an all-items request into a list of indices. When volumes are known, folders are
 * reported directly and libarchive decodes what it can, matching entries by path. What is left
 * goes back to the engine's own Extract. Every route reports through the caller's callback in the
 * same order: GetStream, PrepareOperation, SetOperationResult.
 */
#include "KRarHandler.h"

#include <atomic>
#include <map>
#include <set>
#include <string>

#include "CPP/7zip/Common/StreamUtils.h"
#include "CPP/7zip/UI/Common/LoadCodecs.h"
#include "CPP/Windows/PropVariant.h"
#include "KLibarchiveReader.h"
#include "KStringConvert.h"
#include "KVolumeRecorder.h"

namespace {

namespace NResult = NArchive::NExtract::NOperationResult;

// Jobs on several threads install into registries of their own at the same time.
std::atomic<Func_CreateInArchive> g_engineRar{nullptr};
std::atomic<Func_CreateInArchive> g_engineRar5{nullptr};

// The registry points at this factory only after Install has stored the engine's factory, so the
// load finds it set.
IInArchive* CreateRar() {
    return new KRarHandler(g_engineRar.load()());
}

IInArchive* CreateRar5() {
    return new KRarHandler(g_engineRar5.load()());
}

// The decoder's outcome becomes the engine's result code, and an encrypted entry counts as an
// unsupported method.
Int32 OperationResultOf(KDecodeResult result) {
    switch (result) {
    case KDecodeResult::OK:
        return NResult::kOK;
    case KDecodeResult::UnsupportedMethod:
    case KDecodeResult::Encrypted:
        return NResult::kUnsupportedMethod;
    case KDecodeResult::CRCError:
        return NResult::kCRCError;
    case KDecodeResult::DataError:
    case KDecodeResult::Stopped:
        break;
    }
    return NResult::kDataError;
}

} // namespace

void KRarHandler::Install(CCodecs& codecs) {
    for (unsigned i = 0; i < codecs.Formats.Size(); ++i) {
        CArcInfoEx& format = codecs.Formats[i];
        std::atomic<Func_CreateInArchive>* engine = nullptr;
        Func_CreateInArchive ours = nullptr;
        if (format.Name.IsEqualTo_Ascii_NoCase("Rar")) {
            engine = &g_engineRar;
            ours = &CreateRar;
        } else if (format.Name.IsEqualTo_Ascii_NoCase("Rar5")) {
            engine = &g_engineRar5;
            ours = &CreateRar5;
        }
        // Formats other than Rar and Rar5 are skipped. So is a registry already installed: storing
        // our own factory as the engine's would make CreateRar call itself.
        if (!engine || format.CreateInArchive == ours)
            continue;
        // Every registry holds the same static factories of the engine.
        engine->store(format.CreateInArchive);
        format.CreateInArchive = ours;
    }
}

STDMETHODIMP KRarHandler::QueryInterface(REFGUID iid, void** outObject) throw() {
    // Our own interfaces are answered first; any other goes to the engine's handler, so callers
    // still get its extra interfaces.
    if (KForwardingArchive::QueryInterface(iid, outObject) == S_OK)
        return S_OK;
    return Inner()->QueryInterface(iid, outObject);
}

Z7_COM7F_IMF(KRarHandler::Open(IInStream* stream, const UInt64* maxCheckStartPosition,
                               IArchiveOpenCallback* openCallback)) {
    // Volumes from an earlier open must not feed libarchive for this archive.
    m_volumes.clear();
    // The recorder stands between the engine and the caller's callback and keeps each volume the
    // engine opens after the first; holder keeps it alive.
    auto* recorder = new KVolumeRecorder(openCallback);
    CMyComPtr<IArchiveOpenCallback> holder(recorder);
    const HRESULT result = Inner()->Open(stream, maxCheckStartPosition, recorder);
    if (result == S_OK) {
        // The given stream is the first volume, and the recorded ones follow it in order; nothing
        // is kept when the open fails.
        m_volumes.emplace_back(stream);
        for (const CMyComPtr<IInStream>& volume : recorder->Volumes())
            m_volumes.push_back(volume);
    }
    return result;
}

Z7_COM7F_IMF(KRarHandler::Close()) {
    m_volumes.clear();
    return Inner()->Close();
}

Z7_COM7F_IMF(KRarHandler::Extract(const UInt32* indices, UInt32 numItems, Int32 testMode,
                                  IArchiveExtractCallback* callback)) {
    CRecordVector<UInt32> wanted;
    // (UInt32)-1 asks for every item; it is made into an explicit list so that each route can take
    // its entries out of it.
    if (numItems == static_cast<UInt32>(-1)) {
        UInt32 count = 0;
        RINOK(Inner()->GetNumberOfItems(&count))
        for (UInt32 i = 0; i < count; ++i)
            wanted.Add(i);
    } else {
        for (UInt32 i = 0; i < numItems; ++i)
            wanted.Add(indices[i]);
    }
    // Without recorded volumes every chosen entry goes straight to the engine.
    if (!m_volumes.empty() && !wanted.IsEmpty()) {
        RINOK(ExtractFolders(wanted, testMode, callback))
        RINOK(ExtractWithLibarchive(wanted, testMode, callback))
    }
    // When libarchive and the folder pass handled every entry, the engine is not called at all.
    if (wanted.IsEmpty())
        return S_OK;
    return Inner()->Extract(wanted.ConstData(), wanted.Size(), testMode, callback);
}

bool KRarHandler::IsFolder(UInt32 index) {
    NWindows::NCOM::CPropVariant prop;
    return Inner()->GetProperty(index, kpidIsDir, &prop) == S_OK && prop.vt == VT_BOOL &&
           prop.boolVal != VARIANT_FALSE;
}

bool KRarHandler::IsEncrypted(UInt32 index) {
    NWindows::NCOM::CPropVariant prop;
    return Inner()->GetProperty(index, kpidEncrypted, &prop) == S_OK && prop.vt == VT_BOOL &&
           prop.boolVal != VARIANT_FALSE;
}

// The engine's method text of an entry: "m0" is RAR's "store", alone ("m0:17") or after the
// version of RAR 5 ("v6:m0:128K").
bool KRarHandler::IsStored(UInt32 index) {
    NWindows::NCOM::CPropVariant prop;
    if (Inner()->GetProperty(index, kpidMethod, &prop) != S_OK || prop.vt != VT_BSTR)
        return false;
    const UString method(prop.bstrVal);
    // Only the first "m0" is checked: it counts at the start or right after a colon. For
    // "v6:m0:128K" it is at 3, and character 2 is ':', so the entry is stored.
    const int at = method.Find(L"m0");
    return at == 0 || (at > 0 && method[static_cast<unsigned>(at) - 1] == L':');
}

UString KRarHandler::PathOf(UInt32 index) {
    NWindows::NCOM::CPropVariant prop;
    if (Inner()->GetProperty(index, kpidPath, &prop) != S_OK || prop.vt != VT_BSTR)
        return UString();
    return UString(prop.bstrVal);
}

// Folders hold no data: the engine's callback makes them as it would after its own decoding.
HRESULT KRarHandler::ExtractFolders(CRecordVector<UInt32>& indices, Int32 testMode,
                                    IArchiveExtractCallback* callback) {
    const Int32 askMode =
        testMode ? NArchive::NExtract::NAskMode::kTest : NArchive::NExtract::NAskMode::kExtract;
    CRecordVector<UInt32> files;
    // Folders are reported as done right here, while files keep their order in the new list.
    for (unsigned i = 0; i < indices.Size(); ++i) {
        const UInt32 index = indices[i];
        if (!IsFolder(index)) {
            files.Add(index);
            continue;
        }
        CMyComPtr<ISequentialOutStream> out;
        RINOK(callback->GetStream(index, &out, askMode))
        RINOK(callback->PrepareOperation(askMode))
        out.Release();
        RINOK(callback->SetOperationResult(NResult::kOK))
    }
    // From here on the list holds only the entries that still need decoding.
    indices = files;
    return S_OK;
}

HRESULT KRarHandler::ExtractWithLibarchive(CRecordVector<UInt32>& indices, Int32 testMode,
                                           IArchiveExtractCallback* callback) {
    // The same path may come twice (an archive updated in place): libarchive meets them in the
    // engine's order, so each name keeps its indices in that order.
    std::multimap<std::wstring, UInt32> pending;
    // The sum of the sizes of the chosen entries, counting only those with a 64-bit size, is the
    // job's total.
    UInt64 total = 0;
    for (unsigned i = 0; i < indices.Size(); ++i) {
        const UInt32 index = indices[i];
        pending.emplace(PathOf(index).Ptr(), index);
        NWindows::NCOM::CPropVariant size;
        if (Inner()->GetProperty(index, kpidSize, &size) == S_OK && size.vt == VT_UI8)
            total += size.uhVal.QuadPart;
    }
    RINOK(callback->SetTotal(total))

    KLibarchiveReader reader(m_volumes);
    // When libarchive cannot open the volumes, the list is left whole, so the engine gets every
    // entry.
    if (!reader.Open())
        return S_OK;
    UInt64 completed = 0;
    bool readAny = false;
    std::string name;
    bool encrypted = false;
    // Equal keys of a multimap keep their insertion order and lower_bound finds the first of them.
    // So with "a.txt" at indices 3 and 7, the first header of that name goes to 3 and the second
    // to 7.
    while (reader.Next(name, encrypted)) {
        readAny = true;
        const std::wstring path = KFromUtf8(name);
        const auto found = pending.lower_bound(path);
        // Names not chosen are read past, and so are encrypted ones; an encrypted entry stays
        // pending for the decision below.
        if (found == pending.end() || found->first != path || encrypted) {
            reader.SkipData();
            continue;
        }
        const UInt32 index = found->second;
        // Erasing the match lets a later header with the same name reach the next index.
        pending.erase(found);
        RINOK(DecodeEntry(reader, index, testMode, callback, completed))
    }
    // In the archive's order, as the engine itself would report them.
    std::set<UInt32> unread;
    for (const auto& entry : pending)
        unread.insert(entry.second);
    // The list is rebuilt to hold only what the engine is still asked to extract.
    indices.Clear();
    for (const UInt32 index : unread) {
        // libarchive decrypts nothing and the engine has no RAR decoder: asking for a password
        // would only delay the answer.
        if (IsEncrypted(index) && !IsStored(index)) {
            RINOK(ReportResult(index, NResult::kUnsupportedMethod, testMode, callback))
            continue;
        }
        // Past headers libarchive could not read, the entries are damaged for any decoder; an
        // archive libarchive cannot read at all, and stored encrypted data, are the engine's.
        if (reader.Broken() && readAny && !IsEncrypted(index)) {
            RINOK(ReportResult(index, NResult::kDataError, testMode, callback))
            continue;
        }
        indices.Add(index);
    }
    return S_OK;
}

// The callback goes through the same three steps as a decoded entry, so it can make or skip its
// file and record the result.
HRESULT KRarHandler::ReportResult(UInt32 index, Int32 result, Int32 testMode,
                                  IArchiveExtractCallback* callback) {
    const Int32 askMode =
        testMode ? NArchive::NExtract::NAskMode::kTest : NArchive::NExtract::NAskMode::kExtract;
    CMyComPtr<ISequentialOutStream> out;
    RINOK(callback->GetStream(index, &out, askMode))
    RINOK(callback->PrepareOperation(askMode))
    out.Release();
    return callback->SetOperationResult(result);
}

HRESULT KRarHandler::DecodeEntry(KLibarchiveReader& reader, UInt32 index, Int32 testMode,
                                 IArchiveExtractCallback* callback, UInt64& completed) {
    const Int32 askMode =
        testMode ? NArchive::NExtract::NAskMode::kTest : NArchive::NExtract::NAskMode::kExtract;
    CMyComPtr<ISequentialOutStream> out;
    RINOK(callback->GetStream(index, &out, askMode))
    // The callback declines an entry it was told to skip by giving no stream.
    if (!out && !testMode) {
        reader.SkipData();
        return S_OK;
    }
    RINOK(callback->PrepareOperation(askMode))
    int32_t answer = 0;
    const KDecodeResult result = reader.ReadData(
        [&](const void* data, size_t size) -> int32_t {
            if (out) {
                const HRESULT written = WriteStream(out, data, size);
                if (written != S_OK)
                    return written;
            }
            // completed runs across all entries of the call, since the caller passes the same
            // counter to each one.
            completed += size;
            return callback->SetCompleted(&completed);
        },
        answer);
    out.Release();
    // A stop caused by the callback, such as a failed write or a refusal in SetCompleted, returns
    // that HRESULT without setting any result.
    if (result == KDecodeResult::Stopped)
        return answer;
    return callback->SetOperationResult(OperationResultOf(result));
}
