/*
 * Copies form answers to canonical keys with the help of a lookup table. For each form field,
 * decode takes the answer filed under the field's key, asks the table for a destination, and
 * writes there only if nothing useful is present. Original entries stay under their own keys. The
 * table is built on first use and shared by later calls.
 */
#include "features/invoices/domain/quorel_mapped_answers.h"

#include "features/documents/domain/invoice_customer_fields.h"
#include "features/invoices/domain/connected_import_submission.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QHash<QString, QString> buildDestinations() {
    QHash<QString, QString> table;
    for (const InvoiceCustomerField &field : invoiceCustomerFields()) {
        // Each canonical key maps to itself, so a form field that already names it resolves as
        // well.
        table.insert(field.key, field.key);
        for (const QString &alias : field.sourceKeys) {
            table.insert(alias, field.key);
        }
    }
    const std::vector<std::pair<QStringList, QString>> fixed{
        {{u"Tellura:Email"_s, u"customer.email"_s}, u"email"_s},
        {{u"Tellura:Phone"_s, u"customer.phone"_s}, u"whatsapp_number"_s},
        {{u"Tellura:First Name"_s, u"customer.first_name"_s}, u"first_name"_s},
        {{u"Tellura:Name"_s, u"customer.last_name"_s}, u"last_name"_s},
        {{u"Tellura:Price"_s, u"payment.amount_paid"_s}, u"price_paid"_s},
        {{u"Tellura:Left"_s, u"payment.remaining_balance"_s, u"payment.remaining_amount"_s,
          u"payment.total_remaining_amount"_s},
         u"remaining_balance"_s},
        {{u"Tellura:Date"_s, u"payment.date"_s, u"legacy.event_date"_s}, u"payment_date"_s},
        {{u"Tellura:Heure"_s, u"payment.time"_s, u"legacy.event_time"_s}, u"payment_time"_s},
        {{u"Tellura:LDate"_s, u"payment.next_due_date"_s}, u"next_payment_date"_s},
        {{u"Tellura:Where"_s, u"acquisition.discovery_place"_s}, u"acquisition.discovery_place"_s},
        {{u"Tellura:Time"_s, u"acquisition.awareness_duration"_s}, u"acquisition.awareness_duration"_s},
        {{u"Tellura:Motivation"_s, u"customer.purchase_motivation"_s}, u"customer.purchase_motivation"_s},
    };
    // Inserted last on purpose: insert replaces an existing entry, so these pairs override a
    // customer field alias of the same name.
    for (const auto &[sources, destination] : fixed) {
        for (const QString &source : sources) {
            table.insert(source, destination);
        }
    }
    return table;
}

// Tries the three names in order. One that is missing, has no text form or is unknown to the table
// does not end the search, so an unknown semanticKey still lets mappingTarget decide.
std::optional<QString> destinationOf(const Json &field) {
    const QHash<QString, QString> &table = QuorelMappedAnswers::destinations();
    for (const char *name : {"semanticKey", "mappingTarget", "universalCode"}) {
        const auto found = field.find(name);
        if (found == field.end()) {
            continue;
        }
        if (const std::optional<QString> text = jsonValueText(*found)) {
            if (const auto entry = table.constFind(*text); entry != table.constEnd()) {
                return *entry;
            }
        }
    }
    return std::nullopt;
}

// Null and blank strings count as empty, but a number 0 or false counts as an answer and is not
// overwritten.
bool holdsValue(const Json &answers, const std::string &key) {
    const auto current = answers.find(key);
    if (current == answers.end() || current->is_null()) {
        return false;
    }
    return !current->is_string() || !jsonToQString(*current).trimmed().isEmpty();
}

} // namespace

const QHash<QString, QString> &QuorelMappedAnswers::destinations() {
    static const QHash<QString, QString> table = buildDestinations();
    return table;
}

Json QuorelMappedAnswers::decode(const Json &answers, const Json &formFields) {
    // Answers that are not an object start as an empty one, so the result is an object in every
    // case.
    Json mapped = answers.is_object() ? answers : Json::object();
    if (!formFields.is_array()) {
        return mapped;
    }
    for (const Json &field : formFields) {
        if (!field.is_object()) {
            continue;
        }
        const auto keyValue = field.find("key");
        const std::optional<QString> key = keyValue == field.end() ? std::nullopt : jsonValueText(*keyValue);
        if (!key) {
            continue;
        }
        const std::optional<QString> destination = destinationOf(field);
        const std::string source = key->toStdString();
        if (!destination || !mapped.contains(source)) {
            continue;
        }
        const std::string target = destination->toStdString();
        // Tested against the copy being filled, which is what makes the first field win. With q1
        // and q2 both leading to email, q1 fills it and q2 is skipped; if q1 is blank, the blank
        // is copied and q2 can still replace it.
        if (!holdsValue(mapped, target)) {
            mapped[target] = mapped.at(source);
        }
    }
    return mapped;
}

} // namespace ledgra
