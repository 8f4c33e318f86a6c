/*
 * Turns an invoice draft into one remote call that creates and issues the invoice, then reads the
 * result. issue() copies the scope and draft into a guarded coroutine; creationCallOf validates
 * the draft, then derives the invoice id, key, function name and parameters from it. That order
 * matters, because the builders dereference the author, target and source reference without
 * testing them again. The source prefix steers the path: "tellura:" for historical bills,
 * "shop_order:" and "vantro:" for shop orders, no source at all for manual invoices.
 * issueInvoiceCreationRpc sends the call and rewords the refusals it knows.
 */
#include "features/invoices/data/supabase_invoice_draft_issuer.h"

#include "core/domain/exact_integer.h"
#include "core/domain/instant.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/ledgra_rpc_result_decoder.h"
#include "core/persistence/postgrest_repository_error_mapper.h"
#include "core/persistence/remote_rest_failure.h"
#include "core/persistence/repository_errors.h"
#include "features/invoices/domain/import_fingerprint.h"
#include "features/invoices/domain/invoice_customer_profile.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/invoice_operating_terms.h"
#include "features/invoices/domain/invoice_shop_price_reason.h"

#include <QRegularExpression>

namespace ledgra {

namespace {

using namespace Qt::Literals::StringLiterals;
using Codec = LedgraRemoteValueCodec;

// Serves both as the guard's label and inside the unreadable reply text, which reads "Réponse
// distante invalide pour création de facture."
const QString kLabel = u"création de facture"_s;

constexpr qint64 kMaxTextLength = 500;
constexpr qint64 kMaxQuantity = 999'999;
constexpr qint64 kMaxHistoricalInstallments = 5;

// The destination this issuer is bound to. validate compares the draft's target with all three
// ids, so a draft prepared for another shop is refused, not redirected.
struct IssuerScope {
    WorkspaceId workspaceId;
    BusinessProfileId businessProfileId;
    StoreId storeId;
};

// What the checks established: the ids as sent, and the operation id where
// the invoice id or key is made from it.
struct CheckedIds {
    QString workspaceId;
    QString businessProfileId;
    QString storeId;
    QString operationId;
};

struct CreationCall {
    QString function;
    Json parameters;
};

bool isHistorical(const InvoiceDraft &draft) {
    return draft.hasSourcePrefix("tellura:"_L1);
}

bool isShopOrder(const InvoiceDraft &draft) {
    return draft.hasSourcePrefix("shop_order:"_L1) || draft.hasSourcePrefix("vantro:"_L1);
}

// A historical bill reissued as a training contract.
bool isVeyra(const InvoiceDraft &draft) {
    return draft.templateType() == InvoiceTemplateType::training && isHistorical(draft);
}

bool isSha256(const std::optional<QString> &text) {
    // \z matches only at the very end, where $ would also accept a final line feed. Upper-case
    // digits do not match, and an absent text gives false.
    static const QRegularExpression pattern(u"\\A[0-9a-f]{64}\\z"_s);
    return text && pattern.match(*text).hasMatch();
}

// A missing operation id goes through the same check as a malformed one, as an empty text.
QString operationIdOf(const InvoiceDraft &draft) {
    return Codec::uuid(draft.issueOperationId().value_or(QString()), u"operationId"_s);
}

// Any advance is refused first, with a text for the user. The paid amount is then at most 0, and
// the later test excludes negatives, so the remaining amount must equal the whole total. With a
// total of 120000, nothing paid and 3 instalments pass; the same total in 1 instalment does not. A
// remaining amount of 0 needs a count of exactly 1.
void checkHistoricalTerms(const InvoiceDraft &draft) {
    const qint64 paid = draft.installmentPaidMinor();
    if (paid > 0) {
        throw RepositoryValidationFailure(
            u"L’avance historique ne constitue pas un nouvel encaissement. Préparez une facture sans avance, ou "
            u"restaurez une copie historique non payable."_s);
    }
    const qint64 remaining = draft.installmentRemainingMinor();
    const qint64 count = draft.installmentCount();
    const std::optional<qint64> sum = exactSum({paid, remaining});
    const bool valid = draft.templateType() == InvoiceTemplateType::training &&
                       isSha256(draft.expectedSourceSha256()) && count >= 1 && count <= kMaxHistoricalInstallments &&
                       paid >= 0 && remaining >= 0 && sum == draft.totalMinor() && !(remaining > 0 && count == 1) &&
                       !(remaining == 0 && count != 1);
    if (!valid) {
        throw FormatException(u"Source Formation ou modalités non validées"_s);
    }
}

bool isComplete(const InvoiceDraft &draft, const IssuerScope &scope) {
    // The length is taken after trimming and counts UTF-16 units, so a blank name has length 0 and
    // fails, and a character outside the basic plane counts as 2.
    const auto withinLength = [](const QString &text) {
        const qsizetype length = text.trimmed().size();
        return length >= 1 && length <= kMaxTextLength;
    };
    // The author's presence is tested before its workspace is read; the order of these conditions
    // keeps the dereference valid.
    if (!withinLength(draft.customerName()) || !draft.author() ||
        draft.author()->workspaceId() != scope.workspaceId || draft.lines().isEmpty() ||
        draft.lines().size() > InvoiceDraft::kMaxLines || draft.discountMinor() < 0) {
        return false;
    }
    for (const InvoiceLineDraft &line : draft.lines()) {
        if (!withinLength(line.description()) || line.quantity() < 1 || line.quantity() > kMaxQuantity ||
            line.unitPriceMinor() < 0 || line.unitPriceMinor() > kMaxExactInteger) {
            return false;
        }
    }
    return true;
}

// The checks in the order that decides which refusal is reported.
CheckedIds validate(const InvoiceDraft &draft, const IssuerScope &scope) {
    // A shop order is not enough to carry shipping: a charge of 500 passes this test with
    // "vantro:42" but is refused with "shop_order:42".
    if (draft.shippingMinor() != 0 && !draft.hasSourcePrefix("vantro:"_L1)) {
        throw FormatException(u"Ces frais de livraison nécessitent une source Vantro vérifiée."_s);
    }
    static const QRegularExpression currencyPattern(u"\\A[A-Z]{3}\\z"_s);
    const std::optional<InvoiceDraftTarget> &target = draft.target();
    if (!target || target->workspaceId() != scope.workspaceId ||
        target->businessProfileId() != scope.businessProfileId || target->storeId() != scope.storeId ||
        !currencyPattern.match(target->currencyCode()).hasMatch()) {
        throw FormatException(u"Destination de facture non concordante"_s);
    }
    // The target was compared above as id objects; the texts kept here are those Codec::uuid
    // returns, and they are what the call and the invoice id are built from. The operation id
    // stays empty until a branch below needs it.
    CheckedIds ids{Codec::uuid(scope.workspaceId.value(), u"workspaceId"_s),
                   Codec::uuid(scope.businessProfileId.value(), u"businessProfileId"_s),
                   Codec::uuid(scope.storeId.value(), u"storeId"_s),
                   {}};
    if (const std::optional<QString> error = invoiceDeclaredAmountsError(draft)) {
        throw RepositoryValidationFailure(*error);
    }
    // Historical drafts need the operation id although they have a source, because it enters both
    // their invoice id and their key. checkHistoricalTerms also demands the training template, so
    // each historical draft that gets past it satisfies isVeyra.
    if (isHistorical(draft)) {
        ids.operationId = operationIdOf(draft);
        checkHistoricalTerms(draft);
    }
    if (!draft.sourceReference()) {
        ids.operationId = operationIdOf(draft);
    } else {
        // The source is a lower-case name of 3 to 32 characters, a colon, then 1 to 128 characters
        // without spaces. "shop_order:42" passes; "so:42" fails because its name is too short.
        static const QRegularExpression sourcePattern(u"\\A[a-z][a-z0-9_]{2,31}:[A-Za-z0-9._:-]{1,128}\\z"_s);
        if (!sourcePattern.match(*draft.sourceReference()).hasMatch()) {
            throw FormatException(u"Référence source invalide"_s);
        }
    }
    if (!isComplete(draft, scope)) {
        throw FormatException(u"Facture incomplète"_s);
    }
    // A discount equal to the subtotal is allowed: 5000 off 5000 passes, 5001 does not. Negative
    // discounts were already refused by isComplete.
    if (draft.discountMinor() > draft.subtotalMinor()) {
        throw FormatException(u"Remise supérieure au sous-total"_s);
    }
    // The converted ids are dropped here, as linesOf converts them again. The call is made for its
    // check, so a malformed id is refused before any parameter is built.
    for (const InvoiceLineDraft &line : draft.lines()) {
        if (line.catalogItemId()) {
            Codec::uuid(line.catalogItemId()->value(), u"catalogItemId"_s);
        }
    }
    return ids;
}

// One id per operation for manual and historical invoices; one per workspace
// and source for every other sourced invoice, whatever the operation.
QString invoiceIdOf(const InvoiceDraft &draft, const CheckedIds &ids) {
    QString nameSpace;
    QString name;
    // With the same source, two operations give two ids for a historical bill but one id for a
    // shop order. The namespaces and the order of the joined parts are inputs of the id: altering
    // them would stop a repeated issue from arriving at the same id.
    if (isVeyra(draft)) {
        nameSpace = u"ledgra-veyra-invoice-v6"_s;
        name = ids.workspaceId + u':' + *draft.sourceReference() + u':' + ids.operationId;
    } else if (!draft.sourceReference()) {
        nameSpace = u"ledgra-manual-invoice-v2"_s;
        name = ids.workspaceId + u':' + ids.operationId;
    } else {
        nameSpace = u"ledgra-invoice-v2"_s;
        name = ids.workspaceId + u':' + *draft.sourceReference();
    }
    return Codec::uuid(ImportFingerprint::deterministicUuid(nameSpace, name), u"invoiceId"_s);
}

// The historical key reaches 216 characters. Another client makes the same key
// for the same draft, so it is sent whole: never cut, never hashed.
QString idempotencyKeyOf(const InvoiceDraft &draft, const CheckedIds &ids) {
    // The length adds up as 6 for "veyra:", 36 for each of the two ids, 2 colons and up to 136 for
    // the source, which is "tellura:" and 128 characters: 216.
    if (isVeyra(draft)) {
        return u"veyra:"_s + ids.workspaceId + u':' + ids.operationId + u':' + *draft.sourceReference();
    }
    if (!draft.sourceReference()) {
        return u"manual:"_s + ids.operationId;
    }
    // The operation id is left out, so a second attempt on the same source in the same workspace
    // carries the same key even under a new operation.
    const Json source{{"workspace_id", ids.workspaceId.toStdString()},
                      {"source", draft.sourceReference()->toStdString()}};
    return u"source:"_s + ImportFingerprint::row(source);
}

QString functionOf(const InvoiceDraft &draft) {
    if (isShopOrder(draft)) {
        return u"create_and_issue_shop_order_v1"_s;
    }
    if (isVeyra(draft)) {
        return u"create_and_issue_veyra_invoice_v6"_s;
    }
    return u"create_and_issue_invoice_v5"_s;
}

Json textOrNull(const std::optional<QString> &text) {
    return text ? qStringToJson(*text) : Json(nullptr);
}

Json trimmedOrNull(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? Json(nullptr) : qStringToJson(trimmed);
}

// A shop order's address map as the order gave it; an empty map otherwise.
Json shopAddress(const InvoiceDraft &draft, const char *key) {
    if (isShopOrder(draft)) {
        const Json &customer = draft.sourceAnswers().value("shop_customer");
        if (customer.is_object()) {
            const auto address = customer.find(key);
            if (address != customer.end() && address->is_object()) {
                return *address;
            }
        }
    }
    return Json::object();
}

// Descriptions are trimmed as they were when their length was checked. Two items at 1500 go out as
// quantity 2 and unit_price_minor 1500; the line carries no total of its own.
Json linesOf(const InvoiceDraft &draft) {
    Json lines = Json::array();
    for (const InvoiceLineDraft &line : draft.lines()) {
        lines.push_back(Json{{"description", line.description().trimmed().toStdString()},
                             {"quantity", line.quantity()},
                             {"unit_price_minor", line.unitPriceMinor()},
                             {"catalog_item_id", line.catalogItemId() ? qStringToJson(Codec::uuid(
                                                                            line.catalogItemId()->value(),
                                                                            u"catalogItemId"_s))
                                                                      : Json(nullptr)}});
    }
    return lines;
}

Json presentationOf(const InvoiceDraft &draft) {
    // Without an enriched presentation the parameter is null. Otherwise the model is set from the
    // draft's template type, so the two agree in the call.
    const std::optional<DocumentPresentation> enriched = InvoiceCustomerProfile::enriched(draft);
    if (!enriched) {
        return nullptr;
    }
    return enriched->withModel(invoiceTemplateTypeName(draft.templateType())).toJson();
}

// Everything in the call is a function of the draft and the scope (no clock,
// no random draw), so a repeated issue sends the same bytes.
CreationCall creationCallOf(const InvoiceDraft &draft, const IssuerScope &scope) {
    // Must stay first: the author and target are dereferenced below on the strength of these
    // checks, and the ids feed both the invoice id and the key.
    const CheckedIds ids = validate(draft, scope);
    const std::optional<QDateTime> dueAt = draft.paymentTerms().collectionDueAt();
    Json customer{{"display_name", draft.customerName().trimmed().toStdString()},
                  {"email", trimmedOrNull(draft.customerEmail())},
                  {"phone", trimmedOrNull(draft.customerPhone())},
                  {"billing_address", shopAddress(draft, "billing_address")},
                  {"delivery_address", shopAddress(draft, "delivery_address")}};
    Json parameters = Json::object();
    parameters["p_workspace_id"] = ids.workspaceId.toStdString();
    parameters["p_business_profile_id"] = ids.businessProfileId.toStdString();
    parameters["p_store_id"] = ids.storeId.toStdString();
    parameters["p_invoice_id"] = invoiceIdOf(draft, ids).toStdString();
    parameters["p_idempotency_key"] = idempotencyKeyOf(draft, ids).toStdString();
    parameters["p_author_membership_id"] = draft.author()->membershipId().toStdString();
    parameters["p_customer"] = std::move(customer);
    parameters["p_lines"] = linesOf(draft);
    parameters["p_currency_code"] = draft.target()->currencyCode().toStdString();
    parameters["p_discount_minor"] = draft.discountMinor();
    parameters["p_due_at"] = dueAt ? qStringToJson(Codec::timestamp(Instant::fromDateTime(*dueAt))) : Json(nullptr);
    parameters["p_operating_terms"] = invoiceOperatingTerms(draft);
    parameters["p_source_reference"] = textOrNull(draft.sourceReference());
    parameters["p_expected_source_sha256"] = textOrNull(draft.expectedSourceSha256());
    parameters["p_price_adjustment_reason"] = textOrNull(shopSourcePriceReason(draft));
    parameters["p_presentation"] = presentationOf(draft);
    return CreationCall{functionOf(draft), std::move(parameters)};
}

// The draft's own refusals all read as a refused reply, except the two texts
// meant for the user, which pass the guard as repository failures.
CreationCall checkedCreationCall(const InvoiceDraft &draft, const IssuerScope &scope) {
    try {
        return creationCallOf(draft, scope);
    } catch (const RepositoryException &) {
        throw;
    } catch (const FormatException &) {
        throw;
    } catch (const LedgraException &error) {
        throw FormatException(error.message());
    }
}

QCoro::Task<IssueInvoiceResult> issueDraft(LedgraRemoteTransport &transport, IssuerScope scope, InvoiceDraft draft) {
    CreationCall call = checkedCreationCall(draft, scope);
    QCoro::Task<Json> sent = issueInvoiceCreationRpc(transport, std::move(call.function), std::move(call.parameters));
    const Json reply = co_await std::move(sent);
    // Only the decoding is inside this block. A FormatException here comes after the remote side
    // has answered, so it gets a type of its own and cannot be taken for a draft refused before
    // sending.
    try {
        co_return LedgraRpcResultDecoder::issueInvoice(reply);
    } catch (const FormatException &) {
        throw InvoiceIssueReplyUnreadable(u"Réponse distante invalide pour "_s + kLabel + u"."_s);
    }
}

struct CreationRefusal {
    const char *token;
    const char16_t *message;
};

const QString kCatalogItemRequired =
    u"Chaque produit doit être sélectionné dans le catalogue et posséder un code produit (SKU). Complétez les "
    u"codes dans Produits."_s;

// Tokens are matched whole against the trimmed message, not searched for inside it. Each row pairs
// one token with the text the user reads; the two catalogue tokens that share a text are handled
// apart in creationRefusal.
constexpr CreationRefusal kRefusals[] = {
    {"ledgra_catalog_sku_changed",
     u"Le code produit a changé. Sélectionnez à nouveau l’article du catalogue avant de créer la facture."},
    {"ledgra_catalog_item_out_of_scope",
     u"Un produit n’est plus disponible dans cet espace ou cette devise. Sélectionnez à nouveau l’article du "
     u"catalogue."},
    {"ledgra_veyra_new_cash_evidence_required",
     u"Un nouvel encaissement vérifié est requis. L’avance historique ne peut pas être recopiée sur une nouvelle "
     u"facture."},
};

// The repository failure of a creation refusal, or none for any other error.
std::exception_ptr creationRefusal(const RemoteRestFailure &error) {
    const QString message = error.restMessage().trimmed();
    if (message == "ledgra_catalog_item_required"_L1 || message == "ledgra_catalog_sku_required"_L1) {
        return std::make_exception_ptr(RepositoryValidationFailure(kCatalogItemRequired));
    }
    for (const CreationRefusal &refusal : kRefusals) {
        if (message == QLatin1String(refusal.token)) {
            return std::make_exception_ptr(RepositoryValidationFailure(QString::fromUtf16(refusal.message)));
        }
    }
    // Both tests are needed: 23505 is PostgreSQL's code for any unique violation, and only the one
    // with this message is about the invoice number. The token itself is kept as the conflict's
    // message.
    if (error.restCode() == "23505"_L1 && message == QLatin1String(kInvoiceNumberAlreadyExists)) {
        return std::make_exception_ptr(RepositoryWriteConflict(QString::fromLatin1(kInvoiceNumberAlreadyExists)));
    }
    // A null pointer tells issueInvoiceCreationRpc to let the original error go on unchanged.
    return nullptr;
}

} // namespace

SupabaseInvoiceDraftIssuer::SupabaseInvoiceDraftIssuer(LedgraRemoteTransport &transport, WorkspaceId workspaceId,
                                                       BusinessProfileId businessProfileId, StoreId storeId)
    : m_transport(transport), m_workspaceId(std::move(workspaceId)),
      m_businessProfileId(std::move(businessProfileId)), m_storeId(std::move(storeId)) {}

QCoro::Task<IssueInvoiceResult> SupabaseInvoiceDraftIssuer::issue(InvoiceDraft draft) const {
    LedgraRemoteTransport &transport = m_transport;
    const IssuerScope scope{m_workspaceId, m_businessProfileId, m_storeId};
    // The validation runs inside the guard too, so its refusals read as the guard words them.
    return PostgrestRepositoryErrorMapper::guard(kLabel, [&transport, scope, draft = std::move(draft)] {
        return issueDraft(transport, scope, draft);
    });
}

// Errors other than RemoteRestFailure pass straight through. A known refusal is replaced by its
// repository failure, and an unknown one is rethrown as it came, with its code and message intact.
QCoro::Task<Json> issueInvoiceCreationRpc(LedgraRemoteTransport &transport, QString functionName, Json parameters) {
    std::exception_ptr refusal;
    try {
        QCoro::Task<Json> call = transport.rpc(RemoteFunction{u"ledgra"_s, std::move(functionName)}, std::move(parameters));
        co_return co_await std::move(call);
    } catch (const RemoteRestFailure &error) {
        refusal = creationRefusal(error);
        if (!refusal) {
            throw;
        }
    }
    // Reached only with a refusal set, since a null one has already left through the rethrow
    // above; rethrow_exception must not be given a null pointer.
    std::rethrow_exception(refusal);
}

} // namespace ledgra
