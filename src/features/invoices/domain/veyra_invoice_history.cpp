/*
 * Decodes the JSON replies about a historical invoice number into plain values: its revisions, a
 * page of them, and the links between numbers. The page reader first checks that the reply answers
 * the question asked, then hands each row to VeyraInvoiceVersion::fromRpc. Decoding is all or
 * nothing: a malformed row throws FormatException through the page reader, so callers get a full
 * page or none. Amounts and identities are read strictly, while the capture time, the two flags
 * and the page cursor fall back on none or false.
 */
#include "features/invoices/domain/veyra_invoice_history.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_json_values.h"
#include "features/invoices/domain/veyra_reply_values.h"

#include <QTimeZone>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using Values = VeyraReplyValues;

namespace {

// Null or absent: none; anything else must read as an exact integer.
std::optional<qint64> amount(const Json &row, const char *key) {
    const Json &value = jsonMember(row, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    // Null is already ruled out, so no value here means a wrong kind, a malformed text or a number
    // beyond ±(2^53−1). The text "1250" reads as 1250, whereas 12.5 throws.
    const std::optional<qint64> read = Values::integerText(value);
    if (!read) {
        throw FormatException(u"Montant historique invalide."_s);
    }
    return read;
}

// Null or absent: none; any other kind than a text fails the row.
std::optional<QString> optionalText(const Json &row, const char *key) {
    const Json &value = jsonMember(row, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw FormatException(u"Version de facture invalide."_s);
    }
    return jsonToQString(value);
}

// Display only: a text that is no date-time reads as none. A time without a
// zone is the reader's local time.
std::optional<Instant> captureInstant(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    // Values of other kinds go to the parser as their JSON text instead of throwing, so a strange
    // capture time cannot cost the reader the whole page.
    const QString text = value.is_string() ? jsonToQString(value) : QString::fromStdString(value.dump());
    return Instant::parseIso8601(text, QTimeZone::systemTimeZone());
}

// Looks the key up with find() to keep an absent member apart from an explicit null: {"before":
// null} gives a JSON null, {} gives none.
std::optional<Json> member(const Json &object, const char *key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace

// A missing delta counts as unverified, but a delta of 0 does not, since the test is on the
// optional and not on its number. A missing quality text alone raises no warning, and the totals
// play no part.
bool VeyraInvoiceVersion::hasUnverifiedAmounts() const {
    const auto unverified = [](const std::optional<QString> &quality) { return quality == u"unverified"_s; };
    return unverified(financialQualityBefore) || unverified(financialQualityAfter) || !paidDelta || !remainingDelta;
}

VeyraInvoiceVersion VeyraInvoiceVersion::fromRpc(const Json &row) {
    const QString invalid = u"Version de facture invalide."_s;
    if (!row.is_object()) {
        throw FormatException(invalid);
    }
    const std::optional<qint64> revision = Values::revision(jsonMember(row, "revision"));
    const Json &operation = jsonMember(row, "operation");
    const Json &transfers = jsonMember(row, "field_transfers");
    // These three members are the required ones. An empty object of transfers passes and gives a
    // revision without changed fields.
    if (!revision || !operation.is_string() || !transfers.is_object()) {
        throw FormatException(invalid);
    }
    VeyraInvoiceVersion version;
    version.revision = *revision;
    version.operation = jsonToQString(operation);
    for (const auto &[name, transfer] : transfers.items()) {
        if (!transfer.is_object()) {
            throw FormatException(u"Transfert de facture invalide."_s);
        }
        // A transfer of {} is accepted: both sides are then none.
        version.fieldTransfers.append(
            {QString::fromStdString(name), VeyraInvoiceFieldTransfer{member(transfer, "before"), member(transfer, "after")}});
    }
    version.paidDelta = amount(row, "paid_delta_minor");
    version.remainingDelta = amount(row, "remaining_delta_minor");
    version.totalBefore = amount(row, "total_before_minor");
    version.totalAfter = amount(row, "total_after_minor");
    version.reason = optionalText(row, "reason");
    version.financialQualityBefore = optionalText(row, "financial_quality_before");
    version.financialQualityAfter = optionalText(row, "financial_quality_after");
    version.capturedAt = captureInstant(jsonMember(row, "captured_at"));
    // Exactly true is needed: 1, "true" or an absent member all read as false, so an unclear reply
    // never grants approval or a restore.
    version.ownerApproved = Values::isTrue(jsonMember(row, "owner_approved"));
    version.canRestore = Values::isTrue(jsonMember(row, "can_restore"));
    return version;
}

VeyraInvoiceHistory VeyraInvoiceHistory::fromRpc(const Json &reply, const QString &billRef) {
    const Json &versions = jsonMember(reply, "versions");
    // An absent or non-text member reads as none, which differs from any text, even an empty one.
    // The comparison is exact, so the caller must pass the reference in the form the reply uses.
    if (Values::text(jsonMember(reply, "bill_ref")) != billRef || !versions.is_array() ||
        Values::text(jsonMember(reply, "retention")) != u"indefinite"_s) {
        throw FormatException(u"Historique de facture invalide."_s);
    }
    VeyraInvoiceHistory history;
    for (const Json &row : versions) {
        history.versions.append(VeyraInvoiceVersion::fromRpc(row));
    }
    // Unlike the amounts of a version, a cursor that cannot be read does not throw: it gives none,
    // as an absent one does.
    history.availableBeforeRevision = Values::integerText(jsonMember(reply, "available_before_revision"));
    return history;
}

QString veyraLineageOperationName(VeyraLineageOperation operation) {
    switch (operation) {
    case VeyraLineageOperation::copy:
        return u"copy"_s;
    case VeyraLineageOperation::replace:
        return u"replace"_s;
    case VeyraLineageOperation::restore:
        return u"restore"_s;
    }
    // Reached only by a value outside the three enumerators; it gives a null string.
    return {};
}

VeyraInvoiceLineage VeyraInvoiceLineage::fromRpc(const Json &row, const QString &workspaceId, const QString &billRef) {
    const auto outOfScope = [] { return FormatException(u"Lien historique hors périmètre."_s); };
    const std::optional<QString> source = Values::text(jsonMember(row, "source_bill"));
    const std::optional<QString> destination = Values::text(jsonMember(row, "destination_bill"));
    const std::optional<qint64> revision = Values::revision(jsonMember(row, "source_revision"));
    const std::optional<QString> operation = Values::text(jsonMember(row, "operation"));
    const Json &reason = jsonMember(row, "reason");
    // One matching end is enough: when B is asked for, the links A to B and B to C pass, and A to
    // C is refused.
    if (Values::text(jsonMember(row, "workspace_id")) != workspaceId || !source || !destination ||
        (*source != billRef && *destination != billRef) || !revision || !operation ||
        !(reason.is_null() || reason.is_string())) {
        throw outOfScope();
    }
    // The copy operation set here is provisional: the name is matched below, and an unknown one
    // throws before the link can be returned.
    VeyraInvoiceLineage lineage{*source, *destination, *revision, VeyraLineageOperation::copy,
                                reason.is_string() ? std::optional(jsonToQString(reason)) : std::nullopt};
    if (*operation == u"copy"_s) {
        lineage.operation = VeyraLineageOperation::copy;
    } else if (*operation == u"replace"_s) {
        lineage.operation = VeyraLineageOperation::replace;
    } else if (*operation == u"restore"_s) {
        lineage.operation = VeyraLineageOperation::restore;
    } else {
        throw outOfScope();
    }
    return lineage;
}

} // namespace ledgra
