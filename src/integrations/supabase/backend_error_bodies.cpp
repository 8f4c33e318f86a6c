#include "integrations/supabase/backend_error_bodies.h"

#include "core/json/canonical_json.h"
#include "integrations/supabase/backend_json_fields.h"

#include <optional>

namespace ledgra {

namespace {

// An error body: read when it is JSON within the reader's limits, else only
// its status counts.
std::optional<Json> tolerantJson(const QByteArray &body) {
    return tryParseJson(body);
}

std::optional<QString> textField(const Json &object, const char *key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (found->is_string()) {
        return QString::fromStdString(found->get<std::string>());
    }
    return QString::fromStdString(found->dump());
}

QString statusText(int status, const QByteArray &reason) {
    return reason.isEmpty() ? QString::number(status) : QString::fromUtf8(reason);
}

} // namespace

BackendRestException backendRestErrorOf(int status, const QByteArray &reason, const QByteArray &body) {
    if (const auto json = tolerantJson(body); json && json->is_object()) {
        // Gateway refusals ({"message": "…"}) carry no code: the status text stands in.
        return BackendRestException(status, textField(*json, "code").value_or(statusText(status, reason)),
                                    textField(*json, "message").value_or(statusText(status, reason)),
                                    textField(*json, "details"), textField(*json, "hint"));
    }
    return BackendRestException(status, statusText(status, reason), statusText(status, reason));
}

BackendRestException backendFunctionErrorOf(int status, const QByteArray &reason, const QByteArray &body) {
    if (const auto json = tolerantJson(body); json && json->is_object()) {
        std::optional<QString> code = nonEmptyStringField(*json, "code");
        if (!code) {
            code = nonEmptyStringField(*json, "error");
        }
        std::optional<QString> message = nonEmptyStringField(*json, "message");
        if (!message) {
            message = nonEmptyStringField(*json, "msg");
        }
        if (code) {
            return BackendRestException(status, *code, message.value_or(statusText(status, reason)));
        }
    }
    return BackendRestException(status, statusText(status, reason), statusText(status, reason));
}

// The service answers either {"code": 400, "error_code": "…", "msg": "…"} (or
// with "code" as the text code) or the OAuth form {"error": "…",
// "error_description": "…"}. Only a machine code counts as code: the OAuth
// "error" word is generic and is kept as message only.
BackendAuthException backendAuthErrorOf(int status, const QByteArray &reason, const QByteArray &body) {
    std::optional<QString> code;
    QString message;
    if (const auto json = tolerantJson(body); json && json->is_object()) {
        code = nonEmptyStringField(*json, "error_code");
        if (!code) {
            code = nonEmptyStringField(*json, "code");
        }
        for (const char *key : {"msg", "message", "error_description", "error"}) {
            if (auto text = nonEmptyStringField(*json, key)) {
                message = *text;
                break;
            }
        }
    }
    if (message.isEmpty()) {
        message = statusText(status, reason);
    }
    return BackendAuthException(status, code, message);
}


} // namespace ledgra
