#include "KStreamedTar.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "CPP/7zip/UI/Common/ArchiveExtractCallback.h"
#include "CPP/7zip/UI/Common/LoadCodecs.h"
#include "CPP/Windows/FileDir.h"
#include "KArcProblems.h"
#include "KEntryTree.h"
#include "KPeekedStream.h"
#include "KRootLift.h"
#include "KStringConvert.h"

namespace {

constexpr size_t kTarHeaderSize = 512;

// The formats whose archives are one compressed stream, by the name the engine gives them.
bool IsStreamFormat(const UString& name) {
    for (const char* stream : {"gzip", "bzip2", "xz", "zstd", "lzma", "lzma86", "Z", "lzip"})
        if (name.IsEqualTo_Ascii_NoCase(stream))
            return true;
    return false;
}

// The stream's entry is named by the stream (gzip keeps the original name) or, without one, by
// the archive's name less its last extension: "backup.gz" holds "backup", which says nothing.
// Only an extension other than ".tar" ("notes.txt", "disk.img") says the entry is another kind
// of file; an extension is the part after the last dot of the last component, of up to five
// letters and digits with at least one letter ("backup.2024-01" has none).
bool NamesAnotherKind(const UString& path) {
    const int slash = path.ReverseFind_PathSepar();
    const int dot = path.ReverseFind_Dot();
    if (dot <= slash + 1)
        return false;
    const UString extension = path.Ptr(static_cast<unsigned>(dot + 1));
    if (extension.IsEmpty() || extension.Len() > 5 || extension.IsEqualTo_Ascii_NoCase("tar"))
        return false;
    bool letter = false;
    for (unsigned i = 0; i < extension.Len(); ++i) {
        const wchar_t c = extension[i];
        const bool isLetter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        if (!isLetter && !(c >= L'0' && c <= L'9'))
            return false;
        letter = letter || isLetter;
    }
    return letter;
}

// Looks at the first bytes before anything is opened, so that every other archive is opened
// once only, by the engine.
bool MayBeStream(const UString& path) {
    std::array<unsigned char, 6> head{};
    FILE* file = std::fopen(us2fs(path).Ptr(), "rb");
    if (!file)
        return false;
    const size_t got = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    if (got < 4)
        return false;
    const auto starts = [&](std::initializer_list<unsigned char> magic) {
        return std::equal(magic.begin(), magic.end(), head.begin());
    };
    // gzip, compress, bzip2, xz, zstd; lzma and lzip streams carry a properties byte or "LZIP".
    return starts({0x1F, 0x8B}) || starts({0x1F, 0x9D}) || starts({'B', 'Z', 'h'}) ||
           starts({0xFD, '7', 'z', 'X', 'Z', 0x00}) || starts({0x28, 0xB5, 0x2F, 0xFD}) ||
           starts({'L', 'Z', 'I', 'P'}) || head[0] == 0x5D;
}

// Notes every entry of a tar read in order; the tar's data is read through without being kept.
class KEntryCollector final : public IArchiveExtractCallback, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(IArchiveExtractCallback)
    Z7_IFACE_COM7_IMP(IProgress)
    Z7_IFACE_COM7_IMP(IArchiveExtractCallback)

public:
    KEntryCollector(const CArc& arc, KEntryTree& tree) : m_arc(arc), m_tree(tree) {}

private:
    const CArc& m_arc;
    KEntryTree& m_tree;
};

Z7_COM7F_IMF(KEntryCollector::SetTotal(UInt64)) {
    return S_OK;
}

Z7_COM7F_IMF(KEntryCollector::SetCompleted(const UInt64*)) {
    return S_OK;
}

Z7_COM7F_IMF(KEntryCollector::PrepareOperation(Int32)) {
    return S_OK;
}

Z7_COM7F_IMF(KEntryCollector::SetOperationResult(Int32)) {
    return S_OK;
}

