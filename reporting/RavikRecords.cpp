/*
 * Builds one filled collector for each of the three usage tables. Each builder sets its table's
 * schema, then adds a value for every field the schema names: fixed defaults for most, and the
 * caller's values for the few that vary. ReportRavikData::Serialize binds fields by name and fails
 * when any field has no value. So a field added to a schema string must also be added here, under
 * the same spelling. The add order only has to match the schema where a name appears twice. The
 * caller still runs Serialize on the returned collector.
 */
#include "RavikRecords.h"

namespace Reporter {

std::unique_ptr<ReportRavikData> RavikRecords::Install(uint8_t nStringMask,
                                                       const std::string& region) {
    auto data = std::make_unique<ReportRavikData>(nStringMask);
    data->SetFormat(kInstallSchema);
    data->AddInt("point", 1);
    // These nine names are all written as 0. The schema gives some of them types other than int,
    // so each value has to fit its field's type when Serialize writes it.
    for (const char* name : {"reason", "install_type", "duba", "number", "pcmgr", "ver",
                             "netbar_user", "vm_user", "silent"})
        data->AddInt(name, 0);
    data->AddString("name", "");
    data->AddString("cmd", "");
    data->AddInt("hr", 0);
    // Passing c_str means a region containing a NUL byte is cut at that byte.
    data->AddString("region", region.c_str());
    return data;
}

std::unique_ptr<ReportRavikData> RavikRecords::Startup(uint8_t nStringMask, int32_t days,
                                                       bool isVip, const std::string& region) {
    auto data = std::make_unique<ReportRavikData>(nStringMask);
    data->SetFormat(kStartupSchema);
    data->AddInt("days", days);
    // Each of these eight flags is written as 0, in the same order as the schema.
    for (const char* name : {"db", "number", "pcmgr", "qor", "haoya", "seven_zip", "fast", "zip"})
        data->AddInt(name, 0);
    data->AddInt("isdefview", 2);
    data->AddString("defsoft", "");
    data->AddInt("source", 0);
    data->AddInt("ver", 3);
    data->AddInt("softinfo", 0);
    data->AddString("reserve1", "");
    data->AddInt("reserve2", 0);
    data->AddInt("reserve3", 0);
    data->AddInt("reserve4", 0);
    data->AddString("reserve5", "");
    data->AddInt("hy_sdk", 0);
    data->AddString("pdfsoft", "");
    data->AddString("fastpicsoft", "");
    data->AddInt("fastpdf", 2);
    data->AddInt("fastpic", 2);
    data->AddString("lastver_r", "");
    data->AddString("pdfdef", "");
    data->AddString("picdef", "");
    data->AddInt("fived", 0);
    data->AddInt("netbar_user", 0);
    data->AddInt("vm_user", 0);
    data->AddInt("hr", 0);
    // isvip is a bit field in the schema, so the bool becomes exactly 1 or 0.
    data->AddInt("isvip", isVip ? 1 : 0);
    data->AddString("region", region.c_str());
    return data;
}

// product and ver are fixed at 13 and 1. The name "fedback" must keep the schema's spelling, or
// Serialize finds no value for that field and produces no record. The user's texts go through
// c_str, so each is cut at its first NUL byte.
std::unique_ptr<ReportRavikData> RavikRecords::Feedback(uint8_t nStringMask,
                                                        const std::string& feedback,
                                                        const std::string& contact,
                                                        const std::string& region) {
    auto data = std::make_unique<ReportRavikData>(nStringMask);
    data->SetFormat(kFeedbackSchema);
    data->AddInt("product", 13);
    data->AddString("fedback", feedback.c_str());
    data->AddInt("ver", 1);
    data->AddString("contact", contact.c_str());
    data->AddString("region", region.c_str());
    return data;
}

} // namespace Reporter
