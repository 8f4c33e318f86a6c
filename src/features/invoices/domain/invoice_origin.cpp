/*
 * Decodes a reply into an invoice's origin, throwing at the first field that does not fit, so no
 * partly filled origin is returned. The workspace and invoice ids are compared before anything
 * else is read. The catalogue of lead sources comes before the chosen source, which must be one of
 * its keys. Some fields are checked but not kept.
 */
#include "features/invoices/domain/invoice_origin.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_json_values.h"

#include <QRegularExpression>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void invalid() { throw FormatException(u"Origine invalide"_s); }

QString requiredText(const Json &value) {
    // A missing key arrives as null and fails here too; a text of spaces passes.
    if (!value.is_string() || value.get_ref<const std::string &>().empty()) {
        invalid();
    }
    return jsonToQString(value);
}

// Missing and null both mean none, whereas an empty text is kept as an empty text.
std::optional<QString> optionalText(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        invalid();
    }
    return jsonToQString(value);
}

// Amounts travel as text: "1500" passes, "-5" is an invalid amount, and the JSON number 1500
// already fails in requiredText as "Origine invalide". Length is not limited here.
void checkDigits(const Json &value) {
    static const QRegularExpression digits(u"\\A[0-9]+\\z"_s);
    if (!digits.match(requiredText(value)).hasMatch()) {
        throw FormatException(u"Montant invalide"_s);
    }
}

// A zone is required: "Z" or ±hh:mm, never "+hhmm" nor none, then a real date.
std::optional<Instant> zonedInstant(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    // Only the end of the text is matched, so the parse below still has to judge the rest. Testing
    // the zone first gives a time without one its own error.
    static const QRegularExpression zoned(u"(?:Z|[+-][0-9]{2}:[0-9]{2})\\z"_s);
    if (!value.is_string() || !zoned.match(jsonToQString(value)).hasMatch()) {
        throw FormatException(u"Date sans fuseau"_s);
    }
    const std::optional<Instant> instant = Instant::parseIso8601(jsonToQString(value));
    if (!instant) {
        throw FormatException(u"Date invalide"_s);
    }
    return instant;
}

} // namespace

// An empty result also tells decode that a key is not in the catalogue.
std::optional<QString> InvoiceOrigin::labelOf(const QString &key) const {
    for (const auto &[known, label] : leadSources) {
        if (known == key) {
            return label;
        }
    }
    return std::nullopt;
}

InvoiceOrigin InvoiceOrigin::decode(const Json &reply, const WorkspaceId &workspaceId, const InvoiceId &invoiceId) {
    // A missing id reads as null, which differs from the expected text, so it is refused like a
    // wrong one.
    if (!reply.is_object() || jsonMember(reply, "workspace_id") != qStringToJson(workspaceId.value()) ||
        jsonMember(reply, "invoice_id") != qStringToJson(invoiceId.value())) {
        throw FormatException(u"Origine hors périmètre"_s);
    }
    const Json &catalogue = jsonMember(reply, "lead_sources");
    const std::optional<qint64> revision = jsonInteger(jsonMember(reply, "origin_revision"));
    if (!catalogue.is_array() || !revision) {
        throw FormatException(u"Catalogue indisponible"_s);
    }
    QList<LeadSource> leadSources;
    for (const Json &entry : catalogue) {
        // Reading before the object test is harmless, because jsonMember gives null for an entry
        // that is no object.
        const Json &key = jsonMember(entry, "key");
        const Json &label = jsonMember(entry, "label");
        if (!entry.is_object() || !key.is_string() || !label.is_string()) {
            throw FormatException(u"Catalogue invalide"_s);
        }
        // Entries a:X, b:Y, a:Z end as a:Z, b:Y.
        const auto known = std::find_if(leadSources.begin(), leadSources.end(),
                                        [&](const LeadSource &source) { return source.first == jsonToQString(key); });
        if (known != leadSources.end()) {
            known->second = jsonToQString(label);
        } else {
            leadSources.append({jsonToQString(key), jsonToQString(label)});
        }
    }

    InvoiceOrigin origin{.workspaceId = workspaceId, .invoiceId = invoiceId};
    origin.leadSources = std::move(leadSources);
    origin.originRevision = *revision;
    if (const Json &lead = jsonMember(reply, "lead_source"); !lead.is_null()) {
        // The source is looked up in the catalogue just moved into origin, so that assignment has
        // to come first.
        if (!lead.is_string() || !origin.labelOf(jsonToQString(lead))) {
            throw FormatException(u"Source inconnue"_s);
        }
        origin.leadSource = jsonToQString(lead);
    }
    origin.sourceApplication = requiredText(jsonMember(reply, "source_application"));
    // Called only for its exception; the text is dropped, as is the order id below.
    requiredText(jsonMember(reply, "currency_code"));
    checkDigits(jsonMember(reply, "collected_minor"));
    checkDigits(jsonMember(reply, "remaining_minor"));
    origin.sourceReference = optionalText(jsonMember(reply, "source_reference"));
    optionalText(jsonMember(reply, "order_id"));
    origin.paymentDueAt = zonedInstant(jsonMember(reply, "payment_due_at"));
    origin.deliveryDueAt = zonedInstant(jsonMember(reply, "delivery_due_at"));
    origin.timeZone = requiredText(jsonMember(reply, "timezone"));
    // Only a JSON true grants this; a missing key, 1 or "true" gives false without an error.
    origin.canManage = jsonMember(reply, "can_manage") == Json(true);
    return origin;
}

} // namespace ledgra
