#pragma once

#include "core/domain/ledgra_errors.h"
#include "core/json/canonical_json.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <optional>
#include <vector>

namespace ledgra {

// The two catalogue reads of a target: the articles offered for invoicing,
// and the administrative catalogue of those who may manage it.
enum class InvoiceCatalogRead { scoped, administrative };

// One decoded catalogue page.
struct InvoiceCatalogPage {
    std::vector<ConnectedImportCatalogItem> items; // every mapped article, whatever its currency
    std::optional<QString> cursor;                 // the next page's p_after_id; none on the last page
};

// The administrative reply of a member who may not manage the catalogue
// (`can_manage` not true). Same text as any other malformed page, so only the
// catalogue loader tells it apart.
class InvoiceCatalogManagementRefused final : public FormatException {
public:
    using FormatException::FormatException;
};

// Decoders of catalogue replies: pure functions of the reply and the target,
// each failing with FormatException and a fixed French text.
InvoiceCatalogPage decodeInvoiceCatalogPage(InvoiceCatalogRead read, const Json &reply,
                                            const InvoiceDraftTarget &target);
ConnectedImportCatalogItem invoiceCatalogItemFromRow(const Json &row, const InvoiceDraftTarget &target);
// An integer as it is, or a text of the digits 0-9 that fits 64 bits;
// "Montant catalogue invalide." for anything else. The range is the caller's.
qint64 invoiceCatalogMinorUnits(const Json &value);

} // namespace ledgra
