/*
 * Hands each code to the store's outbox, stamped with the current time.
 */
#include "KOutboxSmsSender.h"

#include <ctime>

#include "KAccountStore.h"

int KOutboxSmsSender::Send(const std::string& phone, const std::string& code) {
    return m_store.AddToOutbox(phone, code, std::time(nullptr));
}
