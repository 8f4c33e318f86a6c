/*
 * Builds an IssuedInvoiceDocument from the backend's reply for one invoice or credit note, along
 * with optional replies for the author, the presentation and the shop name. decode is the entry
 * point: it checks scope, digest and amounts on the raw JSON, reads parties, lines and totals
 * through the small typed readers, assembles the snapshot, has IssuedDocumentMappingDecoder check
 * two further blocks, and pairs the snapshot with an A4 template. A reader that meets a bad value
 * throws, so no partial document is returned. The order of reads decides which error a reply with
 * several problems reports.
 */
#include "features/invoices/data/issued_invoice_document_decoder.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/domain/money.h"
#include "features/documents/domain/bill_document_template.h"
#include "features/documents/domain/document_operating_terms.h"
#include "features/documents/domain/document_presentation.h"
#include "features/documents/domain/milliunit_quantity.h"
#include "features/invoices/data/issued_document_mapping_decoder.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

using Decoder = IssuedInvoiceDocumentDecoder;

Json field(const Json &object, const char *key) { return object.is_object() ? object.value(key, Json()) : Json(); }

bool isOne(const Json &value) { return value.is_number_integer() && value == Json(1); }

FormatException outOfScope() { return FormatException(u"Document hors portée ou incompatible"_s); }

std::optional<QString> paymentText(const Json &value) {
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
        return std::nullopt;
    }
    if (!value.is_string() || jsonToQString(value).trimmed().isEmpty()) {
        throw FormatException(u"Valeur de paiement invalide."_s);
    }
    return jsonToQString(value);
}

// A payment time must state its seconds and its zone. The captured groups serve the calendar
// check; the instant itself is parsed from the whole text.
Instant paymentTime(const QString &text) {
    static const QRegularExpression pattern(
        u"\\A([0-9]{4})-([0-9]{2})-([0-9]{2})T([01][0-9]|2[0-3]):([0-5][0-9]):([0-5][0-9])(?:\\.[0-9]{1,6})?"
        "(?:Z|[+-](?:[01][0-9]|2[0-3]):[0-5][0-9])\\z"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        throw FormatException(u"Horodatage de paiement avec fuseau requis."_s);
    }
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // The pattern accepts any two digits for month and day, so 2023-02-29 and month 13 get this
    // far and are refused here.
    const QDate date(year, month, day);
    if (!date.isValid() || date.year() != year || date.month() != month || date.day() != day) {
        throw FormatException(u"Date de paiement invalide."_s);
    }
    return Instant::parseIso8601OrThrow(text, u"Horodatage de paiement invalide."_s);
}

// Issue and due times have no pattern of their own, unlike payment times; Instant's parser decides
// what is accepted.
Instant documentTime(const QString &text) {
    return Instant::parseIso8601OrThrow(text, u"Horodatage documentaire invalide"_s);
}

// A missing amount throws instead of counting as zero; integer allows a minus sign.
Money moneyOf(const Json &value, const Currency &currency) { return Money(Decoder::integer(value), currency); }

// The legal name wins, and display_name is then not read at all, so it is required just when
// legal_name is null or empty. A legal name of spaces throws and does not fall back.
BillDocumentParty sellerOf(const Json &seller) {
    const std::optional<QString> legalName = Decoder::optional(field(seller, "legal_name"));
    return BillDocumentParty({.displayName = legalName ? *legalName : Decoder::text(field(seller, "display_name")),
                              .addressLines = Decoder::address(field(seller, "address")),
                              .taxIdentifier = Decoder::optional(field(seller, "tax_identifier")),
                              .phone = Decoder::optional(field(seller, "phone")),
                              .email = Decoder::optional(field(seller, "email"))});
}

