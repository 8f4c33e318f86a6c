#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace ledgra {

// nlohmann::json is the value type of every backend value: it keeps 12 and 12.0 apart.
using Json = nlohmann::json;

// Compact JSON with object keys sorted by UTF-16 code units at every depth and
// non-ASCII text written as itself. Fingerprints and stored payloads depend on
// these exact bytes. Throws FormatException for invalid UTF-8 or a non-finite number.
std::string canonicalJson(const Json &value);

// Containers nested deeper than this are refused: copying or writing a value
// recurses once per level, so an outside text could otherwise exhaust the stack.
inline constexpr int kJsonMaxDepth = 64;

// What a repeated key in one object means. Texts that carry money or identity
// refuse it; elsewhere the last one wins, as the backend's own reader does.
enum class JsonDuplicateKeys { lastWins, refuse };

// Strict parse of outside text: the whole text must be one JSON value, nested
// at most kJsonMaxDepth deep; FormatException with `message` otherwise.
Json parseJson(const QByteArray &bytes, const QString &message,
               JsonDuplicateKeys duplicates = JsonDuplicateKeys::lastWins);
// The same reader for texts whose refusal is not a failure: nothing when the
// text is not such a value.
std::optional<Json> tryParseJson(const QByteArray &bytes, JsonDuplicateKeys duplicates = JsonDuplicateKeys::lastWins);

inline QString jsonToQString(const Json &value) {
    return QString::fromStdString(value.get<std::string>());
}
inline Json qStringToJson(const QString &text) {
    return Json(text.toStdString());
}

} // namespace ledgra
