/*
 * Builds the JSON bodies of refusals in three shapes and pairs each with its HTTP status, with the
 * usual refusals going through the REST shape.
 */
#include "sample_error.h"

namespace ledgra::sample {

namespace {
Json optionalText(const std::optional<QString> &text) {
    // An absent text becomes JSON null, so a REST body has all four keys even without details or
    // hint.
    return text ? qStringToJson(*text) : Json();
}
} // namespace

SampleError SampleError::rest(int status, const QString &code, const QString &message,
                              const std::optional<QString> &details, const std::optional<QString> &hint) {
    return SampleError(status, Json{{"code", code.toStdString()},
                                    {"message", message.toStdString()},
                                    {"details", optionalText(details)},
                                    {"hint", optionalText(hint)}});
}

SampleError SampleError::auth(int status, const QString &errorCode, const QString &message) {
    // Here "code" is the HTTP status as a number, while the REST shape carries a text code.
    return SampleError(status, Json{{"code", status}, {"error_code", errorCode.toStdString()}, {"msg", message.toStdString()}});
}

SampleError SampleError::gateway(int status, const QString &message) {
    return SampleError(status, Json{{"message", message.toStdString()}});
}

SampleError SampleError::permissionDenied(const QString &what) {
    return rest(403, QStringLiteral("42501"), what);
}

SampleError SampleError::invalidParameter(const QString &message) {
    return rest(400, QStringLiteral("22023"), message);
}

} // namespace ledgra::sample