Z7_COM7F_IMF(KEntryCollector::GetStream(UInt32 index, ISequentialOutStream** outStream, Int32)) {
    *outStream = nullptr;
    UString path;
    bool isDir = false;
    UInt64 size = 0;
    bool sizeDefined = false;
    CArcTime time;
    if (m_arc.GetItem_Path(index, path) != S_OK ||
        Archive_IsItem_Dir(m_arc.Archive, index, isDir) != S_OK ||
        m_arc.GetItem_Size(index, size, sizeDefined) != S_OK ||
        m_arc.GetItem_MTime(index, time) != S_OK)
        return E_FAIL;
    const uint64_t ticks =
        time.Def ? (static_cast<uint64_t>(time.FT.dwHighDateTime) << 32) | time.FT.dwLowDateTime
                 : 0;
    m_tree.Add(path.Ptr(), isDir, sizeDefined ? size : 0, ticks);
    return S_OK;
}

} // namespace

KStreamedTar::~KStreamedTar() {
    Close();
}

bool KStreamedTar::Open(COpenOptions open, IOpenCallbackUI* callback) {
    if (!MayBeStream(open.filePath) || m_link.Open_Strict(open, callback) != S_OK)
        return false;
    UString tarPath;
    const int tarFormat = open.codecs->FindFormatForArchiveType(UString(L"tar"));
    if (tarFormat < 0 || !HoldsTar(*open.codecs, tarPath))
        return false;
    if (!OpenTar(open, tarFormat, tarPath)) {
        Close();
        return false;
    }
    m_strPath = open.filePath;
    return true;
}

bool KStreamedTar::HoldsTar(const CCodecs& codecs, UString& tarPath) const {
    if (m_link.Arcs.Size() != 1)
        return false;
    const CArc& stream = m_link.Arcs.Front();
    UInt32 count = 0;
    return stream.FormatIndex >= 0 &&
           IsStreamFormat(codecs.Formats[static_cast<unsigned>(stream.FormatIndex)].Name) &&
           stream.Archive->GetNumberOfItems(&count) == S_OK && count == 1 &&
           stream.GetItem_Path(0, tarPath) == S_OK && !NamesAnotherKind(tarPath);
}

bool KStreamedTar::OpenTar(const COpenOptions& open, int tarFormat, const UString& tarPath) {
    const CArc& stream = m_link.Arcs.Front();
    m_pFeed = new KStreamFeed;
    m_feedHolder = m_pFeed;
    if (m_pFeed->Start(stream.Archive, m_pDecoded) != S_OK)
        return false;
    // The tar's own signature check on its first header decides: a stream of anything else
    // (named ".tar" or not) is left to the ordinary open, which gives the decoded file as it is.
    auto* peeked = new KPeekedStream(m_pDecoded);
    CMyComPtr<ISequentialInStream> tarStream(peeked);
    const CArcInfoEx& tarInfo = open.codecs->Formats[static_cast<unsigned>(tarFormat)];
    if (peeked->Peek(kTarHeaderSize) != S_OK || !tarInfo.IsArcFunc ||
        tarInfo.IsArcFunc(peeked->Head().data(), peeked->Head().size()) != k_IsArc_Res_YES)
        return false;
    CIntVector noExclusions;
    COpenOptions inner;
    inner.props = open.props;
    inner.codecs = open.codecs;
    inner.openType.FormatIndex = tarFormat;
    inner.excludedFormats = &noExclusions;
    inner.seqStream = tarStream;
    inner.filePath = tarPath;
    CArc tar;
    tar.Path = tarPath;
    tar.SubfileIndex = 0;
    if (tar.OpenStream(inner) != S_OK || !tar.Archive)
        return false;
    stream.GetItem_MTime(0, tar.MTime);
    m_link.Arcs.Add(tar);
    return true;
}

