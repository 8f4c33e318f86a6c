/*
 * Checks server replies to invoice actions field by field before a value from them is handed on.
 * Flags must pass the true or false test expected of them, and identifiers are compared with the
 * caller's where one is given. Three checks throw when a condition fails; the one for
 * restorability returns none, so a caller can treat a refusal as an ordinary answer.
 */
#include "features/invoices/domain/veyra_action_replies.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_json_values.h"
#include "features/invoices/domain/veyra_reply_values.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using Values = VeyraReplyValues;

QString VeyraActionReplies::validationId(const Json &reply) {
    const std::optional<QString> id = Values::text(jsonMember(reply, "validation_id"));
    // Every flag has to agree: a reply that carries an id but also reports a reserved number is
    // refused.
    const bool onlyValidated = Values::isTrue(jsonMember(reply, "validation_only")) &&
                               Values::isFalse(jsonMember(reply, "number_reserved")) &&
                               Values::isFalse(jsonMember(reply, "tellura_persisted")) &&
                               Values::isFalse(jsonMember(reply, "payment_confirmed")) &&
                               Values::isFalse(jsonMember(reply, "delivery_enqueued"));
    if (!reply.is_object() || !id || !onlyValidated) {
        throw FormatException(u"Validation de remplacement invalide."_s);
    }
    return *id;
}

void VeyraActionReplies::checkReplacement(const Json &reply, const QString &targetBill) {
    // Comparing an optional with the target fails when the bill has no text, so absence is refused
    // without a separate test.
    if (Values::text(jsonMember(reply, "bill")) != targetBill || !Values::isTrue(jsonMember(reply, "replacement")) ||
        !Values::isFalse(jsonMember(reply, "payment_confirmed"))) {
        throw FormatException(u"Résultat de remplacement invalide."_s);
    }
}

std::optional<QString> VeyraActionReplies::restorableSourceSha256(const Json &reply, const QString &billRef,
                                                                  qint64 revision) {
    const std::optional<QString> sha256 = Values::text(jsonMember(reply, "current_source_sha256"));
    // The bill and revision must be those the caller holds, so a reply about another revision
    // yields none. sha256 is tested before it is dereferenced, and && keeps that order.
    const bool restorable = Values::text(jsonMember(reply, "bill_ref")) == billRef &&
                            Values::revision(jsonMember(reply, "revision")) == revision &&
                            Values::isTrue(jsonMember(reply, "can_change_price")) &&
                            Values::isFalse(jsonMember(reply, "restores_confirmed_payments")) && sha256 &&
                            Values::isLowerSha256(*sha256);
    return restorable ? sha256 : std::nullopt;
}

VeyraRestoredCopyRef VeyraActionReplies::restoredCopy(const Json &reply, const QString &billRef) {
    const std::optional<QString> archiveId = Values::text(jsonMember(reply, "archive_id"));
    const std::optional<QString> number = Values::text(jsonMember(reply, "number"));
    // Both optionals are tested before they are dereferenced below. The obligation must still name
    // the caller's bill, so a copy attached to another bill is refused.
    if (!archiveId || !number || !Values::isTrue(jsonMember(reply, "historical_copy")) ||
        !Values::isFalse(jsonMember(reply, "payable")) || !Values::isFalse(jsonMember(reply, "obligation_created")) ||
        Values::text(jsonMember(reply, "obligation_bill")) != billRef) {
        throw FormatException(u"Copie historique invalide."_s);
    }
    return {*archiveId, *number};
}

} // namespace ledgra
