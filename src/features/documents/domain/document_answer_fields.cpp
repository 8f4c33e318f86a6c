/*
 * Turns a JSON object of form answers into key and text pairs fit for printing, and supplies the
 * label for a key. In fromSource a value is first flattened to text by printable, and safe then
 * decides from the key and that text whether the entry is kept. Since printable has by then
 * replaced link texts with a placeholder, such an answer is still printed, as the placeholder.
 * Refused answers are left out silently rather than raising an error.
 */
#include "features/documents/domain/document_answer_fields.h"

#include "features/documents/domain/invoice_customer_fields.h"

#include <QHash>
#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The pattern is not anchored and ignores case, so a scheme in mid-sentence or in capitals counts
// too.
bool holdsLink(const QString &text) {
    static const QRegularExpression link(u"https?://|data:"_s, QRegularExpression::CaseInsensitiveOption);
    return link.match(text).hasMatch();
}

// Dart-like text form of a scalar: 12 stays "12", 12.0 stays "12.0".
QString scalarText(const Json &value) {
    // Strings are taken as they are because dump() would add quotes and escapes.
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

} // namespace

QString DocumentAnswerFields::printable(const Json &value) {
    if (value.is_null()) {
        return {};
    }
    if (value.is_array()) {
        QStringList parts;
        // Nested lists flatten through the recursion, and empty parts are skipped so that no stray
        // separator appears: ["a", null, ["b", 3]] gives "a, b, 3".
        for (const auto &item : value) {
            const QString part = printable(item);
            if (!part.isEmpty()) {
                parts.append(part);
            }
        }
        return parts.join(u", "_s);
    }
    if (value.is_object()) {
        return u"Pièce jointe / information structurée disponible dans Quorel"_s;
    }
    const QString text = scalarText(value).trimmed();
    if (holdsLink(text)) {
        return u"Lien ou pièce jointe disponible dans Quorel"_s;
    }
    return text;
}

// Judges the raw value, so null, lists and objects are refused. A link is refused here as well,
// because no placeholder has taken its place.
bool DocumentAnswerFields::safe(const QString &key, const Json &value) {
    if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
        return false;
    }
    return safe(key, scalarText(value));
}

bool DocumentAnswerFields::safe(const QString &key, const QString &value) {
    static const QRegularExpression secretKey(u"(password|secret|token|cookie|authorization)"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(u"bearer\\s"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression jwt(u"eyJ[A-Za-z0-9_-]+\\."_s, QRegularExpression::CaseInsensitiveOption);
    // The words are searched anywhere in the key, so "reset_token_id" is refused. A key of exactly
    // 160 characters still passes.
    if (key.size() > kMaxKeyLength || secretKey.match(key).hasMatch()) {
        return false;
    }
    const QString text = value.trimmed();
    if (text.isEmpty() || text.size() > kMaxValueLength) {
        return false;
    }
    // One match rejects the whole text: a list joined by printable is dropped entirely if a single
    // element holds a bearer token.
    return !holdsLink(text) && !bearer.match(text).hasMatch() && !jwt.match(text).hasMatch();
}

DocumentTextMap DocumentAnswerFields::fromSource(const Json &answers) {
    QList<DocumentTextMap::Entry> entries;
    if (!answers.is_object()) {
        return {};
    }
    for (const auto &item : answers.items()) {
        const QString key = QString::fromStdString(item.key());
        // Without this skip, an object under either key would be printed as the
        // structured-information placeholder.
        if (key == u"shop_customer"_s || key == u"shop_shipping_minor"_s) {
            continue;
        }
        const QString text = printable(item.value());
        if (safe(key, text)) {
            entries.append({key, text});
        }
    }
    return DocumentTextMap(entries);
}

QString DocumentAnswerFields::label(const QString &key) {
    // The customer field table is asked first, so its label wins for a key that is also listed
    // below.
    if (const auto *field = findInvoiceCustomerField(key)) {
        return field->label;
    }
    static const QHash<QString, QString> labels{
        {u"first_name"_s, u"Prénom"_s},
        {u"last_name"_s, u"Nom"_s},
        {u"country"_s, u"Pays"_s},
        {u"region"_s, u"Région"_s},
        {u"city"_s, u"Ville"_s},
        {u"district"_s, u"Quartier"_s},
        {u"profession"_s, u"Profession"_s},
        {u"age"_s, u"Âge"_s},
        {u"customer.age"_s, u"Âge"_s},
        {u"gender"_s, u"Sexe"_s},
        {u"date_of_birth"_s, u"Naissance"_s},
        {u"price_paid"_s, u"Paiement déclaré dans le formulaire"_s},
        {u"remaining_balance"_s, u"Solde déclaré dans le formulaire"_s},
        {u"payment_method"_s, u"Mode de paiement déclaré"_s},
        {u"shop_source"_s, u"Origine de la commande"_s},
        {u"shop_store"_s, u"Boutique source"_s},
        {u"shop_reference"_s, u"Numéro de commande"_s},
        {u"shop_ordered_at"_s, u"Date de commande"_s},
    };
    const auto found = labels.constFind(key);
    if (found != labels.cend()) {
        return *found;
    }
    // An unknown key still gets a readable label: "delivery_note" becomes "delivery note". The
    // copy is needed because replace() changes the string in place.
    return QString(key).replace(u'_', u' ');
}

} // namespace ledgra
