/*
 * Works out the customer values of a draft from two layers: what was typed, merged by
 * explicitProfile, and the source answers, which Sources lists by priority. valueFrom joins the
 * two, and a typed value wins for an editable field. The public methods build on it to read one
 * field, collect the editable ones or write them into a presentation. The draft is never changed:
 * enriched and update return a presentation that the caller has to keep. isSensitive screens the
 * texts of both layers.
 */
#include "features/invoices/domain/invoice_customer_profile.h"

#include "core/domain/ledgra_errors.h"
#include "features/documents/domain/document_answer_fields.h"
#include "features/invoices/domain/invoice_draft.h"

#include <QRegularExpression>

#include <deque>
#include <vector>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPrivacyConsent = u"privacy_consent"_s;
const QString kIdCardFile = u"id_card_file"_s;

// Gives a null pointer for an absent key and for a value that is not an object. The pointer refers
// into object and must not outlive it.
const Json *member(const Json &object, const char *key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json *objectMember(const Json &object, const char *key) {
    const Json *value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

// false and 0 count as set. An empty object does too, though sourceValue later turns it down for
// most fields.
bool isUnset(const Json &value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string &>().empty()) ||
           (value.is_array() && value.empty());
}

// 12 stays "12" and 12.0 stays "12.0", as the form sent them.
QString scalarText(const Json &value) {
    return value.is_string() ? jsonToQString(value) : QString::fromStdString(value.dump());
}

// The first usable value of an address under one of the keys.
void copyAddressPart(Json &into, const char *name, const Json &address, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const Json *value = member(address, key);
        if (value && !isUnset(*value)) {
            into[name] = *value;
            return;
        }
    }
}

// Renames address members so that an address can be searched like the other sources. With an empty
// "district" and a "line1" of "Rue 5", district becomes "Rue 5".
Json addressSource(const Json &address) {
    Json source = Json::object();
    copyAddressPart(source, "residence_country", address, {"country", "country_name", "country_code"});
    copyAddressPart(source, "region", address, {"region"});
    copyAddressPart(source, "city", address, {"city"});
    copyAddressPart(source, "district", address, {"district", "line1"});
    copyAddressPart(source, "address_line2", address, {"line2"});
    copyAddressPart(source, "postal_code", address, {"postal_code"});
    return source;
}

// The answer objects a field is looked up in, in priority order. The
// draft's own objects are referred to, not copied.
class Sources {
public:
    explicit Sources(const InvoiceDraft &draft) {
        const Json &answers = draft.sourceAnswers().json();
        const Json *shopProfile = objectMember(answers, "shop_customer_profile");
        const Json *shopCustomer = objectMember(answers, "shop_customer");
        // The shop profile ranks above the top-level answers. After them come the profile inside
        // shop_customer, shop_customer itself, then the billing address and last the delivery
        // address.
        if (shopProfile) {
            m_order.push_back(shopProfile);
        }
        m_order.push_back(&answers);
        if (shopProfile) {
            m_order.push_back(shopProfile);
        }
        if (!shopCustomer) {
            return;
        }
        if (const Json *profile = objectMember(*shopCustomer, "profile")) {
            m_order.push_back(profile);
        }
        m_order.push_back(shopCustomer);
        for (const char *key : {"billing_address", "delivery_address"}) {
            if (const Json *address = objectMember(*shopCustomer, key)) {
                m_order.push_back(&m_addresses.emplace_back(addressSource(*address)));
            }
        }
    }
    // A copy would hold pointers into the addresses of the original.
    Sources(const Sources &) = delete;
    Sources &operator=(const Sources &) = delete;

    const std::vector<const Json *> &order() const noexcept { return m_order; }

private:
    // A deque, because adding at its end leaves references to earlier elements valid. In a vector,
    // the second address could move the first and break the pointer kept in m_order.
    std::deque<Json> m_addresses;
    std::vector<const Json *> m_order;
};

// What the user typed: the presentation's profile under the draft's own.
// A credential that reached either is kept as an empty value, never shown.
DocumentTextMap explicitProfile(const InvoiceDraft &draft) {
    QList<DocumentTextMap::Entry> entries;
    if (draft.presentation()) {
        entries.append(draft.presentation()->customerProfile().entries());
    }
    entries.append(draft.customerProfile().entries());
    for (auto &entry : entries) {
        if (InvoiceCustomerProfile::isSensitive(entry.second)) {
            // The key stays, so for an editable field valueFrom returns this empty text and does
            // not fall back to the sources.
            entry.second.clear();
        }
    }
    return DocumentTextMap(entries);
}

