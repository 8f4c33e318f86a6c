#pragma once

#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

namespace ledgra {

class ShopProductLinksRepository;

// The brand's active articles that shop products may be linked to, as the
// articles a shop order's lines are bound to: the target's workspace and
// brand, the article's own price, currency and SKU, one instalment. The
// currency must be one of the known codes in canonical form ("Devise de
// correspondance invalide."); the repository's failures pass unchanged. The
// repository must outlive the read.
QCoro::Task<QList<ConnectedImportCatalogItem>> readShopInvoiceCatalog(ShopProductLinksRepository &links,
                                                                      InvoiceDraftTarget target, QString currency);

} // namespace ledgra
