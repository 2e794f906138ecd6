/*
 * Admits a connection only while both the total and that client's own count are below their
 * limits; Leave gives the slot back.
 */
#include "KConnectionGate.h"

KConnectionGate::KConnectionGate(size_t maxOverall, size_t maxPerClient)
    : m_nMaxOverall(maxOverall), m_nMaxPerClient(maxPerClient) {}

KConnectionGate::Admission KConnectionGate::Enter(const std::string& client) {
    if (m_nOpen >= m_nMaxOverall)
        return Admission::kTooManyOverall;
    size_t& fromClient = m_mapPerClient[client];
    if (fromClient >= m_nMaxPerClient)
        return Admission::kTooManyFromClient;
    ++fromClient;
    ++m_nOpen;
    return Admission::kAdmitted;
}

void KConnectionGate::Leave(const std::string& client) {
    const auto found = m_mapPerClient.find(client);
    if (found == m_mapPerClient.end())
        return;
    --m_nOpen;
    // A client's entry is erased when its last connection leaves.
    if (--found->second == 0)
        m_mapPerClient.erase(found);
}
