#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/shop_operations/data/supabase_shop_operations_repository.h"
#include "features/shop_operations/domain/shop_operation.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace ledgra {

// The shops of one workspace for the shops page, and their switch between
// active and inactive. A change whose outcome is unknown is never sent again:
// its request id is kept, and every later load reads that request's receipt
// before the list; changes stay refused until a receipt says it was carried
// out. A load or change that arrives while one runs is dropped.
class ShopOperationsController final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReceiptLimit{20'000};
    static constexpr std::chrono::milliseconds kListLimit{25'000};
    static constexpr std::chrono::milliseconds kChangeLimit{25'000};

    static const QString kUnavailableMessage;
    static const QString kUnconfirmedMessage;

    ShopOperationsController(QString workspaceId, std::shared_ptr<SupabaseShopOperationsRepository> repository,
                             LedgraClock &clock, SecureRandomSource &random, QObject *parent = nullptr);
    ~ShopOperationsController() override;

    const QString &workspaceId() const noexcept { return m_workspaceId; }
    const std::shared_ptr<SupabaseShopOperationsRepository> &repository() const noexcept { return m_repository; }
    const QList<ShopOperation> &shops() const noexcept { return m_shops; }
    bool isBusy() const noexcept { return m_busy; }
    bool isDisposed() const noexcept { return m_disposed; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }
    const std::optional<QString> &pendingRequestId() const noexcept { return m_pendingRequestId; }
    // Not busy, no message and no change of unknown outcome.
    bool allowsChanges() const noexcept { return !m_busy && !m_errorMessage && !m_pendingRequestId; }

    QCoro::Task<void> load();
    // Asks for the shop to take the opposite of its active state.
    QCoro::Task<void> change(ShopOperation operation);
    // From now on nobody is notified and no running work resumes.
    void dispose();

signals:
    void changed();

private:
    void notify();

    QString m_workspaceId;
    std::shared_ptr<SupabaseShopOperationsRepository> m_repository;
    LedgraClock &m_clock;
    SecureRandomSource &m_random;
    QList<ShopOperation> m_shops;
    bool m_busy = false;
    bool m_disposed = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_pendingRequestId;
    AliveGuard m_alive;
};

} // namespace ledgra
