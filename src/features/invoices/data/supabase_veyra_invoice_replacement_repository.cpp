/*
 * Replaces a historical bill version with the financial settings of a loaded draft. The steps
 * depend on each other: local checks, a context read for the target bill, a validation call that
 * yields an id, then the replacement call that carries this id instead of the figures. A failure
 * at one step stops those after it, so nothing is replaced unless the checks and the validation
 * have passed. The transport is held by reference and must outlive the returned task.
 */
#include "features/invoices/data/supabase_veyra_invoice_replacement_repository.h"

#include "core/domain/instant.h"
#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"
#include "features/invoices/domain/import_fingerprint.h"
#include "features/invoices/domain/veyra_action_replies.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"
#include "features/invoices/domain/veyra_invoice_replacement_shape.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Must match the prefix that the creation repository strips. If the two differed, its read would
// find no source bill in the reference built below and would ask for a context without one.
const QLatin1String kTelluraPrefix("tellura:");

Json utcText(const std::optional<QDateTime> &dateTime) {
    return dateTime ? qStringToJson(Instant::fromDateTime(*dateTime).toIso8601()) : Json(nullptr);
}

// Guards the optionals that replaceVersion() and projectionParameters() dereference without a
// check of their own. The reason is measured after trimming: " ab " counts two characters and is
// refused, "abc" passes.
void checkPreconditions(const InvoiceDraft &draft, const QString &reason) {
    const bool loaded = draft.target() && draft.hasSourcePrefix(kTelluraPrefix) &&
                        draft.expectedSourceSha256() && !draft.expectedSourceSha256()->isEmpty() && draft.author() &&
                        reason.trimmed().size() >= 3;
    if (!loaded) {
        throw VeyraInvoiceActionFailure(u"Chargez la source et une justification avant remplacement."_s);
    }
    if (!VeyraInvoiceReplacementShape::isOriginal(draft)) {
        throw VeyraInvoiceActionFailure(u"Le remplacement conserve l’identité et le catalogue source. Rechargez la "
                                        u"facture pour appliquer uniquement ses réglages financiers."_s);
    }
}

QCoro::Task<void> replaceVersion(LedgraRemoteTransport &transport, InvoiceDraft draft, QString targetBill,
                                 QString reason) {
    checkPreconditions(draft, reason);
    const InvoiceDraftTarget target = *draft.target();

    SupabaseVeyraInvoiceCreationRepository creation(transport);
    // read() expects a full reference and strips the prefix again: target bill "F-7" goes in as
    // "tellura:F-7" and is sent as "F-7". The context is that of the bill to be replaced, not of
    // the draft's source.
    QCoro::Task<InvoiceCreationContext> contextRead =
        creation.read(target, std::optional<QString>(QString(kTelluraPrefix) + targetBill));
    const InvoiceCreationContext context = co_await std::move(contextRead);
    // The hash is required as well as the right, because it is dereferenced for the replacement
    // call below.
    if (!context.canChangePrice || !context.sourceSha256) {
        throw VeyraInvoiceActionFailure(u"Remplacement réservé au propriétaire vérifié."_s);
    }

    const Json projection = SupabaseVeyraInvoiceReplacementRepository::projectionParameters(draft, targetBill, reason);
    QCoro::Task<Json> validation = transport.rpc({u"ledgra"_s, u"validate_veyra_invoice_projection_v1"_s}, projection);
    const Json validated = co_await std::move(validation);
    const QString validationId = VeyraActionReplies::validationId(validated);

    // Two hashes are in play. This one comes from the context just read for the target bill, while
    // the projection carries the one the draft was loaded with for its source bill.
    const Json parameters{{"p_workspace_id", target.workspaceId().value().toStdString()},
                          {"p_target_bill", targetBill.toStdString()},
                          {"p_expected_sha256", context.sourceSha256->toStdString()},
                          {"p_payload", Json{{"validation_id", validationId.toStdString()}}},
                          {"p_reason", reason.trimmed().toStdString()}};
    QCoro::Task<Json> replacement = transport.rpc({u"ledgra"_s, u"replace_veyra_invoice_version_v1"_s}, parameters);
    const Json replaced = co_await std::move(replacement);
    // Runs after the backend has answered the replacement, so an exception here does not mean that
    // nothing was changed.
    VeyraActionReplies::checkReplacement(replaced, targetBill);
}

} // namespace