// No value means that valueFrom goes on searching. A text that is too long is passed over, not
// cut.
std::optional<QString> sourceValue(const InvoiceCustomerField &field, const Json &value) {
    if (isUnset(value)) {
        return std::nullopt;
    }
    if (field.key == kPrivacyConsent && value.is_boolean()) {
        return value.get<bool>() ? u"Accepté dans Quorel"_s : u"Non accepté dans Quorel"_s;
    }
    // Whatever is set here, even an object, becomes a fixed phrase, so the stored value itself is
    // not shown.
    if (field.key == kIdCardFile) {
        return u"Pièce disponible dans Quorel"_s;
    }
    if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
        return std::nullopt;
    }
    const QString text = scalarText(value).trimmed();
    if (text.isEmpty() || text.size() > InvoiceCustomerProfile::kMaxValueLength ||
        InvoiceCustomerProfile::isSensitive(text)) {
        return std::nullopt;
    }
    return text;
}

QString valueFrom(const DocumentTextMap &typed, const Sources &sources, const InvoiceCustomerField &field) {
    // An empty typed value counts, so a field the user cleared stays empty. For a read-only field,
    // typed text is ignored.
    if (!field.readOnly && typed.contains(field.key)) {
        return typed.value(field.key);
    }
    std::vector<std::string> keys{field.key.toStdString()};
    for (const QString &key : field.sourceKeys) {
        keys.push_back(key.toStdString());
    }
    // Tries every key in one source before moving to the next, so an alternative key in the first
    // source beats the field's own key in the second.
    for (const Json *source : sources.order()) {
        for (const std::string &key : keys) {
            const auto found = source->find(key);
            if (found == source->end()) {
                continue;
            }
            if (auto text = sourceValue(field, *found)) {
                return *text;
            }
        }
    }
    return {};
}

DocumentPresentation presentationOf(const InvoiceDraft &draft) {
    return draft.presentation().value_or(
        DocumentPresentation::defaults().withModel(invoiceTemplateTypeName(draft.templateType())));
}

} // namespace

bool InvoiceCustomerProfile::isSensitive(const QString &text) {
    // Searches the whole text, except that "data:" must stand at its very start.
    static const QRegularExpression pattern(
        u"bearer\\s|eyJ[A-Za-z0-9_-]+\\.|[?&](token|access_token|refresh_token|signature)=|^data:"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

QString InvoiceCustomerProfile::value(const InvoiceDraft &draft, const InvoiceCustomerField &field) {
    return valueFrom(explicitProfile(draft), Sources(draft), field);
}

DocumentTextMap InvoiceCustomerProfile::answers(const InvoiceDraft &draft) {
    // Both layers are built once for the whole loop; value builds them again on each call.
    const DocumentTextMap typed = explicitProfile(draft);
    const Sources sources(draft);
    QList<DocumentTextMap::Entry> entries;
    for (const auto &field : invoiceCustomerFields()) {
        if (field.readOnly) {
            continue;
        }
        const QString text = valueFrom(typed, sources, field);
        // An empty text is kept only when it was typed, which tells a cleared field from one
        // without a value anywhere.
        if (!text.isEmpty() || typed.contains(field.key)) {
            entries.append({field.key, text});
        }
    }
    return DocumentTextMap(entries);
}

std::optional<DocumentPresentation> InvoiceCustomerProfile::enriched(const InvoiceDraft &draft) {
    const DocumentTextMap customer = answers(draft);
    if (customer.isEmpty() && !draft.presentation()) {
        return std::nullopt;
    }
    const DocumentPresentation presentation = presentationOf(draft);
    // Starts from the existing answers, so those of other keys remain. The answers receive the
    // printable form, the customer profile the plain text.
    DocumentTextMap printed = presentation.answers();
    for (const auto &[key, text] : customer) {
        printed = printed.with(key, DocumentAnswerFields::printable(qStringToJson(text)));
    }
    return presentation.withAnswers(printed).withCustomerProfile(customer);
}

DocumentPresentation InvoiceCustomerProfile::update(const InvoiceDraft &draft, const InvoiceCustomerField &field,
                                                    const QString &text) {
    // The field comes from the caller, so its own readOnly flag is not enough: the definition
    // registered under that key is consulted too.
    const InvoiceCustomerField *known = findInvoiceCustomerField(field.key);
    if (!known || known->readOnly || field.readOnly) {
        throw ArgumentException(u"Champ client non modifiable."_s, u"field"_s, field.key);
    }
    // The text itself stays out of the failure: it may be a credential. The
    // trimmed text is what is stored, so it is checked too (" data:…").
    const QString trimmed = text.trimmed();
    // The length is taken before trimming, so surrounding spaces count. An empty text passes and
    // is stored, which hides the source values of the field.
    if (text.size() > kMaxValueLength || isSensitive(text) || isSensitive(trimmed)) {
        throw FormatException(u"Valeur client invalide."_s);
    }
    // Builds on the typed values alone; values found in the sources are not turned into typed
    // ones.
    return presentationOf(draft).withCustomerProfile(explicitProfile(draft).with(field.key, trimmed));
}

} // namespace ledgra
