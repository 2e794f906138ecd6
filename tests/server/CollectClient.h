// What the server tests send and look at: batches made by the client's own code, posted over
// HTTP, and the rows the collection database holds afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KPublicValues.h"
#include "ReportRavikData.h"

// The batch of one record, as the client's send path builds it. Empty when the record cannot
// be serialised.
std::string BatchOf(Reporter::ReportRavikData& record, const KDirectRavik::KPublicValues& values,
                    uint8_t mask);

// The HTTP status of POST /c/v2/ with body, or -1 when no answer came.
int PostBatch(int port, const std::string& body);

// The rows of a query against the collection database, each column as text ("NULL" for null).
std::vector<std::vector<std::string>> QueryRows(const std::string& database,
                                                const std::string& sql);
