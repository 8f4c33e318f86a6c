#pragma once

#include "core/json/canonical_json.h"

#include <QDate>
#include <QString>

#include <optional>

namespace ledgra {

// A simple projection value as trimmed text: null or a blank text give none;
// FormatException "La correspondance attend une valeur simple." for a value
// that is not a text, an integer or a boolean.
std::optional<QString> telluraScalar(const Json &value);

// A real calendar date written yyyy-MM-dd, as that text: FormatException "Date
// de naissance ISO requise." for another form, "Date de naissance invalide."
// for a day that does not exist. Null or blank give none.
std::optional<QString> telluraBirthDate(const Json &value);

// yyyy-MM-dd.
QString telluraDate(const QDate &date);

} // namespace ledgra
