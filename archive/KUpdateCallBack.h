// Adapts the engine's update (compression, deletion, rename) callbacks to
// IQorArchive::KisUpdateCallBack.
#pragma once

#include "CPP/7zip/UI/Common/Update.h"
#include "CPP/Common/MyCom.h"
#include "IQorArchive.h"
#include "KOpenCallBack.h"

class KUpdateCallBack final : public IUnknown,
                              public KOpenCallBack<IQorArchive::KisUpdateCallBack>,
                              public IUpdateCallbackUI2,
                              public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_0
    Z7_IFACE_IMP(IUpdateCallbackUI)
    Z7_IFACE_IMP(IDirItemsCallback)
    Z7_IFACE_IMP(IUpdateCallbackUI2)

public:
    // The runner defines the password only for a non-empty "-p"; it then answers every password
    // question without asking the target.
    explicit KUpdateCallBack(IQorArchive::KisUpdateCallBack* target)
        : KOpenCallBack(target, KOpenPassword::kFromCommand) {}

    // The last source file that could not be opened or read; the runner reports it when the
    // engine gives no message of its own.
    DWORD m_nLastFileError = 0;
    FStringVector m_vecLastErrorFile;

private:
    void RecordFileError(const FString& path, DWORD systemError);

    bool m_b7z = false;
    bool m_bEncrypted = false;
    UString m_strArchiveName;
    const CArchiveLink* m_pArchiveLink = nullptr;
};
