// Holds a composed command and the list file it refers to; the list file lives as long as the
// converter, so keep the converter until the runner has parsed the command.
#pragma once

#include <string>

#include "KCommandLine.h"

class K7zCmdConvert {
public:
    K7zCmdConvert() = default;
    K7zCmdConvert(const K7zCmdConvert&) = delete;
    K7zCmdConvert& operator=(const K7zCmdConvert&) = delete;
    virtual ~K7zCmdConvert();

    const KCommandLine& GetCommand() const { return m_command; }
    const std::string& GetListFilePath() const { return m_strListFile; }

protected:
    // Writes one name per line (UTF-8) to a new private temporary file; false when it cannot.
    bool WriteListFile(const std::wstring* names, unsigned count);

    KCommandLine m_command;
    std::string m_strListFile;
};
