#pragma once

#include <QString>

#include <optional>

namespace ledgra {

// Whole XAF amounts as form answers write them: "25 000 FCFA", "1.000",
// "1000,00".
struct QuorelAmountParser {
    // 0 for a missing or blank text. FormatException "Montant Quorel
    // invalide.", "Les montants XAF doivent être entiers." or "Montant Quorel
    // hors précision exacte.".
    static qint64 xaf(const std::optional<QString> &text);
};

} // namespace ledgra
