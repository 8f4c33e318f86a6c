/*
 * Reads and saves a workspace's shop-to-invoice settings through two backend functions, then turns
 * the reply into plain values. A call builds its parameters, awaits the transport and passes the
 * answer through parse, so a caller gets a checked object or an exception. The free functions at
 * the end take such an object and pick out the shops, the authors and the saved link. They
 * tolerate missing or mistyped parts by skipping them or using defaults, where parse throws. The
 * revision found in the link is what a later save takes as its expected revision.
 */
#include "features/meta_tracking/data/workspace_commerce_repository.h"

#include "core/domain/ledgra_errors.h"
#include "features/meta_tracking/domain/workspace_pixel_repository.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

namespace ledgra {

namespace {

const RemoteFunction kRead{QStringLiteral("public"), QStringLiteral("ledgra_vantro_settings_read_v1")};
const RemoteFunction kSave{QStringLiteral("public"), QStringLiteral("ledgra_vantro_settings_save_v1")};

// Gives none for a non-object, an absent key or a value that isn't a string, so callers can test
// one optional instead of three conditions. An empty string still counts as text.
std::optional<QString> textOf(const Json &object, const char *key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return jsonToQString(*found);
}

// Returns a reference into the settings, so the settings must outlive its use. The fallback is
// static because a reference to a local array would dangle once the function returns.
const Json &listOf(const Json &settings, const char *key) {
    static const Json empty = Json::array();
    const auto found = settings.is_object() ? settings.find(key) : settings.end();
    return settings.is_object() && found != settings.end() && found->is_array() ? *found : empty;
}

} // namespace

// The factory captures both arguments by reference, so the client and the clock must outlive this
// repository.
SupabaseWorkspaceCommerceRepository::SupabaseWorkspaceCommerceRepository(LedgraBackendClient &client,
                                                                         LedgraClock &clock)
    : m_transports([&client, &clock] { return std::make_shared<SupabaseLedgraTransport>(client, clock); }) {}

SupabaseWorkspaceCommerceRepository::SupabaseWorkspaceCommerceRepository(TransportFactory transports)
    : m_transports(std::move(transports)) {}

Json SupabaseWorkspaceCommerceRepository::parse(const Json &reply, const QString &workspaceId) {
    // The object test comes first and each contains() precedes its at(), so a missing key makes
    // the reply invalid instead of raising another exception. A missing workspace_id reads as
    // none, which equals no id, not even an empty one.
    const bool valid = reply.is_object() && textOf(reply, "workspace_id") == workspaceId &&
                       reply.contains("can_manage") && reply.at("can_manage").is_boolean() &&
                       reply.contains("stores") && reply.at("stores").is_array() && reply.contains("authors") &&
                       reply.at("authors").is_array();
    if (!valid) {
        throw FormatException(QStringLiteral("Configuration Vantro indisponible."));
    }
    return reply;
}

// The id is taken by value because it is needed again after the wait, to check that the reply
// belongs to the same workspace.
QCoro::Task<Json> SupabaseWorkspaceCommerceRepository::read(QString workspaceId) {
    // A transport is asked of the factory for this call, and the local pointer keeps it alive
    // until the awaited reply is in.
    const std::shared_ptr<LedgraRemoteTransport> transport = m_transports();
    Json parameters = Json::object();
    parameters["p_workspace_id"] = qStringToJson(workspaceId);
    const Json reply = co_await transport->rpc(kRead, std::move(parameters));
    co_return parse(reply, workspaceId);
}

QCoro::Task<Json> SupabaseWorkspaceCommerceRepository::save(QString workspaceId, QString storeId,
                                                            QString authorMembershipId, bool enabled,
                                                            qint64 expectedRevision) {
    const std::shared_ptr<LedgraRemoteTransport> transport = m_transports();
    Json parameters = Json::object();
    parameters["p_workspace_id"] = qStringToJson(workspaceId);
    parameters["p_store_id"] = qStringToJson(storeId);
    parameters["p_author_membership_id"] = qStringToJson(authorMembershipId);
    parameters["p_enabled"] = enabled;
    // Carries the revision the caller last saw, so that the backend can tell a stale save from a
    // current one.
    parameters["p_expected_revision"] = expectedRevision;
    const Json reply = co_await transport->rpc(kSave, std::move(parameters));
    co_return parse(reply, workspaceId);
}

QList<WorkspaceCommerceStore> workspaceCommerceStores(const Json &settings) {
    QList<WorkspaceCommerceStore> stores;
    for (const Json &entry : listOf(settings, "stores")) {
        const std::optional<QString> id = textOf(entry, "id");
        if (!id) {
            continue;
        }
        const QStringList parts{textOf(entry, "name").value_or(QString()),
                                textOf(entry, "legal_name").value_or(QString()),
                                textOf(entry, "currency").value_or(QString())};
        // Missing parts stay as empty strings, so the separators remain: name "A" without a legal
        // name and currency "EUR" gives "A ·  · EUR".
        stores.append({*id, parts.join(QStringLiteral(" · "))});
    }
    return stores;
}

QList<WorkspaceCommerceAuthor> workspaceCommerceAuthors(const Json &settings) {
    QList<WorkspaceCommerceAuthor> authors;
    for (const Json &entry : listOf(settings, "authors")) {
        const std::optional<QString> id = textOf(entry, "membership_id");
        const std::optional<QString> name = textOf(entry, "display_name");
        if (id && name) {
            authors.append({*id, *name});
        }
    }
    return authors;
}

WorkspaceCommerceLink workspaceCommerceLink(const Json &settings) {
    WorkspaceCommerceLink link;
    // A configuration that is absent or null leaves the link at its defaults, which differs from a
    // malformed reply: nothing is thrown here.
    const auto found = settings.is_object() ? settings.find("configuration") : settings.end();
    if (!settings.is_object() || found == settings.end() || !found->is_object()) {
        return link;
    }
    const Json &configuration = *found;
    link.storeId = textOf(configuration, "store_id");
    link.authorMembershipId = textOf(configuration, "author_membership_id");
    // Compares with the JSON boolean itself, so 1 or "true" leaves the link off, and no type
    // exception can arise.
    link.enabled = configuration.contains("enabled") && configuration.at("enabled") == Json(true);
    // Anything but a whole number of 0 or more is no revision: the backend
    // refuses a stale one, so a save sent with 0 cannot overwrite anything.
    if (const auto revision = configuration.find("revision"); revision != configuration.end()) {
        link.revision = nonNegativeJsonInteger(*revision).value_or(0);
    }
    return link;
}

} // namespace ledgra
