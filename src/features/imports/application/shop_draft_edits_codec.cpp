/*
 * Turns the editable part of a shop draft into versioned JSON and puts such JSON back onto a
 * draft. apply() checks each stored value, builds the new draft, verifies its total and only then
 * remembers it as the loaded preparation. rememberAcceptedPreparation() files a record under the
 * draft's source-answers object, and matchesLoadedPreparation() later rebuilds the record from the
 * current draft to tell whether something has changed since. Both records go through encode(), so
 * the saved form and the comparison cover the same fields. changesSourcePrice() stands apart: it
 * compares prices with those of the source, not with the last save.
 */
#include "features/imports/application/shop_draft_edits_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/imports/domain/shop_date_time.h"
#include "features/invoices/domain/invoice_customer_profile.h"
#include "features/invoices/domain/invoice_json_values.h"

#include <QRegularExpression>

#include <map>
#include <memory>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

// The loaded-preparation record: what a draft held when it was loaded from,
// or saved as, a stored preparation.
struct LoadedShopDraft {
    // These five fields sit outside the edits JSON but count in the comparison: the same edits on
    // another revision, source or target are not the same preparation.
    std::optional<QString> revision;
    std::optional<QString> sourceReference;
    std::optional<QString> expectedSourceSha256;
    std::optional<QString> targetKey;
    std::optional<QString> targetCurrency;
    Json edits;
};

using LoadedTable =
    std::map<std::weak_ptr<const Json>, LoadedShopDraft, std::owner_less<std::weak_ptr<const Json>>>;

// "loaded Shop preparation": one table per process, keyed by the identity of
// a draft's source-answers object through weak pointers, so that a record
// never outlives its object and a later object at the same address never
// finds it. Expired records are dropped at every use.
LoadedTable &loadedPreparations() {
    static LoadedTable table;
    // erase() returns the following entry, so the loop goes on from there and never advances an
    // iterator to an erased one. Expired keys can still be compared, because owner_less orders by
    // ownership and not by the pointed-to object.
    for (auto it = table.begin(); it != table.end();) {
        it = it->first.expired() ? table.erase(it) : std::next(it);
    }
    return table;
}

// Used both when remembering and when comparing, so a field added here takes part on both sides at
// once. Without a target, its key and currency are both empty.
LoadedShopDraft recordOf(const InvoiceDraft &draft) {
    const std::optional<InvoiceDraftTarget> &target = draft.target();
    return LoadedShopDraft{draft.shopDraftRevision(),
                           draft.sourceReference(),
                           draft.expectedSourceSha256(),
                           target ? std::optional<QString>(target->key()) : std::nullopt,
                           target ? std::optional<QString>(target->currencyCode()) : std::nullopt,
                           ShopDraftEditsCodec::encode(draft)};
}

// Amounts are stored as decimal text, 15000 as "15000", and storedAmount() refuses a JSON number;
// the two must change together.
Json amountText(qint64 amount) {
    return Json(std::to_string(amount));
}

Json optionalText(const std::optional<QString> &text) {
    return text ? qStringToJson(*text) : Json(nullptr);
}

Json dateText(const std::optional<QDateTime> &value) {
    return value ? qStringToJson(shopDateTimeText(*value)) : Json(nullptr);
}

// A stored amount: 1 to 16 ASCII digits, at most 2^53 − 1.
qint64 storedAmount(const Json &value) {
    // The anchors \A and \z cover the whole text, so a final line break is refused as well.
    // Sixteen digits always fit in qint64, so the conversion cannot overflow, and the limit below
    // catches the rest: "9007199254740991" passes, "9007199254740992" has a valid shape but is
    // refused.
    static const QRegularExpression digits(u"\\A[0-9]{1,16}\\z"_s);
    if (!value.is_string() || !digits.match(jsonToQString(value)).hasMatch()) {
        fail(u"Montant de brouillon invalide."_s);
    }
    const qint64 amount = jsonToQString(value).toLongLong();
    if (amount > kMaxExactInteger) {
        fail(u"Montant hors précision."_s);
    }
    return amount;
}

