#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/secure_random.h"
#include "features/stock/domain/stock_retail_values.h"
#include "features/stock/presentation/stock_glass_dialog.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraSelectField;
class LedgraThinBar;
class StockRetailController;

// Chooses the shop's sales location among its physical locations. While it
// saves it cannot be closed by any means; a failed save keeps the dialog open
// with its message, and another try of the same choice is the same command
// (same key, same expected revision). Accepted once the save is verified.
class StockSalesLocationPicker final : public StockGlassDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;

    StockSalesLocationPicker(StockRetailController &controller, QWidget *anchor,
                             std::shared_ptr<SecureRandomSource> random = nullptr);
    ~StockSalesLocationPicker() override;

    // The active locations that are not virtual, in context order.
    static QList<StockLocation> physicalLocations(const StockRetailContext &context);

    const std::optional<QString> &selectedLocationId() const noexcept { return m_selected; }
    bool saving() const noexcept { return m_saving; }
    const std::optional<QString> &error() const noexcept { return m_error; }

    QLabel *savedLabel() const { return m_saved; }
    LedgraSelectField *locationField() const { return m_location; }
    LedgraThinBar *progressBar() const { return m_progress; }
    QLabel *errorLabel() const { return m_errorLabel; }
    LedgraActionButton *saveButton() const { return m_save; }

private:
    QCoro::Task<void> save();
    void refresh();

    QPointer<StockRetailController> m_controller;
    std::shared_ptr<SecureRandomSource> m_random;
    std::optional<QString> m_selected;
    bool m_saving = false;
    std::optional<QString> m_error;

    QLabel *m_saved;
    LedgraSelectField *m_location;
    LedgraThinBar *m_progress;
    QLabel *m_errorLabel;
    LedgraActionButton *m_save;
    AliveGuard m_alive;
};

} // namespace ledgra
