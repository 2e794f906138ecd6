// The public values of this installation, gathered for the block that leads every upload batch:
// the device identifier, the install time, and the fixed numbers the services share.
#pragma once

#include "KPublicValues.h"

class KRavikPublicInfo {
public:
    virtual ~KRavikPublicInfo();

    // Reads the identity stores. Makes the device identifier when there is none yet, and asks
    // the server-identifier service for an identifier when none is stored (which may take up to
    // that exchange's time limit); never makes an install time. Call it on a worker thread.
    void Collect();

    const KDirectRavik::KPublicValues& Values() const { return m_values; }

private:
    KDirectRavik::KPublicValues m_values;
};
