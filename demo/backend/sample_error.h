#pragma once

#include "core/json/canonical_json.h"

#include <QString>

#include <exception>
#include <optional>

namespace ledgra::sample {

// A refusal in one of the hosted service's own shapes, thrown by any handler
// and written back as the reply.
class SampleError : public std::exception {
public:
    SampleError(int status, Json body) : m_status(status), m_body(std::move(body)) {}

    // The REST interface: {"code", "message", "details", "hint"}.
    static SampleError rest(int status, const QString &code, const QString &message,
                            const std::optional<QString> &details = std::nullopt,
                            const std::optional<QString> &hint = std::nullopt);
    // The authentication service: {"code": status, "error_code", "msg"}.
    static SampleError auth(int status, const QString &errorCode, const QString &message);
    // The gateway in front of everything: {"message"} only.
    static SampleError gateway(int status, const QString &message);

    // The usual refusals.
    static SampleError permissionDenied(const QString &what = QStringLiteral("ledgra_permission_denied"));
    static SampleError invalidParameter(const QString &message);

    int status() const noexcept { return m_status; }
    const Json &body() const noexcept { return m_body; }
    const char *what() const noexcept override { return "sample backend refusal"; }

private:
    int m_status;
    Json m_body;
};

} // namespace ledgra::sample
