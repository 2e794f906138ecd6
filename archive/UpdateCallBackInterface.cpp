/*
 * Creates the archive object at construction, runs Run on a worker thread from Start, and waits in
 * the destructor.
 */
#include "UpdateCallBackInterface.h"

#include "KStringConvert.h"

UpdateCallBackInterface::UpdateCallBackInterface(KClock clock)
    : KArchiveCallBackBase(std::move(clock)), m_archiveHolder(CreateArchive()) {}

UpdateCallBackInterface::~UpdateCallBackInterface() {
    // The wait comes in the destructor body, so it ends before m_archiveHolder destroys the
    // archive.
    WaitAll();
}

bool UpdateCallBackInterface::Start() {
    m_pArchive = m_archiveHolder.get();
    if (!m_pArchive)
        return false;
    // The thread captures this, so the object must outlive it, which the destructor's wait
    // provides.
    m_threads.create_thread([this] { Run(); });
    return true;
}

// The password answers hand the engine an empty text rather than nothing.
int32_t UpdateCallBackInterface::CryptoGetTextPassword2(int32_t* passwordIsDefined,
                                                        KEngineString* password) {
    *passwordIsDefined = 0;
    *password = KAllocEngineString(L"");
    return 0;
}

int32_t UpdateCallBackInterface::CryptoGetTextPassword(KEngineString* password) {
    *password = KAllocEngineString(L"");
    return 0;
}
