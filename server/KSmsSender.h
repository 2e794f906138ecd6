// How the account service delivers an SMS code. The built-in sender (KOutboxSmsSender) only
// writes to the service's outbox table; a deployment with an SMS gateway sets its own sender
// before the server starts.
#pragma once

#include <string>

class KSmsSender {
public:
    virtual ~KSmsSender() = default;

    // Zero once the code is on its way to the number.
    virtual int Send(const std::string& phone, const std::string& code) = 0;
};
