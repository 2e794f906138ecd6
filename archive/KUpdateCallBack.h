// Adapts the engine's update (compression, deletion, rename) callbacks to
// IQorArchive::KisUpdateCallBack.
#pragma once

#include "CPP/7zip/UI/Common/ArchiveOpenCallback.h"
#include "CPP/7zip/UI/Common/Update.h"
#include "CPP/Common/MyCom.h"
#include "IQorArchive.h"

class KUpdateCallBack final : public IUnknown,
                              public IOpenCallbackUI,
                              public IUpdateCallbackUI2,
                              public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_0
    Z7_IFACE_IMP(IOpenCallbackUI)
    Z7_IFACE_IMP(IUpdateCallbackUI)
    Z7_IFACE_IMP(IDirItemsCallback)
    Z7_IFACE_IMP(IUpdateCallbackUI2)

public:
    explicit KUpdateCallBack(IQorArchive::KisUpdateCallBack* target) : m_pTarget(target) {}

    // Set by the runner: defined only for a non-empty "-p" password.
    bool m_bPasswordIsDefined = false;
    UString m_strPassword;

    // The last source file that could not be opened or read; the runner reports it when the
    // engine gives no message of its own.
    DWORD m_nLastFileError = 0;
    FStringVector m_vecLastErrorFile;

private:
    void RecordFileError(const FString& path, DWORD systemError);

    IQorArchive::KisUpdateCallBack* m_pTarget;
    bool m_b7z = false;
    bool m_bEncrypted = false;
    UString m_strArchiveName;
    const CArchiveLink* m_pArchiveLink = nullptr;
};
