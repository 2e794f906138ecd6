// A tar inside a compressed stream (.tar.gz, .tgz, .tar.bz2, .tar.xz, .tar.zst, .tar.lzma,
// .tar.Z) opened as the second level of one archive link, the way the engine nests archives,
// with the tar read straight from the decoder: one job gives the tar's files, never the tar.
#pragma once

#include <optional>

#include "CPP/7zip/UI/Common/Extract.h"
#include "CPP/7zip/UI/Common/OpenArchive.h"
#include "KArchiveProblem.h"
#include "KExtractCallBack.h"
#include "KListCallBack.h"
#include "KStreamFeed.h"

class KStreamedTar {
public:
    KStreamedTar() = default;
    KStreamedTar(const KStreamedTar&) = delete;
    KStreamedTar& operator=(const KStreamedTar&) = delete;
    ~KStreamedTar();

    // True when the archive is a compressed stream holding a tar, which is then open. False
    // leaves the archive, and any failure to open it, to the engine's ordinary open.
    bool Open(COpenOptions open, IOpenCallbackUI* callback);

    // Extracts (or tests) the tar's entries the censor allows, with progress over the
    // compressed bytes, and reports the problems of the stream and of the tar.
    HRESULT Extract(const CExtractOptions& options, const NWildcard::CCensorNode& censor,
                    KExtractCallBack& callback, uint64_t packSize);
    // Lists the tar's entries, then the problems of the stream and of the tar.
    HRESULT List(KListCallBack& callback);

private:
    // True when the opened archive is one compressed stream whose entry's name does not say it
    // is another kind of file than a tar.
    bool HoldsTar(const CCodecs& codecs, UString& tarPath) const;
    // Starts the decoder and opens the tar on its output as the link's second level.
    bool OpenTar(const COpenOptions& open, int tarFormat, const UString& tarPath);
    // Reads what the tar left of the stream, so that the decoder's own checks (the checksum at
    // the very end) run, and waits for it.
    std::optional<KArchiveProblem> Finish();
    void Close();

    CArchiveLink m_link;
    UString m_strPath;
    CMyComPtr<ISequentialInStream> m_pDecoded;
    KStreamFeed* m_pFeed = nullptr;
    CMyComPtr<IArchiveExtractCallback> m_feedHolder;
};
