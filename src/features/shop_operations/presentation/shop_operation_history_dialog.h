#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/instant.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/shop_operations/data/shop_operation_history_page.h"
#include "features/shop_operations/data/supabase_shop_operations_repository.h"

#include <QDate>
#include <QList>
#include <QSet>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraPickers;
class LedgraThinBar;

// The physical stock journal behind one shop, page by page, over at most 366
// calendar days of the shop's zone. A page that does not add up is refused
// whole: what was shown stays, and a retry reads the same page again.
class ShopOperationHistoryDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLoadLimit{25'000};
    static constexpr int kMaxDays = 366;
    static const QString kFailureMessage;
    static const QString kPeriodMessage;

    ShopOperationHistoryDialog(ShopOperation shop, std::shared_ptr<SupabaseShopOperationsRepository> repository,
                               LedgraClock &clock, LedgraPickers *pickers, QWidget *anchor);
    ~ShopOperationHistoryDialog() override;

    const Instant &from() const noexcept { return m_from; }
    const Instant &to() const noexcept { return m_to; }
    const QString &timezone() const noexcept { return m_timezone; }
    const QList<ShopOperationMovement> &movements() const noexcept { return m_movements; }
    bool hasNextCursor() const noexcept { return m_nextCursor.has_value(); }
    bool isLoading() const noexcept { return m_loading; }
    bool historyAvailable() const noexcept { return m_available; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }
    // "01/01/2025 – 31/12/2025 · Période"
    QString periodLabel() const;

    void load();
    // The period of whole days `first` to `last` of the shop's zone.
    void choosePeriod(QDate first, QDate last);
    void pickPeriod();

    LedgraActionButton *periodButton() const { return m_period; }
    LedgraActionButton *moreButton() const { return m_more; }

private:
    QCoro::Task<void> read(ResumeToken alive);
    QCoro::Task<void> ask(ResumeToken alive);
    void refresh();

    ShopOperation m_shop;
    std::shared_ptr<SupabaseShopOperationsRepository> m_repository;
    LedgraClock &m_clock;
    LedgraPickers *m_pickers;
    Instant m_to;
    Instant m_from;
    QString m_timezone = QStringLiteral("UTC");
    QList<ShopOperationMovement> m_movements;
    QSet<QString> m_seenCursors;
    QSet<QString> m_shownIds;
    std::optional<ShopOperationHistoryCursor> m_nextCursor;
    std::optional<QString> m_errorMessage;
    bool m_loading = true;
    bool m_available = true;

    LedgraActionButton *m_period;
    LedgraThinBar *m_progress;
    QLabel *m_error;
    QLabel *m_unavailable;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    LedgraActionButton *m_more;
    AliveGuard m_alive;
};

} // namespace ledgra
