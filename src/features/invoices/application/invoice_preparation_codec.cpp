/*
 * Turns a draft into the JSON payload of a saved preparation, and a reply holding such a payload
 * back into a draft. encode refuses what the payload cannot carry; decode first checks that the
 * reply belongs to this target, operation and source, then reads the parts through small typed
 * readers that throw on an unexpected kind, and builds the draft last. Amounts travel as decimal
 * strings and dates as wall-clock text, so the writers and readers of these two forms must change
 * together. InvoicePreparationEquality compares two JSON values in depth.
 */
#include "features/invoices/application/invoice_preparation_codec.h"

#include "core/domain/exact_integer.h"
#include "core/domain/instant.h"
#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_customer_profile.h"
#include "features/invoices/domain/invoice_json_values.h"
#include "features/invoices/domain/quorel_mapped_answers.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The wall-clock form of a held date-time: no zone, so that it reads back as
// the same local time (toString(Qt::ISODate) would append the held offset).
const QString kWallClock = u"yyyy-MM-ddTHH:mm:ss.zzz"_s;

// Being noreturn, these two let the readers and writers below end a failing branch without a
// return value.
[[noreturn]] void unreadable() { throw FormatException(u"Préparation illisible."_s); }

[[noreturn]] void notSavable() { throw FormatException(u"Préparation non enregistrable."_s); }

const Json &member(const Json &object, const char *key) { return jsonMember(object, key); }

QString textOf(const Json &value) {
    if (!value.is_string()) {
        unreadable();
    }
    return jsonToQString(value);
}

std::optional<QString> optionalTextOf(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return textOf(value);
}

qint64 integerOf(const Json &value) {
    const std::optional<qint64> number = jsonInteger(value);
    if (!number) {
        unreadable();
    }
    return *number;
}

std::optional<qint64> optionalIntegerOf(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return integerOf(value);
}

bool booleanOf(const Json &value) {
    if (!value.is_boolean()) {
        unreadable();
    }
    return value.get<bool>();
}

// Keeps null apart from "0": null is no amount, "0" is an amount of zero.
std::optional<qint64> optionalMinorOf(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return InvoicePreparationCodec::minorUnits(value);
}

// Only amounts that read back: a negative or inexact amount would be stored
// and never decode again.
Json minorText(qint64 minor) {
    if (minor < 0 || minor > kMaxExactInteger) {
        notSavable();
    }
    // Written as a string because minorUnits reads nothing else: 1250 becomes "1250". The largest
    // value let through, 9007199254740991, has 16 digits, the most its pattern takes.
    return qStringToJson(QString::number(minor));
}

Json optionalMinorText(const std::optional<qint64> &minor) { return minor ? minorText(*minor) : Json(nullptr); }

Json optionalText(const std::optional<QString> &text) { return text ? qStringToJson(*text) : Json(nullptr); }

Json wallClock(const std::optional<QDateTime> &value) {
    return value ? qStringToJson(value->toString(kWallClock)) : Json(nullptr);
}

// A wall-clock text is read in this computer's zone, the earlier of two
// readings when the clock goes back; a text with a zone keeps its instant.
std::optional<QDateTime> localDateTimeOf(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    const QString text = textOf(value);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Matches the whole text or nothing, so a trailing zone or offset such as "Z" or "+01:00"
    // sends it to the instant branch below. The fraction is optional and may have up to 9 digits.
    static const QRegularExpression wall(
        u"\\A([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,9}))?\\z"_s);
    const QRegularExpressionMatch match = wall.match(text);
    if (!match.hasMatch()) {
        const std::optional<Instant> instant = Instant::parseIso8601(text);
        if (!instant) {
            unreadable();
        }
        return instant->toDateTime(zone);
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Padded to at least three digits, then cut to three: ".5" gives "500" and 500 ms, ".1239"
    // gives "123900" and 123 ms. Digits beyond the millisecond are dropped without rounding.
    const int milliseconds = match.captured(7).isEmpty() ? 0 : (match.captured(7) + u"00"_s).left(3).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), milliseconds);
    // The pattern checks digits only, so month 13 or hour 25 gets this far and is refused here.
    if (!date.isValid() || !time.isValid()) {
        unreadable();
    }
    return localWallClockInstant(date, time, zone).toDateTime(zone);
}