SupabaseVeyraInvoiceReplacementRepository::SupabaseVeyraInvoiceReplacementRepository(
    LedgraRemoteTransport &transport)
    : m_transport(transport) {}

// The draft must have a target, a source reference, an expected hash and an author; they are
// dereferenced unchecked. replace() ensures this through checkPreconditions(), and a direct caller
// has to do so itself.
Json SupabaseVeyraInvoiceReplacementRepository::projectionParameters(const InvoiceDraft &draft,
                                                                     const QString &targetBill,
                                                                     const QString &reason) {
    const InvoiceDraftTarget &target = *draft.target();
    const InvoicePaymentTerms &terms = draft.paymentTerms();
    const qint64 paid = draft.installmentPaidMinor();
    const qint64 remaining = draft.installmentRemainingMinor();
    const qint64 count = draft.installmentCount();
    const std::optional<QDateTime> &paymentAt = terms.paymentAt();
    Json parameters = Json::object();
    parameters["p_workspace_id"] = target.workspaceId().value().toStdString();
    parameters["p_business_profile_id"] = target.businessProfileId().value().toStdString();
    parameters["p_store_id"] = target.storeId().value().toStdString();
    // Cuts off the prefix by length without testing for it: "tellura:F-7" becomes "F-7".
    parameters["p_source_bill"] = draft.sourceReference()->mid(kTelluraPrefix.size()).toStdString();
    parameters["p_expected_source_sha256"] = draft.expectedSourceSha256()->toStdString();
    parameters["p_author_membership_id"] = draft.author()->membershipId().toStdString();
    parameters["p_paid_minor"] = paid;
    parameters["p_remaining_minor"] = remaining;
    parameters["p_next_minor"] = terms.nextAmount(paid, remaining, count);
    parameters["p_payment_at"] = utcText(paymentAt);
    // The no-deadline setting wins over a due date the terms may still hold.
    parameters["p_due_at"] = terms.noDeadline() ? Json(nullptr) : utcText(terms.dueAt());
    parameters["p_price_adjustment_reason"] = reason.trimmed().toStdString();
    // Qt gives the offset in seconds: 7200 becomes 120 minutes. Without a payment date it is 0.
    parameters["p_offset_minutes"] = paymentAt ? paymentAt->offsetFromUtc() / 60 : 0;
    parameters["p_installment_count"] = count;
    parameters["p_deadline_disabled"] = terms.noDeadline();

    // The same draft operation, bill and settings always give the same id, so
    // a repeated attempt is recognised as one.
    Json identity = parameters;
    // The target bill is not among the parameters, so it is added to the identity only. Without
    // it, the same draft aimed at two bills would get one id.
    identity["target_bill"] = targetBill.toStdString();
    identity["draft_operation"] =
        draft.issueOperationId() ? qStringToJson(*draft.issueOperationId()) : Json(nullptr);
    // Computed from the copy, before the id itself is added. The other parameters all take part,
    // including the trimmed reason, so a changed amount or justification makes a new operation,
    // while extra spaces around the reason do not. Adding a parameter above also changes the ids.
    parameters["p_operation_id"] = (u"replace:"_s + ImportFingerprint::row(identity)).toStdString();
    return parameters;
}

QCoro::Task<void> SupabaseVeyraInvoiceReplacementRepository::replace(InvoiceDraft draft, QString targetBill,
                                                                     QString reason) {
    return replaceVersion(m_transport, std::move(draft), std::move(targetBill), std::move(reason));
}

} // namespace ledgra