// Phone and email are read before the address, so their errors come first; written inside the
// initializer they would run after it, as in sellerOf.
BillDocumentParty customerOf(const Json &customer) {
    const QString name = Decoder::text(field(customer, "display_name"));
    const std::optional<QString> phone = Decoder::optional(field(customer, "phone"));
    const std::optional<QString> email = Decoder::optional(field(customer, "email"));
    return BillDocumentParty({.displayName = name,
                              .addressLines = Decoder::address(field(customer, "billing_address")),
                              .phone = phone,
                              .email = email});
}

} // namespace

Json IssuedInvoiceDocumentDecoder::object(const Json &value) {
    if (!value.is_object()) {
        throw FormatException(u"Objet documentaire invalide"_s);
    }
    return value;
}

QString IssuedInvoiceDocumentDecoder::text(const Json &value) {
    if (!value.is_string() || jsonToQString(value).trimmed().isEmpty()) {
        throw FormatException(u"Valeur documentaire absente"_s);
    }
    return jsonToQString(value);
}

std::optional<QString> IssuedInvoiceDocumentDecoder::optional(const Json &value) {
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
        return std::nullopt;
    }
    return text(value);
}

// Amounts may come as JSON integers or as decimal text. A JSON 12.5 or null goes to text() and is
// refused there as an absent value, before the pattern is tried.
qint64 IssuedInvoiceDocumentDecoder::integer(const Json &value) {
    const QString written = value.is_number_integer() ? QString::fromStdString(value.dump()) : text(value);
    // ASCII digits over the whole text: \d would take other scripts' digits
    // and $ a final line feed.
    static const QRegularExpression pattern(u"\\A-?[0-9]+\\z"_s);
    if (!pattern.match(written).hasMatch()) {
        throw FormatException(u"Entier exact requis"_s);
    }
    // Thirty characters fit in 128 bits with room to spare, so a very long row of digits is
    // refused by its length and the wide value cannot overflow before it is narrowed.
    const std::optional<Int128> wide = written.size() <= 30 ? int128FromDecimal(written) : std::nullopt;
    const std::optional<qint64> exact = wide ? exactFromInt128(*wide) : std::nullopt;
    if (!exact) {
        throw FormatException(u"Montant hors précision exacte"_s);
    }
    return *exact;
}

int IssuedInvoiceDocumentDecoder::fractionDigits(const QString &currencyCode) {
    return currencyForCode(currencyCode).fractionDigits();
}

// Accepts a list, one string or an object of named parts, and null as no address. Lines past
// kMaxAddressLines are dropped without an error. A list skips blanks and entries that are not
// strings, and keeps repeats; an object refuses a part of spaces or of another type, and skips
// repeats.
QStringList IssuedInvoiceDocumentDecoder::address(const Json &value) {
    QStringList lines;
    if (value.is_null()) {
        return lines;
    }
    if (value.is_array()) {
        for (const Json &entry : value) {
            if (lines.size() < BillDocumentParty::kMaxAddressLines && entry.is_string() &&
                !jsonToQString(entry).trimmed().isEmpty()) {
                lines << jsonToQString(entry);
            }
        }
        return lines;
    }
    if (value.is_string()) {
        if (!jsonToQString(value).trimmed().isEmpty()) {
            lines << jsonToQString(value);
        }
        return lines;
    }
    const Json parts = object(value);
    // This order is the order of the lines. With line1 "Quai 4", city "Lomé" and region "Lomé" the
    // result is two lines, because a part equal to an earlier one is skipped.
    for (const char *key : {"line1", "line2", "street", "city", "region", "postal_code", "country"}) {
        const std::optional<QString> part = optional(field(parts, key));
        if (part && !lines.contains(*part) && lines.size() < BillDocumentParty::kMaxAddressLines) {
            lines << *part;
        }
    }
    return lines;
}

