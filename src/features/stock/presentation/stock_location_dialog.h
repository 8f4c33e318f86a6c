#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/secure_random.h"
#include "features/stock/domain/stock_location.h"
#include "features/stock/presentation/stock_glass_dialog.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class StockRetailController;

// Adds a physical location to the selected shop. The location's id is made
// once when the dialog opens; the draft is made at the first save and kept,
// and the fields lock from then on, so that every retry sends the same draft
// and cannot make a second location. Accepted once the save is confirmed.
class StockLocationDialog final : public StockGlassDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kNameLength = 120;
    static constexpr int kCodeLength = 40;

    using Save = std::function<QCoro::Task<void>(StockLocationDraft draft)>;

    StockLocationDialog(Save save, SecureRandomSource &random, QWidget *anchor);

    // The controller's confirmed write of a new location in its selection.
    static Save through(StockRetailController &controller);

    const QString &locationId() const noexcept { return m_locationId; }
    const std::optional<StockLocationDraft> &pendingDraft() const noexcept { return m_pending; }
    bool saving() const noexcept { return m_saving; }

    LedgraFieldRow *nameField() const { return m_name; }
    LedgraFieldRow *codeField() const { return m_code; }
    LedgraActionButton *saveButton() const { return m_save; }
    LedgraActionButton *closeButton() const { return m_close; }
    QLabel *errorLabel() const { return m_error; }

private:
    void submit();
    QCoro::Task<void> send(StockLocationDraft draft);
    void refresh();

    Save m_saveAction;
    QString m_locationId;
    std::optional<StockLocationDraft> m_pending;
    bool m_saving = false;
    std::optional<QString> m_errorText;
    LedgraFieldRow *m_name;
    LedgraFieldRow *m_code;
    QLabel *m_error;
    LedgraActionButton *m_close;
    LedgraActionButton *m_save;
    AliveGuard m_alive;
};

} // namespace ledgra
