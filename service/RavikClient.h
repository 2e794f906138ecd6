// The reporting front the application calls. Each operation sends one record of one usage table
// and returns at once; nothing comes back to the caller, whatever becomes of the record.
#pragma once

#include <QString>

class RavikClient {
public:
    // kelb_install: once per installation, at the first launch.
    static void ReportFirstLaunch();
    // kelb_startup: at every launch.
    static void ReportActive();
    // kelb_feedback: the texts exactly as the user entered them.
    static void ReportFeedBack(const QString& feedback, const QString& contact);

    // The current locale's country code, "" when the locale names no country.
    static QString Country();

private:
    // Nothing on this side knows of memberships yet: every installation reports as none.
    static constexpr bool kIsVip = false;
};
