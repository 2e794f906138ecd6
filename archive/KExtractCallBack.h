// Adapts the engine's extraction callbacks to IQorArchive::KisExtractCallBack.
#pragma once

#include "CPP/7zip/UI/Common/IFileExtractCallback.h"
#include "CPP/Common/MyCom.h"
#include <string>
#include <utility>
#include <vector>

#include "IQorArchive.h"
#include "KOpenCallBack.h"

class KStreamFeed;

class KExtractCallBack final : public IFolderArchiveExtractCallback,
                               public IExtractCallbackUI,
                               public IFolderArchiveExtractCallback2,
                               public ICryptoGetTextPassword,
                               public KOpenCallBack<IQorArchive::KisExtractCallBack>,
                               public CMyUnknownImp {
    Z7_COM_QI_BEGIN2(IFolderArchiveExtractCallback)
    Z7_COM_QI_ENTRY(IFolderArchiveExtractCallback2)
    Z7_COM_QI_ENTRY(ICryptoGetTextPassword)
    Z7_COM_QI_END
    Z7_COM_ADDREF_RELEASE

    Z7_IFACE_COM7_IMP(IProgress)
    Z7_IFACE_COM7_IMP(IFolderArchiveExtractCallback)
    Z7_IFACE_IMP(IExtractCallbackUI)
    Z7_IFACE_COM7_IMP(IFolderArchiveExtractCallback2)
    Z7_IFACE_COM7_IMP(ICryptoGetTextPassword)

public:
    // A password from "-p" answers every password question without asking the target.
    // droppedRoot: the top folder left out of the paths written, when every entry lies in it.
    explicit KExtractCallBack(IQorArchive::KisExtractCallBack* target,
                              std::wstring droppedRoot = {})
        : KOpenCallBack(target, KOpenPassword::kFromCommand),
          m_strDroppedRoot(std::move(droppedRoot)) {}

    // While a tar is read from a compressed stream the engine counts the tar's bytes, whose total
    // nobody knows beforehand: the job's progress is then the stream's compressed bytes.
    void CountPackedBytes(const KStreamFeed* feed, uint64_t total);
    const std::wstring& DroppedRoot() const { return m_strDroppedRoot; }
    // A problem of the open archive the engine's flags do not carry; told once, like the others.
    void ReportProblem(KArchiveProblem problem);

private:
    // Tells the target the problems of the archive it has not heard of yet.
    void ReportProblems(const CArchiveLink& link);

    const std::wstring m_strDroppedRoot;
    // The archive being extracted, from its successful open to its result; the engine keeps it
    // alive in between.
    const CArchiveLink* m_pOpenLink = nullptr;
    std::wstring m_strOpenName;
    std::vector<KArchiveProblem> m_vecReported;
    const KStreamFeed* m_pPackedFeed = nullptr;
    uint64_t m_nPackedTotal = 0;
};
