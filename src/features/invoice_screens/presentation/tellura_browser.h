#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "core/domain/clock.h"
#include "features/invoices/data/supabase_tellura_repository.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/invoices/domain/tellura_history_filters.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace ledgra {

class KeyedSlot;
class LedgraActionBar;
class LedgraActionButton;
class LedgraChipGroup;
class LedgraChoiceBox;
class LedgraClipboard;
class LedgraFieldRow;
class LedgraPickers;
class LedgraThinBar;

// What the host hands the browser; the browser never changes it.
struct TelluraBrowserInputs {
    // None: nothing is read.
    std::optional<InvoiceDraftTarget> target;
    std::shared_ptr<SupabaseTelluraRepository> repository;
    // None: records cannot be opened.
    std::function<void(const ConnectedImportSubmission &)> open;
    // Customer identities instead of invoices (sent as p_clients).
    bool customerMode = false;
    // The host's data revision: a new one reloads past the page cache.
    qint64 revision = 0;
};

// The earlier billing product's history of one shop: a search, period and
// order filters, pages of 40 as cards or a table, refreshed every 120 s.
// Only the latest load's answer is shown.
class TelluraBrowser final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kRefreshInterval{120};

    TelluraBrowser(TelluraBrowserInputs inputs, LedgraPickers *pickers, LedgraClipboard *clipboard,
                   LedgraClock &clock = systemClock(), QWidget *parent = nullptr);
    ~TelluraBrowser() override;

    void setInputs(TelluraBrowserInputs inputs);
    void setRevision(qint64 revision);
    // The user's text scale for the cards (1 on the desktop).
    void setTextScale(qreal scale);

    const TelluraHistoryFilters &filters() const noexcept { return m_filters; }
    const QList<ConnectedImportSubmission> &items() const noexcept { return m_items; }
    bool isLoading() const noexcept { return m_loading; }
    qint64 offset() const noexcept { return m_offset; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    bool isRefreshScheduled() const noexcept { return bool(m_timer); }
    bool showsCards() const noexcept { return m_cardsView; }

    // The shown texts of the summary, range and messages, for tests and assistive tools.
    QString shownText() const;

    LedgraFieldRow *searchField() const { return m_search; }

private:
    void load(qint64 offset = 0, bool force = false);
    QCoro::Task<void> fetch(ResumeToken token, std::shared_ptr<SupabaseTelluraRepository> repository,
                            InvoiceDraftTarget target, TelluraHistoryRequest request);
    QCoro::Task<void> choosePeriod(ResumeToken alive);
    void openCustomPeriod();
    void filtersChanged();
    void resetAll();
    void updateTimer();
    void arm();
    void syncToolbar();
    void refresh();
    void rebuildRecords();
    QWidget *buildRecords(QWidget *parent);
    QWidget *buildToolbar();
    QString periodText() const;

    TelluraBrowserInputs m_inputs;
    LedgraPickers *m_pickers;
    LedgraClipboard *m_clipboard;
    LedgraClock &m_clock;
    qreal m_textScale = 1;

    TelluraHistoryFilters m_filters;
    QList<ConnectedImportSubmission> m_items;
    QMap<QString, qint64> m_counts;
    bool m_cardsView = true;
    bool m_loading = false;
    bool m_searchRequired = false;
    bool m_summaryVisible = false;
    qint64 m_total = 0;
    qint64 m_offset = 0;
    std::optional<qint64> m_nextOffset;
    std::optional<QString> m_error;
    std::unique_ptr<ScheduledCall> m_timer;
    std::unique_ptr<ScheduledCall> m_spent;
    int m_recordsBuild = 0;

    LedgraFieldRow *m_search = nullptr;
    LedgraActionButton *m_searchButton = nullptr;
    LedgraChipGroup *m_view = nullptr;
    LedgraChoiceBox *m_sort = nullptr;
    QToolButton *m_direction = nullptr;
    LedgraChoiceBox *m_dateKind = nullptr;
    QToolButton *m_previousPeriod = nullptr;
    LedgraChoiceBox *m_preset = nullptr;
    QToolButton *m_nextPeriod = nullptr;
    LedgraActionButton *m_period = nullptr;
    LedgraChoiceBox *m_status = nullptr;
    LedgraChipGroup *m_counters = nullptr;
    QToolButton *m_reset = nullptr;
    QLabel *m_summary = nullptr;
    LedgraThinBar *m_bar = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorText = nullptr;
    LedgraActionButton *m_retry = nullptr;
    QLabel *m_empty = nullptr;
    KeyedSlot *m_records = nullptr;
    LedgraActionBar *m_pagination = nullptr;
    LedgraActionButton *m_previousPage = nullptr;
    QLabel *m_range = nullptr;
    LedgraActionButton *m_nextPage = nullptr;

    RequestSequence m_requests;
    AliveGuard m_alive;
};

} // namespace ledgra
