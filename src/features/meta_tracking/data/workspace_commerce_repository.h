#pragma once

#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class LedgraBackendClient;

// The link between the maker's shop orders and the workspace's automatic
// invoices: which legal shop issues them, who is their author and whether the
// link is on. The settings reply is kept as the object it is.
class WorkspaceCommerceRepository {
public:
    virtual ~WorkspaceCommerceRepository() = default;

    virtual QCoro::Task<Json> read(QString workspaceId) = 0;
    virtual QCoro::Task<Json> save(QString workspaceId, QString storeId, QString authorMembershipId, bool enabled,
                                   qint64 expectedRevision) = 0;
};

class SupabaseWorkspaceCommerceRepository final : public WorkspaceCommerceRepository {
public:
    using TransportFactory = std::function<std::shared_ptr<LedgraRemoteTransport>()>;

    explicit SupabaseWorkspaceCommerceRepository(LedgraBackendClient &client, LedgraClock &clock = systemClock());
    // The calls' transports come from `transports` (tests).
    explicit SupabaseWorkspaceCommerceRepository(TransportFactory transports);

    QCoro::Task<Json> read(QString workspaceId) override;
    QCoro::Task<Json> save(QString workspaceId, QString storeId, QString authorMembershipId, bool enabled,
                           qint64 expectedRevision) override;

    // The one test both replies pass: an object of the workspace asked for
    // with a boolean `can_manage` and lists of `stores` and `authors`;
    // otherwise "Configuration Vantro indisponible.". Gives a copy.
    static Json parse(const Json &reply, const QString &workspaceId);

private:
    TransportFactory m_transports;
};

// What the card reads of a settings reply that passed `parse`.
struct WorkspaceCommerceStore {
    QString id;
    QString label; // name · legal name · currency

    friend bool operator==(const WorkspaceCommerceStore &, const WorkspaceCommerceStore &) = default;
};

struct WorkspaceCommerceAuthor {
    QString membershipId;
    QString displayName;

    friend bool operator==(const WorkspaceCommerceAuthor &, const WorkspaceCommerceAuthor &) = default;
};

// The saved link; a reply without one counts as no shop, no author, off and revision 0.
struct WorkspaceCommerceLink {
    std::optional<QString> storeId;
    std::optional<QString> authorMembershipId;
    bool enabled = false;
    qint64 revision = 0;

    friend bool operator==(const WorkspaceCommerceLink &, const WorkspaceCommerceLink &) = default;
};

// Entries without a text `id` (shops) or without text `membership_id` and
// `display_name` (authors) cannot be chosen and are left out.
QList<WorkspaceCommerceStore> workspaceCommerceStores(const Json &settings);
QList<WorkspaceCommerceAuthor> workspaceCommerceAuthors(const Json &settings);
WorkspaceCommerceLink workspaceCommerceLink(const Json &settings);

} // namespace ledgra
