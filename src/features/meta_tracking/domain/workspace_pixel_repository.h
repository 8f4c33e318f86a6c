#pragma once

#include "core/json/canonical_json.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace ledgra {

// A JSON integer of 0 or more that fits 64 bits; none for anything else, 3.0
// included (the reader keeps 3 and 3.0 apart).
std::optional<qint64> nonNegativeJsonInteger(const Json &value);

// A workspace's advertising pixel as the backend keeps it: the dataset, the
// Business Manager, the ad accounts that share it (the first is the principal
// one), whether the workspace uses it, how ready it is and the state of its
// server-side conversion link. The revision goes back with the next save or key
// hand-off.
class WorkspacePixelConfiguration {
public:
    static constexpr int kMaximumAdAccounts = 20;

    WorkspacePixelConfiguration(QString workspaceId, bool canManage, bool enabled, bool cartReady, bool salesReady,
                                qint64 revision, QString connectionState, std::optional<QString> datasetId,
                                std::optional<QString> businessId, QStringList adAccountIds);

    const QString &workspaceId() const noexcept { return m_workspaceId; }
    bool canManage() const noexcept { return m_canManage; }
    bool enabled() const noexcept { return m_enabled; }
    bool cartReady() const noexcept { return m_cartReady; }
    bool salesReady() const noexcept { return m_salesReady; }
    qint64 revision() const noexcept { return m_revision; }
    // "not_configured", "verified", "revoked" or "provider_error".
    const QString &connectionState() const noexcept { return m_connectionState; }
    const std::optional<QString> &datasetId() const noexcept { return m_datasetId; }
    const std::optional<QString> &businessId() const noexcept { return m_businessId; }
    // A copy: the caller's list never reaches this value.
    QStringList adAccountIds() const { return m_adAccountIds; }

    // Whether the text is an id of this model: 5 to 25 ASCII digits, nothing else.
    static bool isPixelId(const QString &text);
    // The list as given, when it holds at most 20 distinct ids; otherwise the
    // format error "Liste de comptes publicitaires non valide.".
    static QStringList validateAdAccountIds(const QStringList &ids);
    // The strict reader of a backend reply for the workspace asked for; the
    // first failing check gives its format error.
    static WorkspacePixelConfiguration fromJson(const Json &value, const QString &expectedWorkspaceId);

    friend bool operator==(const WorkspacePixelConfiguration &, const WorkspacePixelConfiguration &) = default;

private:
    QString m_workspaceId;
    bool m_canManage;
    bool m_enabled;
    bool m_cartReady;
    bool m_salesReady;
    qint64 m_revision;
    QString m_connectionState;
    std::optional<QString> m_datasetId;
    std::optional<QString> m_businessId;
    QStringList m_adAccountIds;
};

// Reads and saves a workspace's pixel configuration and hands its
// Conversions API key to the backend once.
class WorkspacePixelRepository {
public:
    virtual ~WorkspacePixelRepository() = default;

    virtual QCoro::Task<WorkspacePixelConfiguration> read(QString workspaceId) = 0;
    // Refuses a bad account list before anything is sent.
    virtual QCoro::Task<WorkspacePixelConfiguration> save(WorkspacePixelConfiguration configuration,
                                                          QStringList adAccountIds, QString businessId,
                                                          QString datasetId, bool enabled) = 0;
    // The key goes to the backend's vault and nowhere else; the reply is the
    // configuration the backend keeps afterwards.
    virtual QCoro::Task<WorkspacePixelConfiguration> connectCapi(WorkspacePixelConfiguration configuration,
                                                                 QString key) = 0;
};

} // namespace ledgra
