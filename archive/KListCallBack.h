// Adapts the engine's open callbacks of a listing to IQorArchive::KisListCallBack; the runner's
// own listing reports files and entries through it too.
#pragma once

#include "CPP/7zip/UI/Common/ArchiveOpenCallback.h"
#include "CPP/Common/MyCom.h"
#include "IQorArchive.h"

class KListCallBack final : public IUnknown, public IOpenCallbackUI, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_0
    Z7_IFACE_IMP(IOpenCallbackUI)

public:
    explicit KListCallBack(IQorArchive::KisListCallBack* target) : m_pTarget(target) {}

    HRESULT CheckFile(const wchar_t* path, uint32_t code, const wchar_t* message);
    HRESULT ListItem(const KListItem& item);
    HRESULT ArchiveProblem(const wchar_t* path, KArchiveProblem problem);

    // Copied by the runner from "-p"; a listing never answers with it.
    bool m_bPasswordIsDefined = false;
    UString m_strPassword;

private:
    IQorArchive::KisListCallBack* m_pTarget;
};
