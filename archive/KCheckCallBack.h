// Adapts the engine's open callbacks of an archive test to IQorArchive::KisListCallBack and
// carries the runner's per-archive test results to the target's CheckFile.
#pragma once

#include "CPP/7zip/UI/Common/ArchiveOpenCallback.h"
#include "CPP/Common/MyCom.h"
#include "IQorArchive.h"

class KCheckCallBack final : public IUnknown, public IOpenCallbackUI, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_0
    Z7_IFACE_IMP(IOpenCallbackUI)

public:
    explicit KCheckCallBack(IQorArchive::KisListCallBack* target) : m_pTarget(target) {}
    virtual ~KCheckCallBack() = default;

    virtual HRESULT ReportArchive(const wchar_t* path, uint32_t code);

private:
    IQorArchive::KisListCallBack* m_pTarget;
};
