// Adapts the engine's open callbacks of a listing to IQorArchive::KisListCallBack; the runner's
// own listing reports files and entries through it too.
#pragma once

#include "CPP/Common/MyCom.h"
#include "IQorArchive.h"
#include "KOpenCallBack.h"

class KListCallBack final : public IUnknown,
                            public KOpenCallBack<IQorArchive::KisListCallBack>,
                            public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_0

public:
    explicit KListCallBack(IQorArchive::KisListCallBack* target)
        : KOpenCallBack(target, KOpenPassword::kFromTarget) {}

    HRESULT CheckFile(const wchar_t* path, uint32_t code, const wchar_t* message);
    HRESULT ListItem(const KListItem& item);
    HRESULT ArchiveProblem(const wchar_t* path, KArchiveProblem problem);
};
