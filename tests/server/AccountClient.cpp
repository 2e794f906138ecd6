#include "AccountClient.h"

#include <httplib.h>

#include "KHmacMd5.h"

std::string AccountAnswer::Text(std::initializer_list<const char*> path) const {
    const KJsonValue* value = &json;
    // Follows one member per name. A missing member, or a final value that is not a string, gives
    // "".
    for (const char* name : path) {
        value = value->Member(name);
        if (!value)
            return {};
    }
    return value->IsString() ? value->Text() : std::string();
}

AccountAnswer PostAccount(int port, const std::string& path, const std::string& body,
                          const std::optional<std::string>& signature) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    client.set_write_timeout(10);
    httplib::Headers headers = {{"X-MM-Productid", "13"}, {"Accept", "application/json"}};
    if (signature)
        headers.emplace("X-MM-Authorization", *signature);
    AccountAnswer answer;
    const auto result = client.Post(path, headers, body, "application/json");
    // No result means no HTTP answer arrived, so status and ret stay at -1.
    if (!result)
        return answer;
    answer.status = result->status;
    answer.body = result->body;
    // A body that does not parse as an object still keeps status and raw body; only ret and msg
    // stay unset.
    if (!KJsonValue::ParseObject(answer.body.data(), answer.body.size(), answer.json))
        return answer;
    const KJsonValue* common = answer.json.Member("resp_common");
    const KJsonValue* ret = common ? common->Member("ret") : nullptr;
    // ret is taken only when resp_common.ret is a number.
    if (ret && ret->IsNumber())
        answer.ret = static_cast<int>(ret->Number());
    if (common)
        answer.msg = common->MemberText("msg");
    return answer;
}

AccountAnswer PostSigned(int port, const std::string& path, const std::string& body,
                         const std::string& key) {
    return PostAccount(port, path, body, KHmacMd5::Hex(key, body.data(), body.size()));
}
