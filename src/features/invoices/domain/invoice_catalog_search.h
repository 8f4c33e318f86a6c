#pragma once

#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QList>
#include <QString>

namespace ledgra {

// How the catalogue dropdown and picker search, check and order a target's
// catalogue.
namespace invoice_catalog {

inline constexpr qsizetype kMaxArticles = 2000;

// Lower case, with the French accents of a, e, i, o, u and c folded; no
// other character (ñ stays ñ).
QString fold(const QString &text);

// An empty query (after trimming) matches every article; otherwise the folded
// "name sku" must contain the folded query.
bool matches(const ConnectedImportCatalogItem &article, const QString &searchText);

// A catalogue is refused whole when it is too large or holds one article of
// another workspace, brand or currency.
bool acceptable(const QList<ConnectedImportCatalogItem> &articles, const InvoiceDraftTarget &target);

// By source row, articles without one last; ties by folded name.
QList<ConnectedImportCatalogItem> sortedBySourceRow(QList<ConnectedImportCatalogItem> articles);

} // namespace invoice_catalog
} // namespace ledgra
