/*
 * Checks two optional blocks of an issued document, the captured form source and the server's
 * payment context, and throws a FormatException when one does not fit. source and context both
 * take null as an absent block, then test version and scope before the values. The small readers
 * they share (object, text, integer, nonNegative, timestamp) throw on bad input, so many calls
 * here are made for that effect and drop the result. Apart from constant tables and patterns
 * nothing is shared, and the two checks do not depend on each other's order.
 */
#include "features/invoices/data/issued_document_mapping_decoder.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/tellura_projection_fields.h"

#include <QRegularExpression>
#include <QSet>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

using Decoder = IssuedDocumentMappingDecoder;

// A missing key, an explicit null and a parent that is not an object read alike as null, so
// callers need one test for absence.
Json field(const Json &object, const char *key) { return object.is_object() ? object.value(key, Json()) : Json(); }

bool present(const Json &object, const char *key) { return !field(object, key).is_null(); }

bool isOne(const Json &value) { return value.is_number_integer() && value == Json(1); }

// Keys outside this set are skipped by source, not refused, so a new key on the server has no
// effect until it is added here.
const QSet<QString> &allowedCanonicalKeys() {
    static const QSet<QString> keys{
        u"acquisition.discovery_place"_s, u"acquisition.awareness_duration"_s, u"acquisition.purchase_trigger"_s,
        u"customer.first_name"_s,         u"customer.last_name"_s,             u"customer.age"_s,
        u"customer.gender"_s,             u"customer.birth_date"_s,            u"customer.email"_s,
        u"customer.phone"_s,              u"customer.residence_country"_s,     u"customer.residence_region"_s,
        u"customer.residence_city"_s,     u"customer.street_address"_s,        u"customer.occupation"_s,
        u"customer.education_level"_s,    u"customer.purchase_motivation"_s,   u"customer.monthly_revenue_declared"_s,
        u"customer.transport_mode"_s,     u"customer.identity_number"_s,       u"customer.identity_document_type"_s,
        u"customer.identity_document"_s,  u"interaction.office_experience"_s,  u"interaction.office_feedback"_s,
        u"interaction.whatsapp_feedback"_s, u"invoice.coupon_code"_s,          u"referral.referrer_whatsapp"_s,
    };
    return keys;
}

// Links, inline data and signed addresses are never kept from a captured source.
bool looksLikeLinkOrSecret(const QString &text) {
    // Searched anywhere in the text, in either case. The parameter names count just after ? or &:
    // "a?token=x" matches, "token=x" does not.
    static const QRegularExpression pattern(u"https?://|data:|[?&](?:token|signature|access_token)="_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

// Whole minutes within 14 hours either way (14 × 3600 = 50400): 19800 passes, 19830 and 54000 do
// not. The inner failure is replaced so that callers see one text for a bad offset.
qint64 offsetSeconds(const Json &value) {
    const FormatException invalid(u"Décalage horaire serveur invalide."_s);
    qint64 seconds = 0;
    try {
        seconds = Decoder::integer(value);
    } catch (const FormatException &) {
        throw invalid;
    }
    if (seconds < -50400 || seconds > 50400 || seconds % 60 != 0) {
        throw invalid;
    }
    return seconds;
}

// Null is not in the list, so a missing origin is refused as well.
void checkOrigin(const Json &value) {
    static const QList<Json> origins{Json("confirmed_payment"), Json("operator_declared"),
                                     Json("payment_confirmation"), Json("issued_at_fallback")};
    if (!origins.contains(value)) {
        throw FormatException(u"Origine temporelle serveur inconnue."_s);
    }
}

} // namespace

Json IssuedDocumentMappingDecoder::object(const Json &value) {
    if (!value.is_object()) {
        throw FormatException(u"Objet serveur invalide."_s);
    }
    return value;
}

QString IssuedDocumentMappingDecoder::text(const Json &value) {
    if (!value.is_string() || jsonToQString(value).trimmed().isEmpty()) {
        throw FormatException(u"Valeur serveur absente."_s);
    }
    return jsonToQString(value);
}

std::optional<QString> IssuedDocumentMappingDecoder::optional(const Json &value) {
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
        return std::nullopt;
    }
    return text(value);
}

// Takes a JSON integer or its decimal text. Other kinds, a JSON 12.0 or null among them, leave the
// text empty and fail the pattern.
qint64 IssuedDocumentMappingDecoder::integer(const Json &value) {
    QString written;
    if (value.is_number_integer()) {
        written = QString::fromStdString(value.dump());
    } else if (value.is_string()) {
        written = jsonToQString(value);
    }
    static const QRegularExpression pattern(u"\\A-?[0-9]+\\z"_s);
    if (!pattern.match(written).hasMatch()) {
        throw FormatException(u"Entier exact serveur requis."_s);
    }
    // Thirty characters, sign and leading zeros included, stay well inside 128 bits (about 1.7 ×
    // 10^38), so the length test keeps the wide value from overflowing before it is narrowed.
    const std::optional<Int128> wide = written.size() <= 30 ? int128FromDecimal(written) : std::nullopt;
    const std::optional<qint64> exact = wide ? exactFromInt128(*wide) : std::nullopt;
    if (!exact) {
        throw FormatException(u"Entier serveur hors précision exacte."_s);
    }
    return *exact;
}

qint64 IssuedDocumentMappingDecoder::nonNegative(const Json &value) {
    const qint64 number = integer(value);
    if (number < 0) {
        throw FormatException(u"Montant serveur négatif."_s);
    }
    return number;
}

