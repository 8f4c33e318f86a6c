#pragma once

#include "features/documents/domain/document_presentation.h"
#include "features/documents/domain/document_text_map.h"
#include "features/documents/domain/invoice_customer_fields.h"

#include <QString>

#include <optional>

namespace ledgra {

class InvoiceDraft;

// The customer profile of a draft: what the user typed, else what the source
// (form answers, historical record, shop customer) says, field by field.
// Credentials and data addresses never become a customer value.
struct InvoiceCustomerProfile {
    static constexpr qsizetype kMaxValueLength = 1000;

    // The field's value, or "". A typed value wins, even an empty one, unless
    // the field is read-only.
    static QString value(const InvoiceDraft &draft, const InvoiceCustomerField &field);
    // Key to value for every editable field that has a value or was typed.
    static DocumentTextMap answers(const InvoiceDraft &draft);
    // The draft's presentation (a new one when it has none) carrying the
    // printable answers; none when there is nothing to carry.
    static std::optional<DocumentPresentation> enriched(const InvoiceDraft &draft);
    // The presentation with the field set to the trimmed text. ArgumentException
    // "Champ client non modifiable." for a read-only or unknown field,
    // FormatException "Valeur client invalide." for a text over 1000
    // characters or holding a credential.
    static DocumentPresentation update(const InvoiceDraft &draft, const InvoiceCustomerField &field,
                                       const QString &text);

    // A bearer credential, a web token, a token or signature query parameter,
    // or a data address (case ignored).
    static bool isSensitive(const QString &text);
};

} // namespace ledgra
