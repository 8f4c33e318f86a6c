/*
 * Turns a scanned reference into one change of the controller's draft. The text, the draft's
 * target and template, and the catalogue match are checked before anything is changed. An article
 * already on the draft then gains one unit; otherwise it is bound to a blank or newly added line.
 */
#include "features/invoices/application/invoice_product_scan.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <QRegularExpression>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Goes through the whole catalogue instead of stopping at the first match, because a second item
// with the same reference for this target must be refused. The result refers into the catalogue
// passed in.
const ConnectedImportCatalogItem &scannedItem(const InvoiceDraftTarget &target, const QString &reference,
                                              const QList<ConnectedImportCatalogItem> &catalog) {
    const ConnectedImportCatalogItem *found = nullptr;
    for (const ConnectedImportCatalogItem &item : catalog) {
        if (!item.matches(target) || item.sku() != reference) {
            continue;
        }
        if (found) {
            throw FormatException(u"Référence ambiguë. Corrigez le catalogue."_s);
        }
        found = &item;
    }
    if (!found) {
        throw FormatException(u"Référence inconnue dans cette marque."_s);
    }
    return *found;
}

// The quantity plays no part, so an untouched line set to quantity 3 still counts as blank; a
// description of one space does not.
bool isBlank(const InvoiceLineDraft &line) {
    return !line.catalogItemId() && line.description().isEmpty() && line.unitPriceMinor() == 0;
}

} // namespace

void scanInvoiceProduct(InvoiceDraftController &controller, const QString &reference,
                        const QList<ConnectedImportCatalogItem> &catalog) {
    // ASCII digits only. The reference stays text and is compared as such, so "0012" does not find
    // "12".
    static const QRegularExpression numeric(QRegularExpression::anchoredPattern(u"[0-9]{1,100}"_s));
    const QString scanned = reference.trimmed();
    if (!numeric.match(scanned).hasMatch()) {
        throw FormatException(u"Scannez une référence numérique."_s);
    }
    const InvoiceDraft &draft = controller.draft();
    if (!draft.target() || draft.templateType() != InvoiceTemplateType::retail) {
        throw FormatException(u"Sélectionnez une boutique de produits."_s);
    }
    // The catalogue entry is copied: the controller replaces its draft below.
    const ConnectedImportCatalogItem item = scannedItem(*draft.target(), scanned, catalog);

    const QList<InvoiceLineDraft> &lines = draft.lines();
    const auto bound = std::find_if(lines.cbegin(), lines.cend(),
                                    [&](const InvoiceLineDraft &line) { return line.catalogItemId() == item.id(); });
    if (bound != lines.cend()) {
        const qint64 lineId = bound->id();
        const qint64 quantity = bound->quantity();
        // Checked before adding: with a maximum of 5, a line at 4 goes to 5 and the next scan
        // throws.
        if (quantity >= controller.maximumQuantityForLine(lineId)) {
            throw FormatException(u"Quantité maximale atteinte."_s);
        }
        controller.updateLine(lineId, {.quantity = quantity + 1});
        return;
    }

    const auto blank = std::find_if(lines.cbegin(), lines.cend(), isBlank);
    qint64 lineId = 0;
    bool added = false;
    if (blank != lines.cend()) {
        lineId = blank->id();
    } else {
        if (lines.size() >= InvoiceDraft::kMaxLines) {
            throw FormatException(u"100 articles maximum par facture."_s);
        }
        controller.addLine();
        // The id is read from the controller's draft after the addition; the new line is expected
        // at the end.
        lineId = controller.draft().lines().constLast().id();
        added = true;
    }
    try {
        controller.selectCatalogItem(lineId, item);
    } catch (...) {
        // A blank line that was there before the scan stays.
        if (added) {
            controller.removeLine(lineId);
        }
        throw;
    }
}

} // namespace ledgra
