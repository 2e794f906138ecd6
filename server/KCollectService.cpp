/*
 * Runs the collection endpoint. Open reads the report mask from the settings, builds a batch
 * reader for that mask with every record schema, and opens the store over a connection from the
 * storage. Register must follow a successful Open, since Collect uses both the reader and the
 * store. Each POST body is decoded whole and its text fields are checked; only then is it handed
 * to the store, whose commit decides between 200 and 500.
 */
#include "KCollectService.h"

#include <httplib.h>

#include <cstdio>
#include <ctime>

#include "KServiceSettings.h"
#include "KStorage.h"
#include "KUtf8.h"
#include "RavikRecords.h"

namespace {

constexpr const char* kNotText = "a text field is not UTF-8 text";

// The texts of a batch go into TEXT columns as they are: each must be text the client could
// have written. Binary fields stay bytes in BLOB columns.
bool HasOnlyText(const KDirectRavik::KBatchContent& content) {
    // The public install time is checked as well as every string field of every record.
    if (!KUtf8::IsText(content.m_public.m_strInstallTime))
        return false;
    for (const auto& record : content.m_vecRecords) {
        const auto& fields = record.m_pTable->Fields();
        for (size_t i = 0; i < fields.size(); ++i) {
            const auto& value = record.m_vecValues[i];
            // Number values and "binary" fields are skipped; a "string" field that came out as a
            // number is not checked either.
            if (!value.m_bIsNumber && fields[i].second == "string" &&
                !KUtf8::IsText(value.m_strBytes))
                return false;
        }
    }
    return true;
}

} // namespace

int KCollectService::Open(const KServiceSettings& settings, const KStorage& storage,
                          std::string& error) {
    uint8_t mask = 0;
    const int maskResult = settings.ReportMask(mask);
    if (maskResult != KServiceSettings::kSettingOk) {
        error = std::string(KServiceSettings::kReportMask) +
                (maskResult == KServiceSettings::kSettingMissing
                     ? " is not set (services.conf or the environment)"
                     : " is not one byte in decimal or 0x and two hexadecimal digits");
        // Returns 1 for any failure, with the reason in error, and 0 once everything is open.
        return 1;
    }
    m_pReader = std::make_unique<KDirectRavik::KBatchReader>(mask);
    for (const char* schema : Reporter::RavikRecords::kSchemas) {
        // A schema the reader cannot take stops the start, and the error names that schema.
        if (!m_pReader->AddTable(schema)) {
            error = std::string("unreadable record schema ") + schema;
            return 1;
        }
    }
    std::unique_ptr<KSqlConnection> db = storage.Connect(KCollectStore::kFileName, error);
    if (!db || m_store.Open(std::move(db), m_pReader->Tables()) != KCollectStore::kStoreOk) {
        // A connection failure leaves its own reason in error; otherwise the reason is the
        // store's.
        error = storage.Describe(KCollectStore::kFileName) + ": " +
                (error.empty() ? m_store.LastError() : error);
        return 1;
    }
    return 0;
}

void KCollectService::Register(httplib::Server& server) {
    server.Post(kPath, [this](const httplib::Request& request, httplib::Response& response) {
        Collect(request, response);
    });
}

void KCollectService::Collect(const httplib::Request& request, httplib::Response& response) {
    KDirectRavik::KBatchContent content;
    const int result = m_pReader->Read(reinterpret_cast<const uint8_t*>(request.body.data()),
                                       request.body.size(), content);
    // A decode failure gets 400 with the reader's description as the body, and is logged with the
    // body size and the sender's address.
    if (result != KDirectRavik::KBatchReader::kBatchOk) {
        const char* reason = KDirectRavik::KBatchReader::Describe(result);
        std::fprintf(stderr, "qorvex-server: collect: refused a batch of %zu bytes from %s: %s\n",
                     request.body.size(), request.remote_addr.c_str(), reason);
        response.status = 400;
        response.set_content(std::string(reason) + "\n", "text/plain");
        return;
    }
    if (!HasOnlyText(content)) {
        std::fprintf(stderr, "qorvex-server: collect: refused a batch of %zu bytes from %s: %s\n",
                     request.body.size(), request.remote_addr.c_str(), kNotText);
        response.status = 400;
        response.set_content(std::string(kNotText) + "\n", "text/plain");
        return;
    }
    std::string error;
    // The batch is stamped with the current wall-clock time as its receiving time; Store blocks
    // until the write commits or fails.
    if (m_store.Store(content, std::time(nullptr), error) != KCollectStore::kStoreOk) {
        std::fprintf(stderr, "qorvex-server: collect: cannot store a batch: %s\n", error.c_str());
        response.status = 500;
        response.set_content("not stored\n", "text/plain");
        return;
    }
    // Success sends no body.
    response.status = 200;
}
