/*
 * Binds a draft line to a catalogue article or releases it, returning a changed copy and leaving
 * the given draft as it was. Binding checks the target first, then the amounts, then settles the
 * discount, so a refused article throws before any line is rebuilt.
 */
#include "features/invoices/application/invoice_catalog_selection.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/invoices/application/invoice_draft_line_updates.h"
#include "features/invoices/application/invoice_line_draft_values.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

InvoiceDraft applyInvoiceCatalogSelection(const InvoiceDraft &draft, qint64 lineId,
                                          const ConnectedImportCatalogItem &item, qint64 room) {
    if (!draft.target() || !item.matches(*draft.target())) {
        throw FormatException(u"Produit hors de cette marque."_s);
    }
    const qint64 count = item.installmentCount();
    // An article without an instalment price falls back to its unit price.
    const qint64 price = item.installmentPriceMinor().value_or(item.unitPriceMinor());
    // The count is checked before it divides.
    if (count < 1 || count > InvoiceLineDraftValues::kMaxQuantity || price < 0 || room / count < price) {
        throw FormatException(u"Montant du produit invalide."_s);
    }
    // count × price <= room <= 2^53 − 1.
    const qint64 amount = count * price;

    qint64 discount = draft.discountMinor();
    const bool sourced =
        draft.hasSourcePrefix(QLatin1String("quorel:")) || draft.hasSourcePrefix(QLatin1String("tellura:"));
    // The sum is taken in 128 bits so that two large declared amounts cannot wrap.
    const Int128 declared = Int128(draft.declaredPaidMinor()) + Int128(draft.declaredRemainingMinor());
    if (sourced && draft.lines().size() == 1 && declared > 0) {
        if (Int128(amount) < declared) {
            throw FormatException(u"Le tarif de ce produit est inférieur au total déclaré. Vérifiez le produit et "
                                  u"les montants avant de continuer."_s);
        }
        // An amount of 120000 against a declared 100000 gives a discount of 20000. The cast is
        // lossless, as declared is positive and no larger than amount. This replaces any earlier
        // discount.
        discount = qint64(Int128(amount) - declared);
    }

    // The line is built anew, not copied: only its id and revision come from the old one, and
    // fields not listed take their defaults.
    const auto lines = replacedInvoiceLines(draft, lineId, [&](const InvoiceLineDraft &line) {
        return InvoiceLineDraft({.id = line.id(),
                                 .description = item.name(),
                                 .quantity = count,
                                 .unitPriceMinor = price,
                                 .catalogPriceMinor = price,
                                 .catalogItemId = item.id(),
                                 .sku = item.sku(),
                                 .catalogSelectionRevision = line.catalogSelectionRevision() + 1});
    });
    return draft.copyWith({.discountMinor = discount, .lines = lines});
}

InvoiceDraft clearInvoiceCatalogSelection(const InvoiceDraft &draft, qint64 lineId) {
    return draft.copyWith({.lines = replacedInvoiceLines(draft, lineId, [](const InvoiceLineDraft &line) {
        return line.copyWith({.catalogSelectionRevision = line.catalogSelectionRevision() + 1, .clearCatalog = true});
    })});
}

} // namespace ledgra
