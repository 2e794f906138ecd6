/*
 * Each method passes its call on to the target when there is one, and otherwise answers S_OK, so a
 * listing without a target runs to its end. ListItem hands the target the item's address.
 */
#include "KListCallBack.h"

HRESULT KListCallBack::CheckFile(const wchar_t* path, uint32_t code, const wchar_t* message) {
    return m_pTarget ? m_pTarget->CheckFile(path, code, message) : S_OK;
}

HRESULT KListCallBack::ListItem(const KListItem& item) {
    return m_pTarget ? m_pTarget->ListItem(&item) : S_OK;
}

HRESULT KListCallBack::ArchiveProblem(const wchar_t* path, KArchiveProblem problem) {
    return m_pTarget ? m_pTarget->ArchiveProblem(path, problem) : S_OK;
}