// Ids and quantities are JSON numbers, amounts are strings, and decodeLines expects exactly this
// split. The catalogue selection revision is left out; a decoded line starts again at 0.
Json linesOf(const InvoiceDraft &draft) {
    Json lines = Json::array();
    for (const InvoiceLineDraft &line : draft.lines()) {
        lines.push_back(Json{
            {"id", line.id()},
            {"description", qStringToJson(line.description())},
            {"quantity", line.quantity()},
            {"unit_price_minor", minorText(line.unitPriceMinor())},
            {"catalog_reference_price_minor", optionalMinorText(line.catalogPriceMinor())},
            {"catalog_item_id", line.catalogItemId() ? qStringToJson(line.catalogItemId()->value()) : Json(nullptr)},
            {"sku", optionalText(line.sku())},
        });
    }
    return lines;
}

// The three dates lose their zone here, so a payment at 14:30 reads back as 14:30 local time even
// on a computer in another zone.
Json paymentTermsOf(const InvoicePaymentTerms &terms) {
    return Json{{"payment_at", wallClock(terms.paymentAt())},
                {"document_at", wallClock(terms.documentAt())},
                {"due_at", wallClock(terms.dueAt())},
                {"next_amount_minor", optionalMinorText(terms.nextAmountMinor())},
                {"no_deadline", terms.noDeadline()},
                {"display_currency", qStringToJson(terms.displayCurrency())},
                {"xaf_per_usd", minorText(terms.xafPerUsd())}};
}

QList<InvoiceLineDraft> decodeLines(const Json &value) {
    if (!value.is_array()) {
        unreadable();
    }
    QList<InvoiceLineDraft> lines;
    for (const Json &line : value) {
        if (!line.is_object()) {
            unreadable();
        }
        const std::optional<QString> item = optionalTextOf(member(line, "catalog_item_id"));
        lines.append(InvoiceLineDraft({
            .id = integerOf(member(line, "id")),
            .description = textOf(member(line, "description")),
            .quantity = integerOf(member(line, "quantity")),
            .unitPriceMinor = InvoicePreparationCodec::minorUnits(member(line, "unit_price_minor")),
            .catalogPriceMinor = optionalMinorOf(member(line, "catalog_reference_price_minor")),
            .catalogItemId = item ? std::optional<CatalogItemId>(CatalogItemId(*item)) : std::nullopt,
            .sku = optionalTextOf(member(line, "sku")),
            .catalogSelectionRevision = 0,
        }));
    }
    return lines;
}

InvoicePaymentTerms decodePaymentTerms(const Json &value) {
    if (!value.is_object()) {
        unreadable();
    }
    return InvoicePaymentTerms({
        .paymentAt = localDateTimeOf(member(value, "payment_at")),
        .documentAt = localDateTimeOf(member(value, "document_at")),
        .dueAt = localDateTimeOf(member(value, "due_at")),
        .nextAmountMinor = optionalMinorOf(member(value, "next_amount_minor")),
        .noDeadline = booleanOf(member(value, "no_deadline")),
        .displayCurrency = textOf(member(value, "display_currency")),
        .xafPerUsd = InvoicePreparationCodec::minorUnits(member(value, "xaf_per_usd")),
    });
}

std::optional<InvoiceAuthorOption> decodeAuthor(const Json &payload, const Json &reply,
                                                const InvoiceDraftTarget &target) {
    // The payload stores only the membership id; name, role and code come from the reply. No id
    // means no author, whatever the reply holds.
    const std::optional<QString> membership = optionalTextOf(member(payload, "author_membership_id"));
    if (!membership) {
        return std::nullopt;
    }
    const Json &author = member(reply, "author");
    // Compared as JSON, so a field of another type counts as a mismatch instead of needing its own
    // test. The workspace is checked too, since the option below is given the target's workspace.
    if (!author.is_object() || member(author, "membership_id") != qStringToJson(*membership) ||
        member(author, "workspace_id") != qStringToJson(target.workspaceId().value())) {
        throw FormatException(u"Auteur indisponible."_s);
    }
    return InvoiceAuthorOption({.membershipId = *membership,
                                .workspaceId = target.workspaceId(),
                                .displayName = textOf(member(author, "display_name")),
                                .role = textOf(member(author, "role")),
                                .avatarUrl = optionalTextOf(member(author, "avatar_url")),
                                .authorCode = optionalTextOf(member(author, "author_code")),
                                .canEditCode = member(author, "can_edit_code") == Json(true)});
}

} // namespace

