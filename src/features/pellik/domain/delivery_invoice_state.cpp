/*
 * Turns the delivery product's JSON replies into checked value types, throwing a FormatException
 * with a French reason when a check fails. DeliveryInvoiceState::fromJson checks the reply's
 * identity first, then the invoice's own fields, then each delivery through
 * DeliveryInvoiceRow::fromJson, handing down the currency and invoice id that the row must repeat.
 * deliveryAuthorsFromJson reads a separate reply with its own version and provenance fields.
 * Amounts stay decimal text throughout, so no integer type limits their size.
 */
#include "features/pellik/domain/delivery_invoice_state.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInvalidState = u"État de livraison invalide."_s;
const QString kOutOfScope = u"État Pellik hors périmètre."_s;
const QString kIdentity = u"Identité de livraison invalide."_s;
const QString kAmount = u"Montant Pellik entier invalide."_s;
const QString kDate = u"Date Pellik invalide."_s;
const QString kAuthor = u"Auteur physique invalide."_s;

// An absent key gives a shared null value instead of an error. The type checks that follow
// therefore refuse an absent required field, and treat an absent optional one like an explicit
// null. The result refers into `object`, which must outlive it.
const Json &member(const Json &object, const char *key) {
    static const Json missing;
    const auto found = object.find(key);
    return found == object.end() ? missing : *found;
}

// The type is tested first, so a number or null counts as a mismatch rather than a conversion
// error.
bool isText(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

QString nonEmptyText(const Json &value, const QString &message) {
    if (!value.is_string() || value.get_ref<const std::string &>().empty()) {
        throw FormatException(message);
    }
    return jsonToQString(value);
}

// Accepts the JSON integer 1 alone: the text "1" and the fraction 1.0 are both refused.
bool isVersionOne(const Json &value) {
    return value.is_number_integer() && value.get<long long>() == 1;
}

// A wrong type and an unparsable text fail alike, with the message the caller chose for its field.
Instant instantOf(const Json &value, const QString &message) {
    if (!value.is_string()) {
        throw FormatException(message);
    }
    const std::optional<Instant> parsed = Instant::parseIso8601(jsonToQString(value));
    if (!parsed) {
        throw FormatException(message);
    }
    return *parsed;
}

} // namespace

DeliveryMinor DeliveryMinor::parse(const QString &text) {
    // The anchors \A and \z cover the whole text, and \z, unlike $, does not let a trailing
    // newline through. "-12" and "007" pass; "", "-", "+5" and "1.5" do not.
    static const QRegularExpression whole(u"\\A-?[0-9]+\\z"_s);
    if (!whole.match(text).hasMatch()) {
        throw FormatException(kAmount);
    }
    return DeliveryMinor(text);
}

// Relies on parse having let in nothing but digits and a leading minus. "000" and "-0" are both
// zero, which also keeps "-0" from counting as negative.
bool DeliveryMinor::isZero() const noexcept {
    for (const QChar c : m_text) {
        if (c != u'-' && c != u'0') {
            return false;
        }
    }
    return true;
}

QString DeliveryMinor::magnitude() const {
    QString digits = m_text.startsWith(u'-') ? m_text.mid(1) : m_text;
    qsizetype start = 0;
    // Stops before the last digit so that zero keeps one: "-007" gives "7" and "000" gives "0".
    // Equality compares this form, so "007" equals "7".
    while (start + 1 < digits.size() && digits.at(start) == u'0') {
        ++start;
    }
    return digits.mid(start);
}

DeliveryMinor deliveryStateMinor(const Json &value) {
    if (!value.is_string()) {
        throw FormatException(kAmount);
    }
    return DeliveryMinor::parse(jsonToQString(value));
}

const Json &deliveryStateMap(const Json &value) {
    if (!value.is_object()) {
        throw FormatException(kInvalidState);
    }
    return value;
}

// These names are both the JSON keys read from a delivery's "financial" object and the keys under
// which the row stores its amounts, so a change here affects the parsing and the callers of
// amount() alike.
const QList<QString> &deliveryAmountKeys() {
    static const QList<QString> keys{u"planned_minor"_s,           u"confirmed_sales_minor"_s,
                                     u"cash_declared_minor"_s,     u"deposited_minor"_s,
                                     u"cash_to_deposit_minor"_s,   u"uncollected_sales_minor"_s,
                                     u"unsold_minor"_s,            u"cancelled_minor"_s,
                                     u"sale_confirmation_pending_minor"_s};
    return keys;
}

