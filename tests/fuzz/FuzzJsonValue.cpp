// The services' JSON reader on any request body, and the members the services look up.
#include <cstdint>

#include "KJsonValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KJsonValue value;
    if (!KJsonValue::ParseObject(reinterpret_cast<const char*>(data), size, value))
        return 0;
    const KJsonValue* common = value.Member("common");
    for (const KJsonValue* object : {static_cast<const KJsonValue*>(&value), common}) {
        if (!object)
            continue;
        for (const char* name :
             {"token", "open_id", "device_id", "phone_number", "code", "apple_id"})
            KJsonValue::Quote(object->MemberText(name));
    }
    return 0;
}
