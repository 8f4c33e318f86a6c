#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/domain/stock_retail_values.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace ledgra {

// The strict reader of the stock schema's retail answers. Everything is
// checked before anything is built: the shop asked for, UUIDs, exact
// integers within ±(2^53−1), totals that add up (in 128 bits) and journal
// lines inside the period and place asked for. A refusal is a
// FormatException with a short French text, and nothing of the answer is used.
class StockRetailCodec {
public:
    StockRetailCodec() = delete;

    static constexpr qsizetype kDefaultMaxRows = 10'000;
    static constexpr qsizetype kMaxHistoryMovements = 100;

    // A map ("Réponse stock invalide.").
    static Json object(const Json &value);
    // A list of at most `max` maps ("Liste stock invalide.").
    static std::vector<Json> rows(const Json &value, qsizetype max = kDefaultMaxRows);
    // A map whose workspace_id and store_id are the selection's, as texts
    // ("Réponse stock hors boutique."). Checked before anything else.
    static Json scoped(const Json &value, const StockPageSelection &selection);
    // A non-empty text ("Texte stock invalide.") in UUID form, lower-cased.
    static QString uuid(const Json &value);
    // A JSON integer or its decimal text ("Quantité stock invalide.").
    static qint64 integer(const Json &value);
    // An ISO-8601 text with its zone designator ("Date stock invalide.").
    static Instant date(const Json &value);
    // A non-empty text, kept as sent ("Texte stock invalide.").
    static QString text(const Json &value);
    // A text or null; any other kind is a TypeException.
    static std::optional<QString> textOrNull(const Json &value);
    // A boolean ("Droit stock invalide.").
    static bool requiredBoolean(const Json &value);
    // True only for exactly true.
    static bool flag(const Json &value) noexcept;

    // The value under the key; null when missing or not a map.
    static const Json &field(const Json &map, std::string_view key);

    static StockRetailCapabilities capabilities(const Json &value, const StockPageSelection &selection);
    static StockSalesPolicy policy(const Json &value, const StockPageSelection &selection);
    // One journal page with the period's figures: it must echo exactly the
    // period and place asked for.
    static StockRetailHistory history(const Json &value, const StockPageSelection &selection, const Instant &from,
                                      const Instant &to);
};

} // namespace ledgra