QString storedText(const Json &object, const char *key, const QString &message) {
    const Json &value = jsonMember(object, key);
    if (!value.is_string()) {
        fail(message);
    }
    return jsonToQString(value);
}

// Null is a legitimate "no value"; a number, a list or another kind that is not text still fails
// with the caller's message.
std::optional<QString> storedOptionalText(const Json &object, const char *key, const QString &message) {
    if (jsonMember(object, key).is_null()) {
        return std::nullopt;
    }
    return storedText(object, key, message);
}

// Null means that no date was set. A value that is present but not a readable date is refused, so
// a damaged date does not pass for a missing one.
std::optional<QDateTime> storedDate(const Json &terms, const char *key) {
    const Json &value = jsonMember(terms, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    std::optional<QDateTime> date = value.is_string() ? parseShopDateTime(jsonToQString(value)) : std::nullopt;
    if (!date) {
        fail(u"Date de brouillon invalide"_s);
    }
    return date;
}

// Stored and current lines are paired by position. The caller must have checked that both lists
// have the same length, since the index is not checked here.
QList<InvoiceLineDraft> storedLines(const InvoiceDraft &draft, const Json &lines) {
    QList<InvoiceLineDraft> result;
    for (qsizetype i = 0; i < draft.lines().size(); ++i) {
        const InvoiceLineDraft &line = draft.lines()[i];
        const Json &stored = lines[std::size_t(i)];
        const Json &itemId = jsonMember(stored, "catalog_item_id");
        // An article line must carry the same article id, and a line without an article must have
        // a null id. If the order's products changed or moved since the save, the saved prices
        // would otherwise land on the wrong product.
        const bool sameArticle = line.catalogItemId()
                                     ? itemId.is_string() && jsonToQString(itemId) == line.catalogItemId()->value()
                                     : itemId.is_null();
        const std::optional<qint64> quantity = jsonInteger(jsonMember(stored, "quantity"));
        if (!stored.is_object() || !sameArticle || !quantity || *quantity < 1 ||
            *quantity > ShopDraftEditsCodec::kMaxQuantity) {
            fail(u"Les produits du brouillon ont changé."_s);
        }
        const qint64 unitPrice = storedAmount(jsonMember(stored, "unit_price_minor"));
        // Only the quantity and the price come from the save; whatever else the line holds stays
        // as the current draft has it.
        result.append(line.copyWith({.quantity = *quantity, .unitPriceMinor = unitPrice}));
    }
    return result;
}

// The edits hold just the membership id, and the author's details come in the separate `author`
// value. They are accepted only when both ids agree and the author belongs to the target's
// workspace, so a draft without a target cannot take a stored author. A null id gives no author,
// whatever `author` holds.
std::optional<InvoiceAuthorOption> storedAuthor(const InvoiceDraft &draft, const Json &edits,
                                                const std::optional<Json> &author) {
    const Json &membership = jsonMember(edits, "author_membership_id");
    if (membership.is_null()) {
        return std::nullopt;
    }
    const Json &stored = author ? *author : Json(nullptr);
    const Json &storedMembership = jsonMember(stored, "membership_id");
    const Json &storedWorkspace = jsonMember(stored, "workspace_id");
    if (!stored.is_object() || !membership.is_string() || storedMembership != membership || !draft.target() ||
        !storedWorkspace.is_string() || jsonToQString(storedWorkspace) != draft.target()->workspaceId().value()) {
        fail(u"Auteur du brouillon indisponible."_s);
    }
    const QString invalid = u"Auteur du brouillon invalide"_s;
    // Only a JSON true grants the right to edit the code; null, 1 or the text "true" leave it off.
    return InvoiceAuthorOption({.membershipId = jsonToQString(storedMembership),
                                .workspaceId = WorkspaceId(jsonToQString(storedWorkspace)),
                                .displayName = storedText(stored, "display_name", invalid),
                                .role = storedText(stored, "role", invalid),
                                .avatarUrl = storedOptionalText(stored, "avatar_url", invalid),
                                .authorCode = storedOptionalText(stored, "author_code", invalid),
                                .canEditCode = jsonMember(stored, "can_edit_code") == Json(true)});
}

InvoicePaymentTerms storedTerms(const Json &terms) {
    static const QRegularExpression rate(u"\\A[0-9]{1,16}\\z"_s);
    const Json &next = jsonMember(terms, "next_amount_minor");
    const Json &noDeadline = jsonMember(terms, "no_deadline");
    const QString xafPerUsd = storedText(terms, "xaf_per_usd", u"Taux de brouillon invalide"_s);
    // The type is checked before get<bool>() below, which would otherwise throw the JSON library's
    // own error instead of a FormatException. The digit limit keeps the rate within qint64.
    if (!noDeadline.is_boolean() || !rate.match(xafPerUsd).hasMatch()) {
        fail(u"Échéances du brouillon invalides"_s);
    }
    // The terms' own checks refuse a display currency or a rate they cannot hold.
    return InvoicePaymentTerms({.paymentAt = storedDate(terms, "payment_at"),
                                .documentAt = storedDate(terms, "document_at"),
                                .dueAt = storedDate(terms, "due_at"),
                                .nextAmountMinor = next.is_null() ? std::nullopt
                                                                  : std::optional<qint64>(storedAmount(next)),
                                .noDeadline = noDeadline.get<bool>(),
                                .displayCurrency = storedText(terms, "display_currency", u"Devise du brouillon invalide"_s),
                                .xafPerUsd = xafPerUsd.toLongLong()});
}

// A value that is not an integer gives an empty optional, which is unequal to every amount, so an
// unreadable source price counts as a difference.
bool differsFrom(qint64 amount, const Json &value) {
    return jsonInteger(value) != amount;
}

} // namespace

