#pragma once

#include <QString>

#include <array>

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

// "overview", "invoices", … as keys and object names use them.
QString ledgraDestinationName(LedgraDestination destination);
// "/", "/invoices", …
QString ledgraDestinationRoute(LedgraDestination destination);
// "Aperçu", "Factures", …
QString ledgraDestinationLabel(LedgraDestination destination);
// The icon's name in the program's icon set.
QString ledgraDestinationIconName(LedgraDestination destination);

} // namespace ledgra
