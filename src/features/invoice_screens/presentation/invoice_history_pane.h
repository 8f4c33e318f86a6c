#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "core/domain/entity_id.h"
#include "core/platform/ledgra_pickers.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_history.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class DocumentPresentationRepository;
class KeyedSlot;
class LedgraActionButton;
class LedgraClipboard;
class LedgraHidingStack;
class TelluraBrowser;
class LedgraFieldRow;
class SupabaseIssuedInvoiceRepository;

// The issued invoices of one workspace, searched by text and issue period and
// read page by page. It searches once when made; a new one starts over.
class InvoiceHistoryBrowser final : public QWidget {
    Q_OBJECT
public:
    InvoiceHistoryBrowser(std::shared_ptr<SupabaseIssuedInvoiceRepository> repository,
                          std::optional<WorkspaceId> workspaceId, LedgraPickers *pickers,
                          std::function<void(InvoiceId)> onOpen, QWidget *parent = nullptr);
    ~InvoiceHistoryBrowser() override;

    void search();
    void resetSearch();
    void chooseRange();
    // The rows of the page just shown are kept and the next page is read.
    void loadMore();

    const InvoiceHistoryFilter &filter() const noexcept { return m_filter; }
    const std::optional<LedgraDateRange> &range() const noexcept { return m_range; }
    // The rows shown: the pages consumed, then the current one.
    QList<InvoiceHistoryEntry> shownEntries() const;
    bool isLoading() const noexcept { return m_state == State::pending; }
    bool hasFailed() const noexcept { return m_state == State::failed; }
    bool offersMore() const;

private:
    enum class State { pending, failed, done };
    void read(std::optional<InvoiceId> after);
    QCoro::Task<void> runRead(ResumeToken current, InvoiceHistoryFilter filter, std::optional<InvoiceId> after);
    void rebuildList();
    QWidget *buildList(QWidget *parent);
    void refreshRangeLabel();

    std::shared_ptr<SupabaseIssuedInvoiceRepository> m_repository;
    std::optional<WorkspaceId> m_workspaceId;
    LedgraPickers *m_pickers;
    std::function<void(InvoiceId)> m_onOpen;
    QList<InvoiceHistoryEntry> m_entries;
    QList<InvoiceHistoryEntry> m_page;
    State m_state = State::pending;
    std::optional<LedgraDateRange> m_range;
    InvoiceHistoryFilter m_filter;
    int m_builds = 0;
    LedgraFieldRow *m_query = nullptr;
    LedgraActionButton *m_rangeButton = nullptr;
    KeyedSlot *m_list = nullptr;
    RequestSequence m_reads;
    AliveGuard m_alive;
};

// Chooses the history block by the brand's document model: a retail brand
// gets its issued invoices alone, any other (or none read) the two-tab block.
class WorkspaceInvoiceHistory final : public QWidget {
    Q_OBJECT
public:
    using BlockBuilder = std::function<QWidget *(QWidget *parent)>;
    enum class Shown { loading, failed, plain, twoTab };

    struct Inputs {
        std::optional<InvoiceDraftTarget> target;
        std::shared_ptr<DocumentPresentationRepository> presentationRepository;
        int reloadCount = 0;
        BlockBuilder twoTabHistory;
        BlockBuilder plainHistory;
    };

    explicit WorkspaceInvoiceHistory(Inputs inputs, QWidget *parent = nullptr);
    ~WorkspaceInvoiceHistory() override;

    void load();
    Shown shown() const noexcept { return m_shown; }

private:
    QCoro::Task<void> read(ResumeToken current);
    void show(Shown shown);

    Inputs m_inputs;
    Shown m_shown = Shown::loading;
    LedgraHidingStack *m_stack = nullptr;
    RequestSequence m_reads;
};

struct InvoiceHistoryPaneInputs {
    std::function<void()> onCreateFromShop; // none: not offered
    const InvoiceIssueComposition *composition = nullptr;
    std::optional<WorkspaceId> workspaceId;
    int reloadCount = 0;
    bool quorelAvailable = false;
    LedgraPickers *pickers = nullptr;
    std::function<void()> onNewInvoice;
    std::function<void()> onCreateFromQuorel;
    std::function<void(InvoiceId)> onOpenIssuedInvoice;
    std::function<void(const ConnectedImportSubmission &)> onOpenHistoricalRecord;
    LedgraClipboard *clipboard = nullptr;
};

// The invoices destination's history: the three ways to start an invoice and
// the workspace's issued invoices.
class InvoiceHistoryWorkspacePane final : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceHistoryWorkspacePane(InvoiceHistoryPaneInputs inputs, QWidget *parent = nullptr);
    ~InvoiceHistoryWorkspacePane() override;

    InvoiceHistoryBrowser *browser() const noexcept { return m_browser; }
    WorkspaceInvoiceHistory *history() const noexcept { return m_history; }
    // The earlier product's browser, once the two-tab block was shown.
    TelluraBrowser *telluraBrowser() const noexcept { return m_tellura; }

private:
    QWidget *buildActions(const QList<QWidget *> &extra, QWidget *parent);
    QWidget *buildPlain(QWidget *parent);
    QWidget *buildTwoTab(QWidget *parent);

    InvoiceHistoryPaneInputs m_inputs;
    std::optional<InvoiceDraftTarget> m_target;
    InvoiceHistoryBrowser *m_browser = nullptr;
    TelluraBrowser *m_tellura = nullptr;
    WorkspaceInvoiceHistory *m_history = nullptr;
};

} // namespace ledgra
