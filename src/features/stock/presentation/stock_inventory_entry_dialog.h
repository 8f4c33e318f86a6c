#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/application/stock_retail_intents.h"
#include "features/stock/domain/stock_retail_dates.h"
#include "features/stock/domain/stock_retail_values.h"
#include "features/stock/presentation/stock_glass_dialog.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class LedgraPickers;
class LedgraSelectField;
class LedgraThinBar;
class StockInventoryCountFields;
class StockInventoryEffectiveDate;
class StockInventoryPreviewPanel;
class StockRetailController;
class SupabaseStockRetailRepository;

// A physical count of one product at one physical location: what it is for,
// the quantity found, when and why. The backend previews it first; only the
// previewed entry can be confirmed, carrying the preview's version, under an
// operation id made once per opening so that a retry is the same entry.
// Accepted once the entry is recorded and the page reloaded.
class StockInventoryEntryDialog final : public StockGlassDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 580;
    static constexpr int kReasonLength = 240;

    // `hasBase`: the page shows this product with a known quantity at its
    // location (or at the shop's only physical one). StateException
    // "Gestion du stock indisponible." when the controller has no shop loaded.
    StockInventoryEntryDialog(StockRetailController &controller, StockRetailProduct product, bool hasBase,
                              SecureRandomSource &random, LedgraPickers &pickers, LedgraClock &clock,
                              QWidget *anchor);
    ~StockInventoryEntryDialog() override;

    // What the products dialog passes as `hasBase`: the page looks at one
    // location (named, or the shop's only physical one) and its availability
    // shows the product with a known quantity.
    static bool hasBase(const StockRetailController &controller, const QString &catalogItemId);
    // Physical locations, active or not, in the shop's order.
    static QList<StockLocation> eligibleLocations(const StockRetailContext &context);
    // The page's location when it is one of them, else the only one.
    static std::optional<QString> initialLocation(const StockRetailContext &context, const StockPageSelection &scope);
    // The counted milliunits of a typed quantity; zero is a count.
    // FormatException "Renseignez quantité réelle, emplacement et motif."
    // for anything but 1–9 digits and up to 3 decimals.
    static qint64 countedMilliunits(const QString &text);

    const QString &operationId() const noexcept { return m_operationId; }
    const StockPageSelection &scope() const noexcept { return m_scope; }
    StockInventoryEntryMode mode() const noexcept { return m_mode; }
    const std::optional<QString> &selectedLocation() const noexcept { return m_locationId; }
    bool locationReady() const noexcept { return m_locationReady; }
    bool busy() const noexcept { return m_busy; }
    bool attempted() const noexcept { return m_attempted; }
    bool refused() const noexcept { return m_refused; }
    const std::optional<StockInventoryEntryPreview> &preview() const noexcept { return m_preview; }
    const std::optional<StockInventoryEntryDraft> &pendingDraft() const noexcept { return m_pending; }

    // A location picked in the drop-down: the quantity empties and the
    // backend tells whether the product is known there.
    void chooseLocation(const QString &locationId);

    QLabel *productLabel() const { return m_productLabel; }
    LedgraSelectField *locationField() const { return m_location; }
    StockInventoryCountFields *countFields() const { return m_count; }
    StockInventoryEffectiveDate *dateField() const { return m_date; }
    LedgraFieldRow *reasonField() const { return m_reason; }
    StockInventoryPreviewPanel *previewPanel() const { return m_previewPanel; }
    QLabel *errorLabel() const { return m_error; }
    LedgraThinBar *progressBar() const { return m_progress; }
    LedgraActionButton *closeButton() const { return m_close; }
    LedgraActionButton *editButton() const { return m_edit; }
    LedgraActionButton *mainButton() const { return m_main; }

private:
    bool productUsable() const;
    bool blocked() const;
    void check();
    void save();
    void edit();
    void pressMain();
    QCoro::Task<void> checkLocation(QString locationId);
    QCoro::Task<void> previewEntry(StockInventoryEntryDraft draft);
    QCoro::Task<void> confirm(StockInventoryEntryDraft draft);
    void failWith(const QString &message);
    void reveal(QWidget *widget);
    void refresh();

    QPointer<StockRetailController> m_controller;
    StockRetailProduct m_product;
    StockRetailContext m_context;
    StockPageSelection m_scope;
    std::shared_ptr<SupabaseStockRetailRepository> m_repository;
    LedgraClock &m_clock;
    StockEntryTimestamp m_timestamp;
    QString m_operationId;
    std::optional<QString> m_locationId;
    StockInventoryEntryMode m_mode;
    bool m_locationReady;
    bool m_busy = false;
    bool m_attempted = false;
    bool m_refused = false;
    std::optional<StockInventoryEntryPreview> m_preview;
    std::optional<StockInventoryEntryDraft> m_pending;
    std::optional<QString> m_errorText;
    bool m_revealPending = false;

    QScrollArea *m_scroll;
    QWidget *m_content;
    QLabel *m_productLabel;
    LedgraSelectField *m_location;
    StockInventoryCountFields *m_count;
    StockInventoryEffectiveDate *m_date;
    LedgraFieldRow *m_reason;
    StockInventoryPreviewPanel *m_previewPanel = nullptr;
    QLabel *m_error;
    LedgraThinBar *m_progress;
    LedgraActionButton *m_close;
    LedgraActionButton *m_edit;
    LedgraActionButton *m_main;
    AliveGuard m_alive;
};

} // namespace ledgra