// None, from a null reply or an empty name, lets decode fall back on the snapshot's own store
// name. A reply for another workspace or invoice throws instead, so another invoice's shop does
// not end up on the document.
std::optional<QString> IssuedInvoiceDocumentDecoder::storeName(const Json &reply, const WorkspaceId &workspaceId,
                                                               const InvoiceId &invoiceId) {
    if (reply.is_null()) {
        return std::nullopt;
    }
    const Json identity = object(reply);
    if (!isOne(field(identity, "version")) ||
        field(identity, "workspace_id") != Json(workspaceId.value().toStdString()) ||
        field(identity, "invoice_id") != Json(invoiceId.value().toStdString())) {
        throw FormatException(u"Boutique historique hors périmètre"_s);
    }
    return optional(field(identity, "store_name"));
}

QString IssuedInvoiceDocumentDecoder::quantityLabel(qint64 milliunits) { return milliunitQuantityText(milliunits); }

// The line total is gross_minor as sent, not unit price times quantity. Amounts take the currency
// that decode read for the whole document.
BillDocumentLineSnapshot IssuedInvoiceDocumentDecoder::line(const Json &value, const Currency &currency) {
    const Json element = object(value);
    const qint64 quantity = integer(field(element, "quantity_milliunits"));
    const QString id = text(field(element, "id"));
    const QString description = text(field(element, "description"));
    const std::optional<QString> sku = optional(field(element, "sku_snapshot"));
    const Money unitPrice = moneyOf(field(element, "unit_price_minor"), currency);
    const Money gross = moneyOf(field(element, "gross_minor"), currency);
    return BillDocumentLineSnapshot({.id = id,
                                     .description = description,
                                     .quantityLabel = quantityLabel(quantity),
                                     .sku = sku,
                                     .unitPrice = unitPrice,
                                     .total = gross});
}

// No payment is reported when there is no block, when nothing was paid, or when neither time is
// given. In the first two cases the block's texts are not read, so they cannot cause an error.
std::optional<BillDocumentPaymentSnapshot> decodeIssuedDocumentPayment(const std::optional<Json> &paymentAtIssue,
                                                                       qint64 paidMinor) {
    if (!paymentAtIssue || paidMinor <= 0) {
        return std::nullopt;
    }
    const std::optional<QString> paidAt = paymentText(field(*paymentAtIssue, "paid_at"));
    const std::optional<QString> confirmedAt = paymentText(field(*paymentAtIssue, "confirmed_at"));
    // paid_at wins over confirmed_at, and timeOrigin below records which was used. Both were read
    // above, so a confirmed_at of spaces is refused even when paid_at is present.
    const std::optional<QString> time = paidAt ? paidAt : confirmedAt;
    if (!time) {
        return std::nullopt;
    }
    const std::optional<QString> method = paymentText(field(*paymentAtIssue, "method_label"));
    const Instant instant = paymentTime(*time);
    return BillDocumentPaymentSnapshot(
        {.methodLabel = method.value_or(u"Mode non renseigné"_s),
         .time = instant,
         .timeOrigin = paidAt ? BillDocumentPaymentTimeOrigin::paidAt : BillDocumentPaymentTimeOrigin::confirmedAt});
}

