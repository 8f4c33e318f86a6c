#pragma once

#include "features/invoices/domain/connected_import_catalog_item.h"

#include <QList>
#include <QString>

namespace ledgra {

class InvoiceDraftController;

// Adds one scanned article to a retail draft through the controller: a line
// already bound to it counts one more, else the first blank line (or a new
// one) is bound to it. FormatException "Scannez une référence numérique.",
// "Sélectionnez une boutique de produits.", "Référence inconnue dans cette
// marque.", "Référence ambiguë. Corrigez le catalogue.", "Quantité maximale
// atteinte." or "100 articles maximum par facture."; a line it added is
// removed again when the binding fails, and that failure passes on.
void scanInvoiceProduct(InvoiceDraftController &controller, const QString &reference,
                        const QList<ConnectedImportCatalogItem> &catalog);

} // namespace ledgra
