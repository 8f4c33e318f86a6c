#pragma once

#include <QString>

#include <array>
#include <optional>

namespace ledgra {

// The shell's destinations, in the order of the navigation lists.
enum class LedgraDestination {
    overview,
    invoices,
    brand,
    customers,
    catalog,
    categories,
    shops,
    stock,
    imports,
    downloads,
    settings,
};

inline constexpr std::array<LedgraDestination, 11> kLedgraDestinations{
    LedgraDestination::overview,   LedgraDestination::invoices, LedgraDestination::brand,
    LedgraDestination::customers,  LedgraDestination::catalog,  LedgraDestination::categories,
    LedgraDestination::shops,      LedgraDestination::stock,    LedgraDestination::imports,
    LedgraDestination::downloads,  LedgraDestination::settings};

// "/", "/invoices", …
QString ledgraDestinationRoute(LedgraDestination destination);
// "Aperçu", "Factures", …
QString ledgraDestinationLabel(LedgraDestination destination);
// "overview", "invoices", … as object names use them.
QString ledgraDestinationName(LedgraDestination destination);
// The icon's name in the program's icon set (one glyph whether selected or not:
// the bundled set has no outlined variants).
QString ledgraDestinationIconName(LedgraDestination destination);

} // namespace ledgra
