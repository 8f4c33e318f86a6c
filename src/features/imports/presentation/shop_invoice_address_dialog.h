#pragma once

#include "core/json/canonical_json.h"
#include "core/widgets/ledgra_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;

// Completes the delivery address a shop order lacks, for the invoice and the
// courier only: the supplier's order is not changed.
class ShopInvoiceAddressDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 440;
    static constexpr int kMaximumLength = 180;

    ShopInvoiceAddressDialog(Json customer, QWidget *anchor);

    // The customer the dialog completed with, once it did.
    const std::optional<Json> &completedCustomer() const noexcept { return m_completed; }
    LedgraFieldRow *cityField() const { return m_city; }
    LedgraFieldRow *addressField() const { return m_address; }
    LedgraActionButton *useButton() const { return m_use; }
    LedgraActionButton *laterButton() const { return m_later; }
    LedgraActionButton *cancelButton() const { return m_cancel; }

    // Nothing while a field is blank; else both addresses become the completed one.
    void use();
    void later();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Json m_customer;
    LedgraFieldRow *m_city;
    LedgraFieldRow *m_address;
    LedgraActionButton *m_cancel;
    LedgraActionButton *m_later;
    LedgraActionButton *m_use;
    std::optional<Json> m_completed;
};

// The customer, changed or unchanged, or none when the dialog was dismissed.
QCoro::Task<std::optional<Json>> askShopInvoiceAddress(QWidget *context, Json customer);

} // namespace ledgra
