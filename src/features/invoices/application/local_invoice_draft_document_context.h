#pragma once

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/invoices/application/invoice_draft_document_models.h"
#include "features/invoices/domain/invoice_draft.h"

#include <memory>
#include <optional>

namespace ledgra {

// Invents the identity of an unissued document: a local key from the UTC time
// and 8 secure random bytes, the target's ids (placeholders without one), a
// "BROUILLON-…" number and a seller named after the brand.
class LocalInvoiceDraftDocumentContextProvider {
public:
    LocalInvoiceDraftDocumentContextProvider(LedgraClock &clock, std::shared_ptr<SecureRandomSource> random);

    // StateException "Numéro proposé invalide" for a proposed number outside
    // ^[A-Z0-9][A-Z0-9-]{0,39}$, "Identifiant local de préparation invalide"
    // when the random token is unusable; InvoiceDraftDocumentFailure
    // invalidContext when the seller's name cannot be printed.
    InvoiceDraftDocumentContext operator()(const InvoiceDraft &draft,
                                           const std::optional<QString> &proposedNumber = std::nullopt) const;

    // "20260315T093012123Z": the UTC time without separators, milliseconds included.
    static QString localKeyTime(const Instant &now);

private:
    LedgraClock &m_clock;
    std::shared_ptr<SecureRandomSource> m_random;
};

} // namespace ledgra