IssuedInvoiceDocument IssuedInvoiceDocumentDecoder::decode(const Json &documentReply, const WorkspaceId &workspaceId,
                                                           const InvoiceId &invoiceId, const Json &authorReply,
                                                           const Json &presentationReply,
                                                           const Json &shopIdentityReply) {
    const Json reply = object(documentReply);
    std::optional<DocumentPresentation> presentation;
    if (!presentationReply.is_null()) {
        presentation = DocumentPresentation::fromJson(presentationReply);
    }
    const Json snapshot = object(field(reply, "snapshot"));

    const QString workspaceText = workspaceId.value();
    const QString invoiceText = invoiceId.value();
    const Json documentType = field(snapshot, "document_type");
    // Both the reply and its snapshot carry a version, and both must be 1. The ids must equal
    // those asked for, so a reply for another invoice stops here before its parties, lines and
    // amounts are read.
    if (!isOne(field(reply, "schema_version")) || !isOne(field(snapshot, "schema_version")) ||
        field(snapshot, "workspace_id") != Json(workspaceText.toStdString()) ||
        field(snapshot, "invoice_id") != Json(invoiceText.toStdString()) ||
        (documentType != Json("invoice") && documentType != Json("credit_note"))) {
        throw outOfScope();
    }
    const bool creditNote = documentType == Json("credit_note");

    // Checks the shape, 64 lowercase hex digits. The text is passed on as received, and
    // IssuedInvoiceArchiveDecoder compares archive records with it character by character.
    static const QRegularExpression digestPattern(u"\\A[a-f0-9]{64}\\z"_s);
    const Json digest = field(reply, "snapshot_sha256");
    if (!digest.is_string() || !digestPattern.match(jsonToQString(digest)).hasMatch()) {
        throw FormatException(u"Empreinte documentaire invalide"_s);
    }

    const Json seller = object(field(snapshot, "seller"));
    const Json store = object(field(snapshot, "store"));
    const Json totals = object(field(snapshot, "totals"));

    std::optional<Json> paymentBlock;
    qint64 paid = 0;
    // No payment block means nothing paid; a block that is present must give paid_minor.
    if (const Json payment = field(snapshot, "payment_at_issue"); !payment.is_null()) {
        paymentBlock = object(payment);
        paid = integer(field(*paymentBlock, "paid_minor"));
    }
    const qint64 total = integer(field(totals, "total_minor"));
    // With paid between 0 and total, the balance total - paid can neither be negative nor
    // overflow: 12000 less 5000 leaves 7000. A negative total is refused too, since even a paid
    // amount of 0 exceeds it.
    if (paid < 0 || paid > total) {
        throw FormatException(u"Montant payé incompatible avec le total"_s);
    }

    const QString currencyCode = text(field(snapshot, "currency_code"));
    const Currency currency(currencyCode, fractionDigits(currencyCode));
    const BusinessProfileId brandId(text(field(seller, "business_profile_id")));
    const StoreId storeId(text(field(store, "store_id")));

    const Json customer = object(field(snapshot, "customer"));
    if (!authorReply.is_null()) {
        object(authorReply);
    }

    std::optional<QString> originalNumber;
    // A credit note must name the original document: "credit:F-12" gives "F-12", and "credit:"
    // with nothing after it is refused by the size test.
    if (creditNote) {
        const Json reference = field(snapshot, "source_reference");
        const QString prefix = u"credit:"_s;
        if (!reference.is_string() || !jsonToQString(reference).startsWith(prefix) ||
            jsonToQString(reference).size() <= prefix.size()) {
            throw FormatException(u"Référence originale de l’avoir absente"_s);
        }
        originalNumber = jsonToQString(reference).mid(prefix.size());
    }

    const Json lines = field(snapshot, "lines");
    if (!lines.is_array() || lines.empty()) {
        throw FormatException(u"Lignes absentes"_s);
    }

    const QString number = text(field(snapshot, "number"));
    const Instant issuedAt = documentTime(text(field(snapshot, "issued_at")));
    std::optional<DocumentOperatingTerms> terms;
    // Terms that are null or not an object count as absent and raise no error; an object goes
    // through fromJson.
    if (const Json given = field(snapshot, "operating_terms_v1"); given.is_object()) {
        terms = DocumentOperatingTerms::fromJson(given);
    }
    std::optional<Instant> dueAt;
    if (const std::optional<QString> due = optional(field(snapshot, "due_at"))) {
        dueAt = documentTime(*due);
    }
    const BillDocumentParty sellerParty = sellerOf(seller);
    const BillDocumentParty customerParty = customerOf(customer);
    QList<BillDocumentLineSnapshot> lineSnapshots;
    for (const Json &element : lines) {
        lineSnapshots.append(line(element, currency));
    }
    // Total and paid reuse the integers checked above, and the balance is worked out from them and
    // not read from the reply.
    const BillDocumentAmounts amounts({.subtotal = moneyOf(field(totals, "subtotal_minor"), currency),
                                       .discount = moneyOf(field(totals, "discount_minor"), currency),
                                       .tax = moneyOf(field(totals, "tax_minor"), currency),
                                       .shipping = moneyOf(field(totals, "shipping_minor"), currency),
                                       .adjustment = moneyOf(field(totals, "adjustment_minor"), currency),
                                       .total = Money(total, currency),
                                       .paid = Money(paid, currency),
                                       .balance = Money(total - paid, currency)});
    std::optional<BillDocumentPaymentSnapshot> payment;
    // A credit note shows no payment, though a payment block in it still sets the paid and balance
    // amounts above.
    if (!creditNote) {
        payment = decodeIssuedDocumentPayment(paymentBlock, paid);
    }
    const std::optional<QString> notes = optional(field(snapshot, "notes"));
    const Json revision = field(snapshot, "revision");
    const qint64 revisionNumber = revision.is_null() ? 1 : integer(revision);
    std::optional<QString> authorName;
    std::optional<QString> authorCode;
    if (!authorReply.is_null()) {
        authorName = optional(field(authorReply, "display_name"));
        authorCode = optional(field(authorReply, "author_code"));
    }
    // The shop identity reply comes first, the snapshot's store name second. With neither, the
    // name stays none.
    std::optional<QString> shopName = storeName(shopIdentityReply, workspaceId, invoiceId);
    if (!shopName) {
        shopName = optional(field(store, "name"));
    }
    // The snapshot id is derived, so decoding the same invoice again gives the same id: invoice
    // "42" becomes "issued-42".
    BillDocumentSnapshot::Fields fields{.snapshotId = u"issued-"_s + invoiceText,
                                        .invoiceId = invoiceId,
                                        .workspaceId = workspaceId,
                                        .businessProfileId = brandId,
                                        .storeId = storeId,
                                        .kind = creditNote ? BillDocumentKind::creditNote : BillDocumentKind::invoice,
                                        .documentNumber = number,
                                        .issuedAt = issuedAt,
                                        .dueAt = dueAt,
                                        .originalDocumentNumber = originalNumber,
                                        .seller = sellerParty,
                                        .customer = customerParty,
                                        .lines = lineSnapshots,
                                        .amounts = amounts,
                                        .payment = payment,
                                        .notes = notes,
                                        .authorDisplayName = authorName,
                                        .authorCode = authorCode,
                                        .storeName = shopName,
                                        .operatingTermsV1 = terms,
                                        .revision = revisionNumber};
    BillDocumentSnapshot built(std::move(fields));

    const QString provenance = text(field(reply, "snapshot_provenance"));
    // Called for their refusals; the results are dropped. A null block passes, but one that does
    // not fit its rules fails the whole decode.
    IssuedDocumentMappingDecoder::source(field(snapshot, "source_capture_v1"));
    IssuedDocumentMappingDecoder::context(field(reply, "get_infos_context_v1"), workspaceText);

    // Id, layout and revision are fixed. A presentation sets the theme through its model and color
    // and is kept on the template, where IssuedInvoiceArchiveDecoder::rendererVersion looks for
    // it.
    BillDocumentTemplate documentTemplate(
        {.id = u"issued-a4-v1"_s,
         .workspaceId = workspaceId,
         .businessProfileId = brandId,
         .storeId = storeId,
         .name = creditNote ? u"Avoir émis A4"_s : u"Facture émise A4"_s,
         .supportedKinds = {BillDocumentKind::invoice, BillDocumentKind::creditNote},
         .layout = BillDocumentLayout::a4(),
         .theme = presentation ? BillDocumentTheme::legacy(presentation->model(), presentation->value(u"color"_s))
                               : BillDocumentTheme::standard(),
         .blocks = {},
         .revision = 1,
         .presentation = presentation});
    return IssuedInvoiceDocument(std::move(built), std::move(documentTemplate), jsonToQString(digest), provenance);
}

} // namespace ledgra
