// The send path of the usage records. A reporter serves one record: it reads the collection
// address, the string mask and the statistics switch when it is made, and sends the record from a
// queue of its own, serialised behind a public block and posted once to "/c/v2/" below the address.
// Nothing is kept, retried or reported back, and the caller is never blocked.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

#include "ReportRavikData.h"

class RavikReporter {
public:
    static constexpr const char* kAddressSetting = "QORVEX_COLLECT_URL";
    static constexpr const char* kPath = "/c/v2/";
    // A collector that takes the connection and never answers must not hold a record forever.
    static constexpr std::chrono::seconds kTransferLimit{30};

    // Why a record would not be sent now.
    enum class Readiness {
        Ready,
        // "发送使用统计" is off.
        SwitchedOff,
        // No collection address, or no usable string mask.
        NotConfigured,
    };

    RavikReporter();

    Readiness State() const;

    // The mask to make the record with; 0 when the setting is missing or unusable, and then
    // nothing is sent.
    uint8_t StringMask() const { return m_nStringMask; }
    // The address followed by kPath; empty without an address.
    const QString& Endpoint() const { return m_strEndpoint; }

    // Returns at once. Switched off, or without the address or the mask, the record is dropped,
    // and the log says so once per process; a record that cannot be serialised is dropped silently
    // on its queue.
    void Send(std::unique_ptr<Reporter::ReportRavikData> record) const;

    // Waits until every record handed to Send has been dropped or its request has ended; false
    // when the limit came first. For tests, and for a process that wants its last reports out
    // before it quits.
    static bool WaitForPending(std::chrono::milliseconds limit);

private:
    bool CanSend() const;

    QString m_strEndpoint;
    uint8_t m_nStringMask = 0;
    bool m_bHasMask = false;
    bool m_bSwitchedOn = true;
};
