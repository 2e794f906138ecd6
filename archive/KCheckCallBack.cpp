#include "KCheckCallBack.h"

HRESULT KCheckCallBack::Open_CheckBreak() {
    return m_pTarget ? m_pTarget->Open_CheckBreak() : S_OK;
}

// The only target, the listing bridge, has no use for the open totals.
HRESULT KCheckCallBack::Open_SetTotal(const UInt64*, const UInt64*) {
    return S_OK;
}

HRESULT KCheckCallBack::Open_SetCompleted(const UInt64* files, const UInt64* bytes) {
    return m_pTarget ? m_pTarget->Open_SetCompleted(files, bytes) : S_OK;
}

HRESULT KCheckCallBack::Open_Finished() {
    return S_OK;
}

HRESULT KCheckCallBack::Open_CryptoGetTextPassword(BSTR* password) {
    if (m_pTarget)
        return m_pTarget->Open_CryptoGetTextPassword(password);
    return StringToBstr(UString(), password);
}

HRESULT KCheckCallBack::ReportArchive(const wchar_t* path, uint32_t code) {
    return m_pTarget ? m_pTarget->CheckFile(path, code, path) : S_OK;
}
