/*
 * Builds canned backend replies for workspace A and repositories that answer only when a test says
 * so. A test shapes a reply through a callback, feeds it to a parser or hands it back through a
 * Deferred member, and so decides when each read, save or connection ends. The overrides only
 * forward their arguments, so the Deferred members hold what a test needs to inspect or settle.
 */
#pragma once

#include "deferred.h"
#include "features/meta_tracking/data/workspace_commerce_repository.h"
#include "features/meta_tracking/domain/workspace_pixel_repository.h"
#include "workspace_test_fixtures.h"

#include <QStringList>

namespace ledgra::test {

inline const QString kDataset = QStringLiteral("1234567890");
inline const QString kBusiness = QStringLiteral("987654321");
inline const QString kAccount = QStringLiteral("11111");

// A configuration reply of workspace A as the backend sends it; `change` edits it.
inline Json pixelReply(const std::function<void(Json &)> &change = {}) {
    Json reply = {{"workspace_id", kWorkspaceA.toStdString()},
                  {"can_manage", true},
                  {"enabled", true},
                  {"cart_ready", true},
                  {"sales_ready", false},
                  {"revision", 3},
                  {"connection_state", "not_configured"},
                  {"dataset_id", kDataset.toStdString()},
                  {"business_id", kBusiness.toStdString()},
                  {"ad_account_id", kAccount.toStdString()},
                  {"ad_account_ids", Json::array({kAccount.toStdString()})}};
    // An empty std::function tests false, and calling it would throw std::bad_function_call. The
    // edit runs last, so it can replace, add or erase any default field.
    if (change) {
        change(reply);
    }
    return reply;
}

// Goes through the real parser with workspace A as the expected one, so a change to workspace_id
// makes the reply and the argument disagree.
inline WorkspacePixelConfiguration pixelConfiguration(const std::function<void(Json &)> &change = {}) {
    return WorkspacePixelConfiguration::fromJson(pixelReply(change), kWorkspaceA);
}

// n distinct account ids.
inline QStringList accountIds(int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        // Starting at 100000 gives ids of equal length: a count of 3 yields 100000, 100001 and
        // 100002. A count of 0 yields an empty list.
        ids << QString::number(100000 + i);
    }
    return ids;
}

// Every operation waits for the test's answer.
class DeferredPixelRepository final : public WorkspacePixelRepository {
public:
    // The first template argument is the answer's type, the others are the call's arguments in
    // order.
    Deferred<WorkspacePixelConfiguration, QString> reads;
    Deferred<WorkspacePixelConfiguration, WorkspacePixelConfiguration, QStringList, QString, QString, bool> saves;
    Deferred<WorkspacePixelConfiguration, WorkspacePixelConfiguration, QString> connections;

    QCoro::Task<WorkspacePixelConfiguration> read(QString workspaceId) override {
        return reads.operation()(std::move(workspaceId));
    }
    QCoro::Task<WorkspacePixelConfiguration> save(WorkspacePixelConfiguration configuration, QStringList ids,
                                                  QString businessId, QString datasetId, bool enabled) override {
        // businessId and datasetId are both QString, so the compiler would not notice them
        // swapped; keep this order equal to the override's.
        return saves.operation()(std::move(configuration), std::move(ids), std::move(businessId),
                                 std::move(datasetId), enabled);
    }
    QCoro::Task<WorkspacePixelConfiguration> connectCapi(WorkspacePixelConfiguration configuration,
                                                         QString key) override {
        return connections.operation()(std::move(configuration), std::move(key));
    }
};

// A settings reply of workspace A: two shops, two authors, a saved link.
inline Json commerceReply(const std::function<void(Json &)> &change = {}) {
    // The configuration points at s1 and m1, which must stay among the stores and authors for the
    // saved link to resolve.
    Json reply = {{"workspace_id", kWorkspaceA.toStdString()},
                  {"can_manage", true},
                  {"stores",
                   Json::array({{{"id", "s1"}, {"name", "Akwa"}, {"legal_name", "Kora SARL"}, {"currency", "XAF"}},
                                {{"id", "s2"}, {"name", "Bastos"}, {"legal_name", "Kora SARL"}, {"currency", "XAF"}}})},
                  {"authors", Json::array({{{"membership_id", "m1"}, {"display_name", "Awa Mballa"}},
                                           {{"membership_id", "m2"}, {"display_name", "Jean Etoga"}}})},
                  {"configuration",
                   {{"store_id", "s1"}, {"author_membership_id", "m1"}, {"enabled", true}, {"revision", 4}}}};
    if (change) {
        change(reply);
    }
    return reply;
}

class DeferredCommerceRepository final : public WorkspaceCommerceRepository {
public:
    // The answers here are raw Json, so a test can settle a read with commerceReply() as it is.
    Deferred<Json, QString> reads;
    Deferred<Json, QString, QString, QString, bool, qint64> saves;

    QCoro::Task<Json> read(QString workspaceId) override { return reads.operation()(std::move(workspaceId)); }
    QCoro::Task<Json> save(QString workspaceId, QString storeId, QString authorId, bool enabled,
                           qint64 revision) override {
        // Three QStrings in a row: workspace, store, author. Only their order tells them apart.
        return saves.operation()(std::move(workspaceId), std::move(storeId), std::move(authorId), enabled, revision);
    }
};

} // namespace ledgra::test
