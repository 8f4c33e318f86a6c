#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/stock/domain/stock_retail_dates.h"
#include "features/stock/domain/stock_retail_values.h"
#include "features/stock/presentation/stock_glass_dialog.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class LedgraPickers;
class LedgraSelectField;
class StockInventoryEffectiveDate;
class StockReceiptCatalogCostField;
class StockReceiptCostField;
class StockRetailController;

// Goods received into one shop: a physical location, an active tracked
// product, the quantity received, the unit cost (typed, or the catalog's),
// when they arrived and a note. The movement id is made when the dialog
// opens and the draft at the first attempt; from then on the inputs lock and
// every retry sends that very draft. Accepted once the write is confirmed.
class StockReceiptDialog final : public StockGlassDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 460;
    static constexpr int kNoteLength = 240;

    using Save = std::function<QCoro::Task<void>(StockReceiptDraft draft)>;
    using CostReader = std::function<QCoro::Task<std::optional<qint64>>(StockRetailProduct product)>;

    struct Inputs {
        StockRetailContext context;
        std::optional<QString> preferredLocation;
        CostReader costReader; // none: the cost is typed
        Save save;
    };

    StockReceiptDialog(Inputs inputs, SecureRandomSource &random, LedgraPickers &pickers, LedgraClock &clock,
                       QWidget *anchor);

    // The controller's confirmed receipt in its selection, and the catalog's
    // cost of a product read in that selection.
    static Save through(StockRetailController &controller);
    static CostReader catalogCost(StockRetailController &controller);

    // Active physical locations, and active tracked products with a code.
    static QList<StockLocation> eligibleLocations(const StockRetailContext &context);
    static QList<StockRetailProduct> eligibleProducts(const StockRetailContext &context);
    // The preferred location, else the sales location, else the only one.
    static std::optional<QString> initialLocation(const StockRetailContext &context,
                                                  const std::optional<QString> &preferred);

    const QString &movementId() const noexcept { return m_movementId; }
    const std::optional<StockReceiptDraft> &pendingDraft() const noexcept { return m_pending; }
    const StockEntryTimestamp &timestamp() const noexcept { return m_timestamp; }
    bool saving() const noexcept { return m_saving; }
    bool refused() const noexcept { return m_refused; }
    const std::optional<QString> &selectedLocation() const noexcept { return m_locationId; }
    const std::optional<QString> &selectedProduct() const noexcept { return m_productId; }

    void chooseProduct(const QString &productId);
    void chooseLocation(const QString &locationId);

    LedgraSelectField *locationField() const { return m_location; }
    LedgraSelectField *productField() const { return m_product; }
    LedgraFieldRow *quantityField() const { return m_quantity; }
    StockReceiptCostField *costField() const { return m_cost; }
    StockReceiptCatalogCostField *catalogCostField() const { return m_catalogCost; }
    StockInventoryEffectiveDate *dateField() const { return m_date; }
    LedgraFieldRow *noteField() const { return m_note; }
    QLabel *costNote() const { return m_costNote; }
    LedgraActionButton *saveButton() const { return m_save; }
    LedgraActionButton *closeButton() const { return m_close; }
    QLabel *errorLabel() const { return m_error; }

private:
    void submit();
    StockReceiptDraft buildDraft(const StockRetailProduct &product, const Instant &occurredAt) const;
    QCoro::Task<void> send(StockReceiptDraft draft);
    const StockRetailProduct *product(const QString &id) const;
    void resetCatalogCost();
    void refresh();

    Inputs m_inputs;
    LedgraClock &m_clock;
    StockEntryTimestamp m_timestamp;
    QString m_movementId;
    std::optional<QString> m_locationId;
    std::optional<QString> m_productId;
    std::optional<StockReceiptDraft> m_pending;
    bool m_saving = false;
    bool m_refused = false;
    std::optional<QString> m_errorText;
    QScrollArea *m_scroll;
    LedgraSelectField *m_location;
    LedgraSelectField *m_product;
    LedgraFieldRow *m_quantity;
    StockReceiptCostField *m_cost = nullptr;
    StockReceiptCatalogCostField *m_catalogCost = nullptr;
    QLabel *m_costNote = nullptr;
    StockInventoryEffectiveDate *m_date;
    LedgraFieldRow *m_note;
    QLabel *m_error;
    LedgraActionButton *m_close;
    LedgraActionButton *m_save;
    AliveGuard m_alive;
};

} // namespace ledgra
