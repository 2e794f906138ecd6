// The built-in SMS sender: the code goes to the outbox table of the account database, where a
// gateway (or a test) picks it up. Nothing here reaches a telephone network.
#pragma once

#include "KSmsSender.h"

class KAccountStore;

class KOutboxSmsSender final : public KSmsSender {
public:
    explicit KOutboxSmsSender(KAccountStore& store) : m_store(store) {}

    int Send(const std::string& phone, const std::string& code) override;

private:
    KAccountStore& m_store;
};
