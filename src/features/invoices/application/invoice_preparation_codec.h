#pragma once

#include "core/json/canonical_json.h"
#include "features/invoices/domain/invoice_draft.h"

namespace ledgra {

// Saved preparations of drafts: the version-1 payload and back. Amounts travel
// as decimal texts of minor units, dates as the wall-clock time they are held
// in, without zone.
class InvoicePreparationCodec {
public:
    InvoicePreparationCodec() = delete;

    // Manual drafts and form submissions only: shop-order and historical
    // drafts are never saved as preparations.
    static bool supports(const InvoiceDraft &draft);

    // FormatException "Préparation non enregistrable." for a draft with a
    // shipping charge, of an unsupported source, without target or operation
    // id, or with an amount that the payload could not carry back.
    static Json encode(const InvoiceDraft &draft);

    // The draft of a checked read or save reply, for the target it was asked
    // on, carrying the reply's stamp. FormatException "Préparation
    // incompatible.", "Source Quorel modifiée.", "Auteur indisponible.",
    // "Montant invalide.", "Montant hors précision." or, for a field of another
    // type, "Préparation illisible."; ArgumentException for an unknown template
    // or format name.
    static InvoiceDraft decode(const Json &reply, const InvoiceDraftTarget &target);

    // A minor-unit text: 1 to 16 digits, at most 2^53 − 1.
    static qint64 minorUnits(const Json &value);
};

// What the backend stored against what was sent: maps by their entries
// whatever their order, lists position by position, anything else by plain
// equality (the number 1 and the text "1" differ).
struct InvoicePreparationEquality {
    static bool same(const Json &a, const Json &b);
};

} // namespace ledgra
