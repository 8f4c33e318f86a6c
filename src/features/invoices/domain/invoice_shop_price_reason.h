#pragma once

#include <QString>

#include <optional>

namespace ledgra {

class InvoiceDraft;

// The price-adjustment reason issued with a draft: the draft's own when it is
// not blank; for an unchanged order of a YouCan or Vantro shop whose catalogue
// price is lower somewhere, the fixed text that keeps the order's price;
// otherwise the draft's own (none or blank).
std::optional<QString> shopSourcePriceReason(const InvoiceDraft &draft);

inline constexpr char16_t kShopSourcePriceKeptReason[] =
    u"Prix de la commande source conservé ; référence catalogue relevée à l’émission si nécessaire.";

} // namespace ledgra
