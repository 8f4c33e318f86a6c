#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <string>

namespace ledgra {

// nlohmann::json is the value type of every backend value: it keeps 12 and 12.0 apart.
using Json = nlohmann::json;

// Compact JSON with object keys sorted by UTF-16 code units at every depth and
// non-ASCII text written as itself. Fingerprints and stored payloads depend on
// these exact bytes. Throws FormatException for invalid UTF-8 or a non-finite number.
std::string canonicalJson(const Json &value);

// Strict parse: the whole text must be one JSON value; FormatException otherwise.
Json parseJson(const QByteArray &bytes, const QString &message);

inline QString jsonToQString(const Json &value) {
    return QString::fromStdString(value.get<std::string>());
}
inline Json qStringToJson(const QString &text) {
    return Json(text.toStdString());
}

} // namespace ledgra
