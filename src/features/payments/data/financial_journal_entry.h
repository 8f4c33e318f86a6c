#pragma once

#include "core/json/canonical_json.h"

#include <QString>

namespace ledgra {

// One journalled money call: what the pending journal stores before the call
// leaves the program. The stored form is a JSON object of exactly four members,
// in this order: workspace_id, invoice_id, function, parameters.
struct FinancialJournalEntry {
    static constexpr qsizetype kMaxEncodedLength = 16'000;

    QString workspaceId; // lower-case UUID text
    QString invoiceId;   // lower-case UUID text
    QString function;
    Json parameters;

    // The call's p_idempotency_key (only on an entry that passed the checks).
    QString idempotencyKey() const;

    friend bool operator==(const FinancialJournalEntry &, const FinancialJournalEntry &) = default;
};

// Checks an entry against the invoice it is journalled for: the five allowed
// functions with their parameter keys and the rules of each. The first broken
// rule raises FormatException with its message ("Journal hors portée",
// "Journal financier invalide", "Journal contient des données interdites",
// "Journal échéancier invalide", "Journal annulation invalide").
// `workspaceId` and `invoiceId` are lower-case UUID texts.
void validateFinancialJournalEntry(const Json &entry, const QString &workspaceId, const QString &invoiceId);

// The entry as a JSON object of its four members.
Json financialJournalEntryObject(const FinancialJournalEntry &entry);

// The stored text of a checked entry; FormatException "Journal trop grand"
// above 16,000 characters.
QString encodeFinancialJournalEntry(const FinancialJournalEntry &entry);

// A stored text read back, which is outside input: at most 16,000 characters
// ("Journal trop grand"), one strict JSON text of shallow nesting ("Journal
// financier invalide" otherwise), then the checks of
// validateFinancialJournalEntry for the invoice of its key. A pure function.
FinancialJournalEntry decodeFinancialJournalEntry(const QString &text, const QString &workspaceId,
                                                  const QString &invoiceId);

} // namespace ledgra