Instant IssuedDocumentMappingDecoder::timestamp(const Json &value) {
    static const QRegularExpression pattern(
        u"\\A[0-9]{4}-[0-9]{2}-[0-9]{2}T(?:[01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9](?:\\.[0-9]{1,6})?"
        "(?:Z|[+-](?:[01][0-9]|2[0-3]):[0-5][0-9])\\z"_s);
    if (!value.is_string() || !pattern.match(jsonToQString(value)).hasMatch()) {
        throw FormatException(u"Horodatage serveur avec fuseau requis."_s);
    }
    const QString text = jsonToQString(value);
    // The pattern alone lets 2023-02-30 through; this call on the first ten characters is there to
    // refuse such a day, and its result is dropped.
    telluraBirthDate(Json(text.left(10).toStdString()));
    return Instant::parseIso8601OrThrow(text, u"Horodatage serveur invalide."_s);
}

std::optional<IssuedInvoiceSourceCapture> IssuedDocumentMappingDecoder::source(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    const Json capture = object(value);
    if (!isOne(field(capture, "schema_version")) || field(capture, "mapping_version") != Json("get_infos_v1")) {
        throw FormatException(u"Correspondances documentaires incompatibles."_s);
    }
    const Json canonical = object(field(capture, "canonical_fields"));
    static const QRegularExpression storedFile(u"\\A(?:[a-zA-Z0-9_-]{1,128}|private:[a-zA-Z0-9_./-]+)\\z"_s);
    Json retained = Json::object();
    // Unknown and null entries are skipped before the type test, so an array under an unknown key
    // is ignored while one under an allowed key refuses the whole capture. Fractional numbers are
    // refused like arrays.
    for (auto it = canonical.begin(); it != canonical.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        if (!allowedCanonicalKeys().contains(key) || it->is_null()) {
            continue;
        }
        if (!it->is_string() && !it->is_number_integer() && !it->is_boolean()) {
            throw FormatException(u"La correspondance attend une valeur simple."_s);
        }
        // The trimmed text serves the tests below; what is retained is the value as received, with
        // its type and spaces.
        const QString textForm = (it->is_string() ? jsonToQString(*it) : QString::fromStdString(it->dump())).trimmed();
        if (textForm.isEmpty() || looksLikeLinkOrSecret(textForm)) {
            continue;
        }
        // An identity document is kept as a plain file id or a private: path; another form is
        // dropped without an error.
        if (key == u"customer.identity_document"_s && !storedFile.match(textForm).hasMatch()) {
            continue;
        }
        retained[it.key()] = *it;
    }
    // Read for their refusals, after the fields: the reference may be absent, the kind and the
    // capture time may not.
    optional(field(capture, "source_reference"));
    text(field(capture, "source_kind"));
    timestamp(field(capture, "captured_at"));
    return IssuedInvoiceSourceCapture{retained};
}

// The context returned is empty: a value tells the caller that the block was present and passed,
// and the amounts and times read here are not carried in it.
std::optional<TelluraProjectionContext> IssuedDocumentMappingDecoder::context(const Json &value,
                                                                              const QString &workspaceId) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_object() || !isOne(field(value, "schema_version")) ||
        field(value, "workspace_id") != Json(workspaceId.toStdString()) ||
        field(value, "provenance") != Json("server_ledger_current")) {
        throw FormatException(u"Contexte Tellura hors portée."_s);
    }
    nonNegative(field(value, "paid_minor"));
    nonNegative(field(value, "remaining_minor"));
    std::optional<Json> initial;
    if (present(value, "initial_amounts")) {
        initial = object(field(value, "initial_amounts"));
        // 0 and 1 are both refused here, so 2 is the lowest initial payment that passes.
        if (nonNegative(field(*initial, "paid_minor")) <= 1) {
            throw FormatException(u"Paiement initial confirmé invalide."_s);
        }
    }
    const QString paymentDate = text(field(value, "payment_date"));
    telluraBirthDate(Json(paymentDate.toStdString()));
    static const QRegularExpression clock(u"\\A(?:[01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\\z"_s);
    const Json paymentTime = field(value, "payment_time");
    if (!paymentTime.is_string() || !clock.match(jsonToQString(paymentTime)).hasMatch()) {
        throw FormatException(u"Heure serveur invalide."_s);
    }
    text(field(value, "payment_status_label"));
    offsetSeconds(field(value, "utc_offset_seconds"));
    if (present(value, "due_utc_offset_seconds")) {
        offsetSeconds(field(value, "due_utc_offset_seconds"));
    }
    for (const char *key : {"numeric_invoice_number", "next_installment_minor"}) {
        if (present(value, key)) {
            nonNegative(field(value, key));
        }
    }
    // Built and dropped so that the constructor sees the pair. The initial remaining_minor is
    // first read here, so a missing one fails at this point and not in the block above.
    if (initial) {
        TelluraInitialAmounts(nonNegative(field(*initial, "paid_minor")),
                              nonNegative(field(*initial, "remaining_minor")));
    }
    if (present(value, "credited_minor")) {
        nonNegative(field(value, "credited_minor"));
    }
    timestamp(field(value, "observed_at"));
    if (present(value, "due_at")) {
        timestamp(field(value, "due_at"));
    }
    checkOrigin(field(value, "date_origin"));
    checkOrigin(field(value, "time_origin"));
    optional(field(value, "payment_method"));
    optional(field(value, "payment_provider"));
    return TelluraProjectionContext{};
}

} // namespace ledgra
