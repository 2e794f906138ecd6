/*
 * Passes each tested archive's path and result code to the target's CheckFile, with the path also
 * given as the third argument; with no target the result is S_OK.
 */
#include "KCheckCallBack.h"

HRESULT KCheckCallBack::ReportArchive(const wchar_t* path, uint32_t code) {
    return m_pTarget ? m_pTarget->CheckFile(path, code, path) : S_OK;
}
