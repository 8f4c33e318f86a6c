#pragma once

#include "core/json/canonical_json.h"

#include <QString>

#include <optional>

namespace ledgra {

// What the backend says about an invoice about to be created on a target:
// the next number, whether the owner may change the price, and for the
// replacement of a historical bill its verified price reference.
struct InvoiceCreationContext {
    QString nextNumber;
    bool canChangePrice = false;
    std::optional<QString> sourceBill;
    std::optional<QString> sourceSha256;
    std::optional<qint64> sourceTotalMinor;
    std::optional<QString> legacyNextNumber;

    // The number a draft is shown with: the legacy one when there is one.
    const QString &proposedNumber() const noexcept { return legacyNextNumber ? *legacyNextNumber : nextNumber; }

    // Decodes a creation-context reply for the requested source bill (none for
    // a manual draft). FormatException "Contexte de création indisponible."
    // for a reply of another shape or another bill, "Référence de prix source
    // non vérifiée." for a historical source without a sound SHA-256 and total.
    static InvoiceCreationContext fromRpc(const Json &reply, const std::optional<QString> &sourceBill);

    friend bool operator==(const InvoiceCreationContext &, const InvoiceCreationContext &) = default;
};

// The numbering of one shop.
struct InvoiceNumberingState {
    QString format;     // "legacy_alphanumeric" or "compact_alphanumeric"
    QString nextNumber; // e.g. "FA1B2"

    bool isAlphanumeric() const;

    // FormatException "Numérotation indisponible" for any other shape.
    static InvoiceNumberingState fromRpc(const Json &reply);

    friend bool operator==(const InvoiceNumberingState &, const InvoiceNumberingState &) = default;
};

} // namespace ledgra
