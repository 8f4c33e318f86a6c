#pragma once

#include "core/async/request_sequence.h"
#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/application/stock_retail_intents.h"
#include "features/stock/domain/stock_retail_values.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraBusySpinner;
class LedgraExpandableRow;
class StockRetailController;
class SupabaseStockRetailRepository;

// The latest counts of the selection, newest first as the backend lists
// them, each row opening on its author, reason and counted lines. A first
// base or a rebase offers to show the journal from that base. Loaded again
// each time the panel comes into view.
class StockInventoryEntriesPanel final : public QWidget {
    Q_OBJECT
public:
    using SelectReference = std::function<void(StockInventoryReference reference)>;

    struct Inputs {
        std::shared_ptr<SupabaseStockRetailRepository> repository;
        StockPageSelection selection;
        QString zoneName;
        SelectReference selectReference;
        // Codes and names of the counted products; a line of another product
        // shows its id.
        QList<StockRetailProduct> products = {};
    };

    struct Line {
        QString catalogItemId;
        qint64 countedMilliunits = 0;
        qint64 adjustmentMilliunits = 0;
        friend bool operator==(const Line &, const Line &) = default;
    };
    struct Entry {
        QString entryId;
        QString actorId;
        QString locationId;
        StockInventoryEntryMode mode = StockInventoryEntryMode::initial;
        Instant effectiveAt;
        Instant recordedAt;
        QString reason;
        QList<Line> lines;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    StockInventoryEntriesPanel(Inputs inputs, LedgraClock &clock, QWidget *parent = nullptr);
    ~StockInventoryEntriesPanel() override;

    // The page's repository, selection, zone and products; StateException
    // "Gestion du stock indisponible." when no shop is loaded.
    static Inputs from(const StockRetailController &controller, SelectReference selectReference);

    // One listed entry; FormatException "Texte stock invalide." or
    // "Quantité stock invalide." for a row that cannot be shown.
    static Entry readEntry(const Json &row);
    // "Première base", "Recomptage", "Nouvelle base de suivi".
    static QString modeLabel(StockInventoryEntryMode mode);

    // Starts a new load and shows it; an earlier one still running is dropped.
    void reload();

    bool loading() const noexcept { return m_loading; }
    const QList<Entry> &entries() const noexcept { return m_entries; }
    const std::optional<QString> &failure() const noexcept { return m_failure; }

    LedgraActionButton *refreshButton() const { return m_refresh; }
    // The failure or the empty list's text.
    QLabel *stateLabel() const { return m_state; }
    LedgraBusySpinner *spinner() const { return m_spinner; }
    QList<LedgraExpandableRow *> rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> load(ResumeToken ticket);
    QWidget *buildRow(const Entry &entry, int index);
    void render();

    Inputs m_inputs;
    LedgraClock &m_clock;
    bool m_loading = false;
    QList<Entry> m_entries;
    std::optional<QString> m_failure;
    LedgraActionButton *m_refresh;
    LedgraBusySpinner *m_spinner;
    QLabel *m_state;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QList<LedgraExpandableRow *> m_rows;
    RequestSequence m_requests;
};

} // namespace ledgra
