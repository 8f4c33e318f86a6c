/*
 * Loads the forms of a brand and keeps those that can feed an invoice. loadForms makes the remote
 * call under an error guard and passes the reply to decode, which tries formOf on each element. An
 * element that does not qualify yields nothing and is left out, whereas a reply that is not an
 * array fails as a whole.
 */
#include "features/documents/data/document_quorel_fields.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/postgrest_repository_error_mapper.h"

#include <optional>

namespace ledgra {

namespace {

// The value as text, as the form product writes its ids and keys: a number
// keeps its decimal form; null and an absent member give nothing.
std::optional<QString> textOf(const Json &object, const char *key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (found->is_string()) {
        return jsonToQString(*found);
    }
    return QString::fromStdString(found->dump());
}

// The value 1.0 passes as well, but the text "1" and the boolean true do not.
bool isNumberOne(const Json &value) {
    return value.is_number() && value == Json(1);
}

bool isExactlyTrue(const Json &value) {
    return value.is_boolean() && value.get<bool>();
}

bool isText(const Json &value, const char *expected) {
    return value.is_string() && value.get<std::string>() == expected;
}

std::optional<DocumentFormOption> formOf(const Json &element) {
    // The object test must come first because value() throws on other types. An absent member is
    // replaced by null, which fails each of the three tests.
    if (!element.is_object() || !isNumberOne(element.value("usage_contract_version", Json())) ||
        !isText(element.value("business_usage", Json()), "billing") ||
        !isExactlyTrue(element.value("invoice_eligible", Json()))) {
        return std::nullopt;
    }
    const std::optional<QString> id = textOf(element, "id");
    if (!id || id->isEmpty()) {
        return std::nullopt;
    }
    const auto schema = element.find("schema");
    if (schema == element.end() || !schema->is_object()) {
        return std::nullopt;
    }
    const auto fields = schema->find("fields");
    if (fields == schema->end() || !fields->is_array()) {
        return std::nullopt;
    }
    QList<DocumentTextMap::Entry> entries;
    // Serves to spot repeated keys, while entries keeps the schema's order. With keys a, b, a the
    // result has two entries, and a keeps its first label.
    DocumentTextMap seen;
    for (const Json &field : *fields) {
        if (!field.is_object()) {
            continue;
        }
        // The id replaces the key only when the field has no "key" member at all; a null key leads
        // to the field being skipped.
        const std::optional<QString> key = field.contains("key") ? textOf(field, "key") : textOf(field, "id");
        if (!key || key->isEmpty() || seen.contains(*key)) {
            continue;
        }
        // An absent or null label falls back to the key, but an empty label stays empty.
        const QString label = textOf(field, "label").value_or(*key);
        seen = seen.with(*key, label);
        entries.append({*key, label});
    }
    // A form whose fields were all skipped is still returned, with an empty map.
    return DocumentFormOption{*id, textOf(element, "title").value_or(QStringLiteral("Formulaire")),
                              DocumentTextMap(entries)};
}

} // namespace

QList<DocumentFormOption> DocumentQuorelFields::decode(const Json &reply) {
    if (!reply.is_array()) {
        throw FormatException(QStringLiteral("Quorel indisponible"));
    }
    QList<DocumentFormOption> forms;
    for (const Json &element : reply) {
        if (std::optional<DocumentFormOption> form = formOf(element)) {
            forms.append(std::move(*form));
        }
    }
    return forms;
}

QCoro::Task<QList<DocumentFormOption>> DocumentQuorelFields::loadForms(WorkspaceId workspaceId,
                                                                       BusinessProfileId businessProfileId,
                                                                       StoreId storeId) {
    Json parameters{{"p_workspace_id", workspaceId.value().toStdString()},
                    {"p_business_profile_id", businessProfileId.value().toStdString()},
                    {"p_store_id", storeId.value().toStdString()}};
    // The lambda captures this local reference and a copy of the parameters, so it does not depend
    // on this. The transport must outlive the task.
    LedgraRemoteTransport &transport = m_transport;
    QCoro::Task<Json> call = PostgrestRepositoryErrorMapper::guard(
        QStringLiteral("lecture des formulaires de la marque"), [&transport, parameters]() -> QCoro::Task<Json> {
            co_return co_await transport.rpc(
                RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("list_brand_quorel_forms_v1")}, parameters);
        });
    const Json reply = co_await std::move(call);
    // Decoding happens outside the guard, so its FormatException reaches the caller without
    // passing through the error mapper.
    co_return decode(reply);
}

} // namespace ledgra
