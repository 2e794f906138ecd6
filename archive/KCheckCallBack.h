// Adapts the engine's open callbacks of an archive test to IQorArchive::KisListCallBack and
// carries the runner's per-archive test results to the target's CheckFile.
#pragma once

#include "CPP/Common/MyCom.h"
#include "IQorArchive.h"
#include "KOpenCallBack.h"

class KCheckCallBack final : public IUnknown,
                             public KOpenCallBack<IQorArchive::KisListCallBack>,
                             public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_0

public:
    explicit KCheckCallBack(IQorArchive::KisListCallBack* target)
        : KOpenCallBack(target, KOpenPassword::kFromTarget) {}
    virtual ~KCheckCallBack() = default;

    virtual HRESULT ReportArchive(const wchar_t* path, uint32_t code);
};
