/*
 * Checks an article's name, price and instalment count when it is built, then tells whether it
 * fits an invoice target.
 */
#include "features/invoices/domain/connected_import_catalog_item.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

namespace ledgra {

ConnectedImportCatalogItem::ConnectedImportCatalogItem(ConnectedImportCatalogItemFields fields)
    : m(std::move(fields)) {
    // Trimming serves the test only; the name is kept with its outer spaces.
    if (m.name.trimmed().isEmpty()) {
        throw ArgumentException(QStringLiteral("Nom d’article requis"), QStringLiteral("name"), m.name);
    }
    if (m.unitPriceMinor < 0 || m.unitPriceMinor > kMaxExactInteger) {
        throw ArgumentException(QStringLiteral("Prix d’article invalide"), QStringLiteral("unitPriceMinor"),
                                QString::number(m.unitPriceMinor));
    }
    if (m.installmentCount < 1 || m.installmentCount > kMaxInstallmentCount) {
        throw ArgumentException(QStringLiteral("Nombre d’échéances invalide"), QStringLiteral("installmentCount"),
                                QString::number(m.installmentCount));
    }
}

// The store is not compared, so an article fits any store of the same workspace and brand whose
// target has the same currency.
bool ConnectedImportCatalogItem::matches(const InvoiceDraftTarget &target) const {
    return m.workspaceId == target.workspaceId() && m.businessProfileId == target.businessProfileId() &&
           m.currencyCode == target.currencyCode();
}

} // namespace ledgra
