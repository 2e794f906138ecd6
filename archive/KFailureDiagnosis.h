// Reads a KFailureCause out of what the engine reports: the result code of a command, the
// operation result of one entry, or the text of an error message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KArchiveProblem.h"
#include "KFailureCause.h"

class KFailureDiagnosis {
public:
    // The engine's E_ABORT: what a stopped command returns, and what a callback returns to stop.
    static constexpr uint32_t kAborted = 0x80004004;

    KFailureDiagnosis() = delete;

    // A command's result: aborted, not implemented, or a system error, which the engine carries
    // in a facility of its own ("errno" in the low 16 bits).
    static KFailureCause OfResult(uint32_t result);
    // An entry's operation result (the engine's NArchive::NExtract::NOperationResult). An
    // encrypted entry that fails its data or CRC check was decrypted with a wrong password.
    static KFailureCause OfOperationResult(int32_t operationResult, bool encrypted);
    // The engine writes the system error into its messages as "errno=N".
    static KFailureCause OfMessage(const std::wstring& message);
    static KFailureCause OfErrno(int error);
    // The engine's archive error and warning flags (kpv_ErrorFlags_*), in the order of the
    // enumeration, each once.
    static std::vector<KArchiveProblem> OfArchiveFlags(uint32_t flags);
    // True for a problem that may leave entries out; the others only warn.
    static bool MayLoseData(KArchiveProblem problem);
};
