// Counts the open connections, all together and per client address, so that a few clients
// holding many slow connections cannot take every one the server is willing to serve.
// Not locked: its owner holds the lock.
#pragma once

#include <cstddef>
#include <map>
#include <string>

class KConnectionGate {
public:
    enum class Admission {
        kAdmitted,
        kTooManyFromClient,
        kTooManyOverall,
    };

    KConnectionGate(size_t maxOverall, size_t maxPerClient);

    Admission Enter(const std::string& client);
    // For a client Enter admitted.
    void Leave(const std::string& client);

private:
    size_t m_nMaxOverall;
    size_t m_nMaxPerClient;
    size_t m_nOpen = 0;
    std::map<std::string, size_t> m_mapPerClient;
};
