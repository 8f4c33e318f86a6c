#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QVariant>

#include <optional>

namespace ledgra {

// Currency codes as the maker's other products send them.
struct OrvaneCurrencies {
    // Trimmed, upper-cased; "FCFA" and "CFA" become "XAF"; only the fifteen
    // supported codes are kept, anything else gives nothing.
    static std::optional<QString> normalize(const std::optional<QString> &value);
    // Any JSON value: null gives nothing; numbers and booleans are read as their text.
    static std::optional<QString> normalize(const nlohmann::json &value);
    static const QStringList &supportedCodes();
};

} // namespace ledgra