// A draft with no source reference qualifies, as does one whose reference starts with "quorel:";
// for any other source encode throws.
bool InvoicePreparationCodec::supports(const InvoiceDraft &draft) {
    return !draft.sourceReference() || draft.sourceReference()->startsWith(QLatin1String("quorel:"));
}

qint64 InvoicePreparationCodec::minorUnits(const Json &value) {
    // At most 16 digits keep toLongLong within range, so the bound below sees the true value:
    // 9007199254740992 has 16 digits, passes the pattern and is refused there. A sign, a space or
    // an empty string does not match.
    static const QRegularExpression digits(u"\\A[0-9]{1,16}\\z"_s);
    if (!value.is_string() || !digits.match(jsonToQString(value)).hasMatch()) {
        throw FormatException(u"Montant invalide."_s);
    }
    const qint64 minor = jsonToQString(value).toLongLong();
    if (minor > kMaxExactInteger) {
        throw FormatException(u"Montant hors précision."_s);
    }
    return minor;
}

Json InvoicePreparationCodec::encode(const InvoiceDraft &draft) {
    // The payload has no shipping field, so a non-zero shipping amount would be lost on reading
    // back. The target and operation id must be set because they are dereferenced below.
    if (draft.shippingMinor() != 0 || !supports(draft) || !draft.target() || !draft.issueOperationId()) {
        notSavable();
    }
    const std::optional<DocumentPresentation> presentation = InvoiceCustomerProfile::enriched(draft);
    // Source answers are not written, apart from ledgra_source_currency, which decode puts back.
    // The currency is the target's, and decode refuses the payload for a target in another one.
    return Json{
        {"version", 1},
        {"operation_id", qStringToJson(*draft.issueOperationId())},
        {"source_reference", optionalText(draft.sourceReference())},
        {"customer",
         {{"name", qStringToJson(draft.customerName())},
          {"phone", qStringToJson(draft.customerPhone())},
          {"email", qStringToJson(draft.customerEmail())}}},
        {"lines", linesOf(draft)},
        {"currency", qStringToJson(draft.target()->currencyCode())},
        {"template", qStringToJson(invoiceTemplateTypeName(draft.templateType()))},
        {"document_format", qStringToJson(invoiceDocumentFormatName(draft.documentFormat()))},
        {"discount_minor", minorText(draft.discountMinor())},
        {"declared_paid_minor", minorText(draft.declaredPaidMinor())},
        {"declared_remaining_minor", minorText(draft.declaredRemainingMinor())},
        {"installment_count",
         draft.declaredInstallmentCount() ? Json(*draft.declaredInstallmentCount()) : Json(nullptr)},
        {"author_membership_id", draft.author() ? qStringToJson(draft.author()->membershipId()) : Json(nullptr)},
        {"price_adjustment_reason", optionalText(draft.priceAdjustmentReason())},
        {"source_currency", draft.sourceAnswers().value("ledgra_source_currency")},
        {"payment_terms", paymentTermsOf(draft.paymentTerms())},
        {"presentation", presentation ? presentation->toJson() : Json(nullptr)},
    };
}