// apply() reads this same layout, so a change to a key or to the form of a value must be made in
// both, and kVersion is what lets apply() refuse another layout. The lines hold no description, as
// apply() takes it from the draft. Absent values are written as null and not left out.
Json ShopDraftEditsCodec::encode(const InvoiceDraft &draft) {
    Json lines = Json::array();
    for (const InvoiceLineDraft &line : draft.lines()) {
        lines.push_back(Json{{"catalog_item_id", line.catalogItemId() ? qStringToJson(line.catalogItemId()->value())
                                                                      : Json(nullptr)},
                             {"quantity", line.quantity()},
                             {"unit_price_minor", amountText(line.unitPriceMinor())}});
    }
    const InvoicePaymentTerms &terms = draft.paymentTerms();
    // The enriched presentation is saved, which may differ from the one the draft holds; the
    // comparison with a loaded preparation uses it too.
    const std::optional<DocumentPresentation> presentation = InvoiceCustomerProfile::enriched(draft);
    return Json{
        {"version", kVersion},
        {"customer",
         {{"name", qStringToJson(draft.customerName())},
          {"phone", qStringToJson(draft.customerPhone())},
          {"email", qStringToJson(draft.customerEmail())}}},
        {"lines", std::move(lines)},
        {"discount_minor", amountText(draft.discountMinor())},
        {"declared_paid_minor", amountText(draft.declaredPaidMinor())},
        {"declared_remaining_minor", amountText(draft.declaredRemainingMinor())},
        {"template", qStringToJson(invoiceTemplateTypeName(draft.templateType()))},
        {"document_format", qStringToJson(invoiceDocumentFormatName(draft.documentFormat()))},
        {"installment_count", draft.declaredInstallmentCount() ? Json(*draft.declaredInstallmentCount()) : Json(nullptr)},
        {"price_adjustment_reason", optionalText(draft.priceAdjustmentReason())},
        {"author_membership_id", draft.author() ? qStringToJson(draft.author()->membershipId()) : Json(nullptr)},
        {"payment_terms",
         {{"payment_at", dateText(terms.paymentAt())},
          {"document_at", dateText(terms.documentAt())},
          {"due_at", dateText(terms.dueAt())},
          {"next_amount_minor", terms.nextAmountMinor() ? amountText(*terms.nextAmountMinor()) : Json(nullptr)},
          {"no_deadline", terms.noDeadline()},
          {"display_currency", qStringToJson(terms.displayCurrency())},
          {"xaf_per_usd", amountText(terms.xafPerUsd())}}},
        {"presentation", presentation ? presentation->toJson() : Json(nullptr)},
    };
}

