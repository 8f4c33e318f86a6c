#pragma once

#include "core/json/canonical_json.h"
#include "features/catalog/domain/shop_product_link.h"

#include <QString>

namespace ledgra {

// The strict reader of shop product link rows, also used by the mapping
// configuration. Pure functions; every refusal is a FormatException.
class ShopProductLinkCodec {
public:
    ShopProductLinkCodec() = delete;

    static constexpr qsizetype kDefaultTextLength = 180;

    // A JSON object, else "Correspondance invalide.".
    static const Json &object(const Json &value);
    // A text of at most `max` characters, not blank; returned untrimmed.
    static QString text(const Json &value, qsizetype max = kDefaultTextLength);
    // A text of at most `max` characters, empty allowed.
    static QString textOrEmpty(const Json &value, qsizetype max = kDefaultTextLength);
    // "Identifiant manquant." when not a text, else the UUID rule labelled shop_product_link.
    static QString uuid(const Json &value);
    // A JSON integer or a text of decimal digits in 0..2^53−1 (at least 1 when
    // `positive`): "Montant ou révision non exact." for anything else,
    // "Montant ou révision hors limites." out of range.
    static qint64 integer(const Json &value, bool positive = false);
    // One of the supported codes, written exactly as the code.
    static QString currency(const Json &value);
    static ShopProductLink row(const Json &value);
};

} // namespace ledgra