InvoiceDraft InvoicePreparationCodec::decode(const Json &reply, const InvoiceDraftTarget &target) {
    const Json &payload = member(reply, "payload");
    const Json &draftId = member(reply, "draft_id");
    // Json compares numbers by value, so 1.0 equals 1; jsonInteger has to accept the version as
    // well. Equality alone would also let two nulls pass as matching ids, hence the string test,
    // on which the later conversions of draftId rely.
    if (member(payload, "version") != Json(1) || !jsonInteger(member(payload, "version")) ||
        !draftId.is_string() || member(payload, "operation_id") != draftId ||
        member(payload, "currency") != qStringToJson(target.currencyCode())) {
        throw FormatException(u"Préparation incompatible."_s);
    }

    const std::optional<QString> sourceReference = optionalTextOf(member(payload, "source_reference"));
    const Json &source = member(reply, "source");
    // A draft with a source is read only against the same source: reference and hash both have to
    // agree with the reply. A draft without a reference skips this test.
    if (sourceReference && (!source.is_object() || member(source, "reference") != qStringToJson(*sourceReference) ||
                            member(source, "sha256") != member(reply, "source_sha256"))) {
        throw FormatException(u"Source Quorel modifiée."_s);
    }

    Json answers = Json::object();
    // Runs for any source object, whether or not the payload has a reference; otherwise the mapped
    // answers stay empty.
    if (source.is_object()) {
        if (!member(source, "answers").is_object()) {
            unreadable();
        }
        answers = QuorelMappedAnswers::decode(member(source, "answers"), member(source, "form_fields"));
    }
    // Set after the mapped answers, so the saved currency replaces an answer of the same name.
    if (const Json &currency = member(payload, "source_currency"); !currency.is_null()) {
        answers["ledgra_source_currency"] = currency;
    }

    const std::optional<InvoiceAuthorOption> author = decodeAuthor(payload, reply, target);
    QList<InvoiceLineDraft> lines = decodeLines(member(payload, "lines"));

    const QString templateName = textOf(member(payload, "template"));
    const std::optional<InvoiceTemplateType> templateType = invoiceTemplateTypeFromName(templateName);
    // An unknown template or format name throws ArgumentException, unlike the FormatException of
    // the other checks here, so a caller that handles bad payloads has to expect both.
    if (!templateType) {
        throw ArgumentException(u"Modèle de facture inconnu"_s, u"template"_s, templateName);
    }
    const QString formatName = textOf(member(payload, "document_format"));
    const std::optional<InvoiceDocumentFormat> format = invoiceDocumentFormatFromName(formatName);
    if (!format) {
        throw ArgumentException(u"Format de document inconnu"_s, u"document_format"_s, formatName);
    }
    const qint64 discount = minorUnits(member(payload, "discount_minor"));
    const qint64 declaredPaid = minorUnits(member(payload, "declared_paid_minor"));
    const qint64 declaredRemaining = minorUnits(member(payload, "declared_remaining_minor"));
    const std::optional<qint64> installmentCount = optionalIntegerOf(member(payload, "installment_count"));
    const std::optional<QString> priceReason = optionalTextOf(member(payload, "price_adjustment_reason"));
    std::optional<DocumentPresentation> presentation;
    if (const Json &given = member(payload, "presentation"); !given.is_null()) {
        presentation = DocumentPresentation::fromJson(given);
    }
    InvoicePaymentTerms terms = decodePaymentTerms(member(payload, "payment_terms"));

    const Json &customer = member(payload, "customer");
    if (!customer.is_object()) {
        unreadable();
    }
    const Json &revision = member(reply, "revision");
    const Json &sourceSha256 = member(reply, "source_sha256");
    // Ties the draft to the saved state it came from: its id, target, revision and source hash.
    // The revision has to be a string; the hash may be null.
    InvoicePreparationStamp stamp(jsonToQString(draftId), target.key(), textOf(revision), optionalTextOf(sourceSha256));

    InvoiceDraftFields fields;
    fields.customerName = textOf(member(customer, "name"));
    fields.customerPhone = textOf(member(customer, "phone"));
    fields.customerEmail = textOf(member(customer, "email"));
    fields.sourceReference = sourceReference;
    fields.sourceAnswers = InvoiceSourceAnswers(std::move(answers));
    fields.author = author;
    fields.presentation = presentation;
    fields.paymentTerms = std::move(terms);
    fields.target = target;
    fields.priceAdjustmentReason = priceReason;
    fields.preparationStamp = std::move(stamp);
    fields.declaredInstallmentCount = installmentCount;
    // Same as the payload's operation_id, whose equality with draft_id was checked at the start;
    // encoding the draft again therefore keeps its operation.
    fields.issueOperationId = jsonToQString(draftId);
    fields.declaredPaidMinor = declaredPaid;
    fields.declaredRemainingMinor = declaredRemaining;
    fields.lines = std::move(lines);
    fields.templateType = *templateType;
    fields.documentFormat = *format;
    // Only the declared remaining amount is saved, so it fills both fields.
    fields.remainingMinor = declaredRemaining;
    fields.discountMinor = discount;
    return InvoiceDraft(std::move(fields));
}

// Compares in depth: objects by key, whatever the order, arrays position by position, the rest
// with ==. So [1, 2] differs from [2, 1], while 1 equals 1.0.
bool InvoicePreparationEquality::same(const Json &a, const Json &b) {
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (auto entry = a.begin(); entry != a.end(); ++entry) {
            // With equal sizes, finding every key of a in b is enough to show that the key sets
            // are the same.
            const auto other = b.find(entry.key());
            if (other == b.end() || !same(entry.value(), *other)) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t index = 0; index < a.size(); ++index) {
            if (!same(a[index], b[index])) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

} // namespace ledgra