// Every stored value is read into a local before the copy is made. A refusal on the way throws
// with the given draft untouched and no record filed.
InvoiceDraft ShopDraftEditsCodec::apply(const InvoiceDraft &draft, const Json &edits, const std::optional<Json> &author,
                                        const QString &revision) {
    // An empty object means that no edits were saved: the draft keeps its content, takes the
    // revision and counts as loaded. It has to come before the version check, which it would fail.
    if (edits.is_object() && edits.empty()) {
        return rememberAcceptedPreparation(draft.copyWith({.shopDraftRevision = revision}));
    }
    const Json &lines = jsonMember(edits, "lines");
    const Json &customer = jsonMember(edits, "customer");
    const Json &terms = jsonMember(edits, "payment_terms");
    // The equal line count is what storedLines() relies on. An absent version gives an empty
    // optional, which is also unequal to kVersion.
    if (jsonInteger(jsonMember(edits, "version")) != kVersion || !lines.is_array() ||
        qsizetype(lines.size()) != draft.lines().size() || !customer.is_object() || !terms.is_object()) {
        fail(u"Brouillon enregistré incompatible."_s);
    }

    QList<InvoiceLineDraft> newLines = storedLines(draft, lines);
    const std::optional<InvoiceAuthorOption> newAuthor = storedAuthor(draft, edits, author);

    const QString customerInvalid = u"Client du brouillon invalide"_s;
    const QString name = storedText(customer, "name", customerInvalid);
    const QString phone = storedText(customer, "phone", customerInvalid);
    const QString email = storedText(customer, "email", customerInvalid);
    const qint64 discount = storedAmount(jsonMember(edits, "discount_minor"));
    const qint64 declaredPaid = storedAmount(jsonMember(edits, "declared_paid_minor"));
    const qint64 declaredRemaining = storedAmount(jsonMember(edits, "declared_remaining_minor"));
    const std::optional<InvoiceTemplateType> templateType =
        invoiceTemplateTypeFromName(storedText(edits, "template", u"Modèle de brouillon invalide"_s));
    const std::optional<InvoiceDocumentFormat> format =
        invoiceDocumentFormatFromName(storedText(edits, "document_format", u"Format de brouillon invalide"_s));
    // A name the program does not know gives an empty optional; it is refused here, since copying
    // it on could leave the draft's own template or format in place unnoticed.
    if (!templateType || !format) {
        fail(u"Modèle ou format de brouillon invalide"_s);
    }
    const Json &installments = jsonMember(edits, "installment_count");
    const std::optional<qint64> installmentCount = jsonInteger(installments);
    // Null means that no number of instalments was declared. The optional is also empty for a
    // value that is not an integer, so both have to be looked at to tell the cases apart.
    if (!installments.is_null() && !installmentCount) {
        fail(u"Nombre de tranches invalide"_s);
    }
    const std::optional<QString> reason =
        storedOptionalText(edits, "price_adjustment_reason", u"Motif de brouillon invalide"_s);
    const Json &presentationJson = jsonMember(edits, "presentation");
    const std::optional<DocumentPresentation> presentation =
        presentationJson.is_null() ? std::nullopt
                                   : std::optional<DocumentPresentation>(DocumentPresentation::fromJson(presentationJson));
    InvoicePaymentTerms paymentTerms = storedTerms(terms);

    // The clear flags go with the values that may be absent, so that a null in the edits removes
    // what the draft held. The paid amount returns to 0 and the remaining amount is the declared
    // one: 20000 declared paid and 30000 remaining give 0 and 30000.
    const InvoiceDraft copy = draft.copyWith({.author = newAuthor,
                                              .customerEmail = email,
                                              .customerName = name,
                                              .customerPhone = phone,
                                              .declaredInstallmentCount = installmentCount,
                                              .declaredPaidMinor = declaredPaid,
                                              .declaredRemainingMinor = declaredRemaining,
                                              .discountMinor = discount,
                                              .documentFormat = format,
                                              .lines = std::move(newLines),
                                              .paidMinor = 0,
                                              .paymentTerms = std::move(paymentTerms),
                                              .presentation = presentation,
                                              .priceAdjustmentReason = reason,
                                              .remainingMinor = declaredRemaining,
                                              .shopDraftRevision = revision,
                                              .templateType = templateType,
                                              .clearAuthor = !newAuthor,
                                              .clearDeclaredInstallmentCount = !installmentCount,
                                              .clearPresentation = !presentation,
                                              .clearPriceAdjustmentReason = !reason});
    // Checked on the copy, because the total depends on the lines and discount just applied.
    // Declared amounts of 20000 and 30000 need a total of exactly 50000; with 49999 the save is
    // refused.
    if (wideSum({declaredPaid, declaredRemaining}) != Int128(copy.totalMinor())) {
        fail(u"Les montants du brouillon ne concordent pas."_s);
    }
    return rememberAcceptedPreparation(copy);
}