HRESULT KStreamedTar::Extract(const CExtractOptions& options, const NWildcard::CCensorNode& censor,
                              KExtractCallBack& callback, uint64_t packSize) {
    IExtractCallbackUI& ui = callback;
    HRESULT answer = ui.BeforeOpen(m_strPath, options.TestMode);
    if (answer == S_OK)
        answer = ui.OpenResult(nullptr, m_link, m_strPath, S_OK);
    if (answer != S_OK)
        return answer;

    FString outDir = options.OutputDir;
    const KRootLift lift(KToUtf8(fs2us(outDir).Ptr()), KToUtf8(callback.DroppedRoot()));
    if (outDir.IsEmpty())
        outDir = "./";
    else if (!NWindows::NFile::NDir::CreateComplexDir(outDir))
        return ui.ExtractResult(GetLastError_noZero_HRESULT());

    auto* extract = new CArchiveExtractCallback;
    CMyComPtr<IArchiveExtractCallback> holder(extract);
    extract->InitForMulti(false, options.PathMode, options.OverwriteMode, options.ZoneMode, false);
    extract->InitBeforeNewArchive();
    // The censor goes to the callback: a tar read in order cannot be asked for chosen entries,
    // it is offered every entry and the callback skips those not chosen.
    extract->Init(options.NtOptions, &censor, &m_link.Arcs.Back(), &callback, false,
                  options.TestMode, outDir, UStringVector(), false, packSize);
    callback.CountPackedBytes(m_pFeed, packSize);
    HRESULT result;
    {
        CArchiveExtractCallback_Closer closer(extract);
        result = m_link.Arcs.Back().Archive->Extract(nullptr, static_cast<UInt32>(-1),
                                                     options.TestMode ? 1 : 0, extract);
        const HRESULT closed = closer.Close();
        if (result == S_OK)
            result = closed;
    }
    callback.CountPackedBytes(nullptr, 0);
    if (result != E_ABORT) {
        if (const std::optional<KArchiveProblem> problem = Finish())
            callback.ReportProblem(*problem);
        // The whole stream has been read now, whatever the decoder reported last.
        const UInt64 whole = packSize;
        static_cast<IProgress&>(callback).SetCompleted(&whole);
    }
    if (result == S_OK && !options.TestMode)
        lift.Apply();
    return ui.ExtractResult(result);
}

HRESULT KStreamedTar::List(KListCallBack& callback) {
    KEntryTree tree;
    auto* collector = new KEntryCollector(m_link.Arcs.Back(), tree);
    CMyComPtr<IArchiveExtractCallback> holder(collector);
    HRESULT result =
        m_link.Arcs.Back().Archive->Extract(nullptr, static_cast<UInt32>(-1), 1, collector);
    const std::optional<KArchiveProblem> streamProblem = Finish();
    if (result == S_OK)
        result = tree.Report(callback);
    std::vector<KArchiveProblem> problems = KArcProblems::Of(m_link);
    if (streamProblem &&
        std::find(problems.begin(), problems.end(), *streamProblem) == problems.end())
        problems.push_back(*streamProblem);
    for (const KArchiveProblem problem : problems)
        callback.ArchiveProblem(m_strPath, problem);
    return result;
}

std::optional<KArchiveProblem> KStreamedTar::Finish() {
    if (!m_pFeed)
        return std::nullopt;
    std::array<char, 1 << 16> sink;
    UInt32 got = 0;
    while (m_pDecoded->Read(sink.data(), sink.size(), &got) == S_OK && got != 0)
        ;
    m_pFeed->Join();
    return m_pFeed->Problem();
}

void KStreamedTar::Close() {
    // The tar holds the pipe's reading end; once both it and we let go, a decoder still
    // writing gives up and its thread ends. Only then may the stream's handler be closed.
    if (m_link.Arcs.Size() > 1)
        m_link.Arcs.DeleteBack();
    m_pDecoded.Release();
    if (m_pFeed)
        m_pFeed->Join();
    m_feedHolder.Release();
    m_pFeed = nullptr;
    m_link.Release();
}
