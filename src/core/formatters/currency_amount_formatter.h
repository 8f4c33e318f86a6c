#pragma once

#include <QString>

#include <optional>

namespace ledgra {

// "-1 234,56 EUR", "1 234 567 FCFA": groups of three with a plain space, a
// decimal comma with the currency's display digits.
QString formatCurrencyMinor(qint64 minorUnits, const QString &code);

// The unit in which an amount of that currency is typed ("centimes EUR", "FCFA").
QString minorInputUnit(const QString &code);

// "Saisie en centimes EUR : 100 = 1,00 EUR."; nothing for a 0-digit currency.
std::optional<QString> minorInputHelp(const QString &code);

} // namespace ledgra