// Reads and checks the required fields before the row is built; any failure throws, so no
// half-filled row is returned.
DeliveryInvoiceRow DeliveryInvoiceRow::fromJson(const Json &map, const QString &currency, const QString &invoiceId) {
    const Json &onHold = member(map, "is_on_hold");
    const Json &pending = member(map, "delivery_confirmation_pending");
    // The two flags are checked as booleans here because get<bool>() below would otherwise raise
    // the JSON library's own error instead of a FormatException.
    if (!isText(member(map, "invoice_id"), invoiceId) || !onHold.is_boolean() || !pending.is_boolean()) {
        throw FormatException(u"Livraison hors facture ou état invalide."_s);
    }
    const QString id = nonEmptyText(member(map, "delivery_id"), kIdentity);
    const QString status = nonEmptyText(member(map, "status"), kIdentity);
    const Json &courier = member(map, "courier_label");
    // Null or absent means no courier label; an empty text is accepted and kept as an empty label.
    if (!courier.is_null() && !courier.is_string()) {
        throw FormatException(kIdentity);
    }
    const Json &financial = deliveryStateMap(member(map, "financial"));
    if (!isText(member(financial, "currency_code"), currency)) {
        throw FormatException(u"Devise Pellik incohérente."_s);
    }
    QMap<QString, DeliveryMinor> amounts;
    // Every key is required: one absent or malformed amount refuses the whole row. The temporary
    // UTF-8 bytes live until the end of the statement, long enough for the lookup.
    for (const QString &key : deliveryAmountKeys()) {
        amounts.insert(key, deliveryStateMinor(member(financial, key.toUtf8().constData())));
    }
    const Json &cash = deliveryStateMap(member(map, "cash_reconciliation"));
    const Json &returns = deliveryStateMap(member(map, "returns"));
    // These two amounts go through the constructor because DeliveryMinor has no default
    // constructor; the other members can be set afterwards.
    DeliveryInvoiceRow row(deliveryStateMinor(member(cash, "received_unallocated_minor")),
                           deliveryStateMinor(member(returns, "due_milliunits")));
    row.m_id = id;
    row.m_status = status;
    if (courier.is_string()) {
        row.m_courierLabel = jsonToQString(courier);
    }
    row.m_onHold = onHold.get<bool>();
    row.m_confirmationPending = pending.get<bool>();
    row.m_amounts = std::move(amounts);
    // A delivery without events may leave this null or absent, but a value that is present must
    // parse as a date.
    const Json &lastEvent = member(map, "last_event_at");
    if (!lastEvent.is_null()) {
        row.m_lastEventAt = instantOf(lastEvent, kDate);
    }
    return row;
}

DeliveryInvoiceState DeliveryInvoiceState::fromJson(const Json &reply, const QString &invoiceId,
                                                    const QString &workspaceId) {
    if (!reply.is_object()) {
        throw FormatException(kInvalidState);
    }
    // Checked before the other fields are read, so a reply about another invoice, workspace,
    // contract version or basis is refused as a whole.
    if (!isVersionOne(member(reply, "contract_version")) || !isText(member(reply, "workspace_id"), workspaceId) ||
        !isText(member(reply, "invoice_id"), invoiceId) ||
        !isText(member(reply, "basis"), QString::fromLatin1(kBasis))) {
        throw FormatException(kOutOfScope);
    }
    const QString store = nonEmptyText(member(reply, "store_id"), kIdentity);
    const QString currency = nonEmptyText(member(reply, "currency_code"), kIdentity);
    const QString documentStatus = nonEmptyText(member(reply, "invoice_document_status"), kIdentity);
    const QString paymentStatus = nonEmptyText(member(reply, "invoice_payment_status"), kIdentity);
    DeliveryInvoiceState state(deliveryStateMinor(member(reply, "invoice_total_minor")),
                               deliveryStateMinor(member(reply, "invoice_remaining_minor")));
    const Json &deliveries = member(reply, "deliveries");
    if (!deliveries.is_array()) {
        throw FormatException(u"Livraisons invalides."_s);
    }
    // A single bad delivery refuses the entire state rather than being skipped. An empty array is
    // valid and gives a state with no deliveries.
    for (const Json &delivery : deliveries) {
        state.m_deliveries.append(DeliveryInvoiceRow::fromJson(deliveryStateMap(delivery), currency, invoiceId));
    }
    state.m_workspaceId = workspaceId;
    state.m_storeId = store;
    state.m_invoiceId = invoiceId;
    state.m_currency = currency;
    state.m_documentStatus = documentStatus;
    state.m_paymentStatus = paymentStatus;
    return state;
}

// Flattens the reply: two deliveries with 2 and 1 pickups give a list of three, and the entries do
// not tell which delivery they came from. A delivery with no pickups adds nothing.
QList<DeliveryPhysicalAuthor> deliveryAuthorsFromJson(const Json &reply, const QString &workspaceId,
                                                      const QString &invoiceId) {
    if (!reply.is_object() || !isVersionOne(member(reply, "version")) ||
        !isText(member(reply, "workspace_id"), workspaceId) || !isText(member(reply, "invoice_id"), invoiceId) ||
        !isText(member(reply, "provenance"), u"physical_pickup_events"_s) || !member(reply, "deliveries").is_array()) {
        throw FormatException(u"Identité de livraison hors périmètre."_s);
    }
    QList<DeliveryPhysicalAuthor> authors;
    for (const Json &delivery : member(reply, "deliveries")) {
        if (!delivery.is_object() || !member(delivery, "physical_pickups").is_array()) {
            throw FormatException(u"Historique physique invalide."_s);
        }
        for (const Json &pickup : member(delivery, "physical_pickups")) {
            // The membership id must be present as text although the result does not keep it.
            // Unlike the fields read through nonEmptyText, these texts may be empty.
            if (!pickup.is_object() || !member(pickup, "display_name").is_string() ||
                !member(pickup, "membership_id").is_string() || !member(pickup, "picked_up_at").is_string()) {
                throw FormatException(kAuthor);
            }
            // The code is optional: null or absent leaves authorCodeCurrent unset, while any other
            // non-text value refuses the whole reply.
            const Json &code = member(pickup, "author_code_current");
            if (!code.is_null() && !code.is_string()) {
                throw FormatException(kAuthor);
            }
            DeliveryPhysicalAuthor author{jsonToQString(member(pickup, "display_name")),
                                          instantOf(member(pickup, "picked_up_at"), kAuthor), std::nullopt};
            if (code.is_string()) {
                author.authorCodeCurrent = jsonToQString(code);
            }
            authors.append(std::move(author));
        }
    }
    return authors;
}

} // namespace ledgra
