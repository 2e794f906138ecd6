/*
 * Each opening notice and question goes to the target when there is one and otherwise gets S_OK,
 * so a null target just lets the opening go on. The password is the command's when one was given
 * and the adapter answers with it, else the target's. The bodies live here, and the instantiations
 * at the end match the header's extern declarations for three target interfaces.
 */
#include "KOpenCallBack.h"

template <std::derived_from<IQorArchive::KisOpenCallBack> Target>
HRESULT KOpenCallBack<Target>::Open_CheckBreak() {
    return m_pTarget ? m_pTarget->Open_CheckBreak() : S_OK;
}

template <std::derived_from<IQorArchive::KisOpenCallBack> Target>
HRESULT KOpenCallBack<Target>::Open_SetTotal(const UInt64* files, const UInt64* bytes) {
    return m_pTarget ? m_pTarget->Open_SetTotal(files, bytes) : S_OK;
}

template <std::derived_from<IQorArchive::KisOpenCallBack> Target>
HRESULT KOpenCallBack<Target>::Open_SetCompleted(const UInt64* files, const UInt64* bytes) {
    return m_pTarget ? m_pTarget->Open_SetCompleted(files, bytes) : S_OK;
}

template <std::derived_from<IQorArchive::KisOpenCallBack> Target>
HRESULT KOpenCallBack<Target>::Open_Finished() {
    return m_pTarget ? m_pTarget->Open_Finished() : S_OK;
}

template <std::derived_from<IQorArchive::KisOpenCallBack> Target>
HRESULT KOpenCallBack<Target>::Open_CryptoGetTextPassword(BSTR* password) {
    if (m_bPasswordIsDefined && m_ePassword == KOpenPassword::kFromCommand)
        return StringToBstr(m_strPassword, password);
    if (m_pTarget)
        return m_pTarget->Open_CryptoGetTextPassword(password);
    // With no target and no command password to use, the answer is an empty password rather than a
    // failure.
    return StringToBstr(UString(), password);
}

template class KOpenCallBack<IQorArchive::KisExtractCallBack>;
template class KOpenCallBack<IQorArchive::KisUpdateCallBack>;
template class KOpenCallBack<IQorArchive::KisListCallBack>;