bool ShopDraftEditsCodec::same(const Json &a, const Json &b) {
    // nlohmann's equality is already deep: objects compare as key-sorted maps
    // (so order never matters), arrays element by element, and numbers by
    // value across their integer and floating kinds.
    return a == b;
}

// True when the discount or a unit price is no longer the source's: a source price of 5000 against
// 4500 in the draft is enough. Quantities are not looked at.
bool ShopDraftEditsCodec::changesSourcePrice(const InvoiceDraft &draft) {
    const InvoiceSourceAnswers &answers = draft.sourceAnswers();
    if (differsFrom(draft.discountMinor(), answers.value("shop_source_discount_minor"))) {
        return true;
    }
    const Json &comparison = answers.value("shop_product_comparison");
    // Without a comparison for each line nothing proves that the prices are unchanged, so the
    // answer is true. The size check also keeps the index below in range.
    if (!comparison.is_array() || qsizetype(comparison.size()) != draft.lines().size()) {
        return true;
    }
    for (qsizetype i = 0; i < draft.lines().size(); ++i) {
        if (differsFrom(draft.lines()[i].unitPriceMinor(), jsonMember(comparison[std::size_t(i)], "unit_price_minor"))) {
            return true;
        }
    }
    return false;
}

// A second call for the same source-answers object replaces its record, so the latest accepted
// state is the one compared. The draft is returned as it came, so that apply() can end with this
// call.
InvoiceDraft ShopDraftEditsCodec::rememberAcceptedPreparation(const InvoiceDraft &draft) {
    loadedPreparations()[std::weak_ptr<const Json>(draft.sourceAnswers().handle())] = recordOf(draft);
    return draft;
}

// False when nothing was remembered for this draft's source-answers object. Values are compared,
// not a history of edits: a price taken from 5000 to 4500 and back to 5000 matches again.
bool ShopDraftEditsCodec::matchesLoadedPreparation(const InvoiceDraft &draft) {
    LoadedTable &table = loadedPreparations();
    const auto found = table.find(std::weak_ptr<const Json>(draft.sourceAnswers().handle()));
    if (found == table.end()) {
        return false;
    }
    const LoadedShopDraft now = recordOf(draft);
    const LoadedShopDraft &loaded = found->second;
    return loaded.revision == now.revision && loaded.sourceReference == now.sourceReference &&
           loaded.expectedSourceSha256 == now.expectedSourceSha256 && loaded.targetKey == now.targetKey &&
           loaded.targetCurrency == now.targetCurrency && same(loaded.edits, now.edits);
}

} // namespace ledgra
