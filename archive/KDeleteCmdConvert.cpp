/*
 * Copies the entry names into a list file, writing a null name as empty, and then builds "d", the
 * archive, an optional -p and -i@ with the list file's name converted from UTF-8. Any early return
 * leaves the command empty.
 */
#include "KDeleteCmdConvert.h"

#include <vector>

#include "KStringConvert.h"

KDeleteCmdConvert::KDeleteCmdConvert(const DeleteRequest& request) {
    if (!request.archive || !request.items || request.count == 0)
        return;
    std::vector<std::wstring> items;
    for (uint32_t i = 0; i < request.count; ++i)
        items.emplace_back(request.items[i] ? request.items[i] : L"");
    if (!WriteListFile(items.data(), request.count))
        return;

    m_command.AddCommand(L"d");
    m_command.AddName(request.archive);
    if (request.password)
        m_command.AddSwitch(L"-p", request.password);
    m_command.AddSwitch(L"-i@", KFromUtf8(m_strListFile));
}
