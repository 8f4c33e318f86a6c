#pragma once

#include "core/json/canonical_json.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QList>

namespace ledgra {

// Turns a shop order snapshot, as the backend prepared it for invoicing, into
// an unissued draft of one target: the order's own prices and currency, no
// conversion, each line bound to the one active article it was linked to, and
// a total that equals the order's. Nothing is issued here. No state.
class ShopInvoiceDraftMapper {
public:
    static constexpr qsizetype kMaxLines = 100;
    static constexpr qint64 kMaxQuantity = 999999;
    static constexpr qint64 kXafPerUsd = 567;

    // Every refusal is a FormatException: "La source ou la destination Shop a
    // changé.", "Chaque ligne Shop doit avoir une correspondance Ledgra
    // disponible.", "Devise de référence catalogue invalide.", "La
    // correspondance catalogue a changé. Préparez la commande à nouveau.",
    // "État de devise catalogue incohérent.", "Montant Shop non exact.",
    // "Montant hors précision exacte.", "Les montants Shop nécessitent un
    // rapprochement.", or a short phrase naming a snapshot field of the wrong
    // type. The draft exists only when every check passed.
    InvoiceDraft map(const Json &snapshot, const InvoiceDraftTarget &target,
                     const QList<ConnectedImportCatalogItem> &catalog) const;

    // An order amount read from its value's text form: 1500, "1500.00" and
    // 1500.0 all read 1500.
    static qint64 orderAmount(const Json &value);
};

} // namespace ledgra
