// The three usage tables and the values each record carries. The callers gather the few values
// that vary (country, install days, the texts of the feedback form) and get a filled collector.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ReportRavikData.h"

namespace Reporter {

class RavikRecords {
public:
    static constexpr const char* kInstallSchema =
        "kelb_install:150 point:byte reason:int install_type:byte duba:byte number:byte "
        "pcmgr:byte ver:byte netbar_user:bit vm_user:bit silent:byte name:string cmd:string "
        "hr:byte region:string";
    static constexpr const char* kStartupSchema =
        "kelb_startup:147 days:int db:byte number:byte pcmgr:byte qor:byte haoya:byte "
        "seven_zip:byte fast:byte zip:byte isdefview:byte defsoft:string source:byte ver:int "
        "softinfo:int reserve1:string reserve2:int reserve3:byte reserve4:int reserve5:string "
        "hy_sdk:byte pdfsoft:string fastpicsoft:string fastpdf:byte fastpic:byte "
        "lastver_r:string pdfdef:string picdef:string fived:byte netbar_user:bit vm_user:bit "
        "hr:byte isvip:bit region:string";
    static constexpr const char* kFeedbackSchema =
        "kelb_feedback:148 product:int fedback:string ver:int contact:string region:string";
    static constexpr const char* kSchemas[] = {kInstallSchema, kStartupSchema, kFeedbackSchema};

    // kelb_install, sent once at the first launch. region: the locale's country code or "".
    static std::unique_ptr<ReportRavikData> Install(uint8_t nStringMask, const std::string& region);
    // kelb_startup, sent at every launch. days: whole days since the install time, 0 without one.
    static std::unique_ptr<ReportRavikData> Startup(uint8_t nStringMask, int32_t days, bool isVip,
                                                    const std::string& region);
    // kelb_feedback, the texts exactly as the user entered them.
    static std::unique_ptr<ReportRavikData> Feedback(uint8_t nStringMask,
                                                     const std::string& feedback,
                                                     const std::string& contact,
                                                     const std::string& region);
};

} // namespace Reporter
