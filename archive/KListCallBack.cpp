#include "KListCallBack.h"

HRESULT KListCallBack::Open_CheckBreak() {
    return m_pTarget ? m_pTarget->Open_CheckBreak() : S_OK;
}

HRESULT KListCallBack::Open_SetTotal(const UInt64* files, const UInt64* bytes) {
    return m_pTarget ? m_pTarget->Open_SetTotal(files, bytes) : S_OK;
}

HRESULT KListCallBack::Open_SetCompleted(const UInt64* files, const UInt64* bytes) {
    return m_pTarget ? m_pTarget->Open_SetCompleted(files, bytes) : S_OK;
}

HRESULT KListCallBack::Open_Finished() {
    return m_pTarget ? m_pTarget->Open_Finished() : S_OK;
}

HRESULT KListCallBack::Open_CryptoGetTextPassword(BSTR* password) {
    if (m_pTarget)
        return m_pTarget->Open_CryptoGetTextPassword(password);
    return StringToBstr(UString(), password);
}

HRESULT KListCallBack::CheckFile(const wchar_t* path, uint32_t code, const wchar_t* message) {
    return m_pTarget ? m_pTarget->CheckFile(path, code, message) : S_OK;
}

HRESULT KListCallBack::ListItem(const KListItem& item) {
    return m_pTarget ? m_pTarget->ListItem(&item) : S_OK;
}

HRESULT KListCallBack::ArchiveProblem(const wchar_t* path, KArchiveProblem problem) {
    return m_pTarget ? m_pTarget->ArchiveProblem(path, problem) : S_OK;
}
