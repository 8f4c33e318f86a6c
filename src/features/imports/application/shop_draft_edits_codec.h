#pragma once

#include "core/json/canonical_json.h"
#include "features/invoices/domain/invoice_draft.h"

#include <QString>

#include <optional>

namespace ledgra {

// A shop draft is its order snapshot, mapped afresh each time, plus the
// user's edits on top of it. This codec writes those edits as the document a
// saved preparation keeps (version 1), applies a stored document to a freshly
// mapped draft, and remembers which saved version a draft was loaded from or
// last saved as. The memory follows the draft's source-answers object: every
// copy that keeps it keeps the record, which goes when the object goes.
class ShopDraftEditsCodec {
public:
    ShopDraftEditsCodec() = delete;

    static constexpr qint64 kVersion = 1;
    static constexpr qint64 kMaxQuantity = 999999;

    // The draft-edits document of a draft. Dates are written with their offset.
    static Json encode(const InvoiceDraft &draft);

    // The mapped draft with the stored edits, `author` (the stored author map,
    // or none) and `revision` applied, remembered as loaded. An empty document
    // only sets the revision. FormatException "Brouillon enregistré
    // incompatible.", "Les produits du brouillon ont changé.", "Montant de
    // brouillon invalide.", "Montant hors précision.", "Auteur du brouillon
    // indisponible." or "Les montants du brouillon ne concordent pas."; any
    // other malformed value fails with a plain error of its own (the draft's
    // own checks included). Callers treat every failure alike.
    static InvoiceDraft apply(const InvoiceDraft &draft, const Json &edits, const std::optional<Json> &author,
                              const QString &revision);

    // Deep equality of two JSON values: maps whatever their key order, lists
    // element by element, numbers by value.
    static bool same(const Json &a, const Json &b);

    // Whether the discount or a line's unit price differs from the order's.
    static bool changesSourcePrice(const InvoiceDraft &draft);

    // Records the draft as the saved version it now equals; the same draft back.
    static InvoiceDraft rememberAcceptedPreparation(const InvoiceDraft &draft);
    // Whether the draft still equals the version it was loaded from or last
    // saved as: same revision, order, target and currency, and the same edits.
    static bool matchesLoadedPreparation(const InvoiceDraft &draft);
};

} // namespace ledgra
