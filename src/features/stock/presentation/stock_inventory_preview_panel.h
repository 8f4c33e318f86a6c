#pragma once

#include "core/widgets/ledgra_card.h"
#include "features/stock/application/stock_retail_intents.h"

#include <QStringList>

class QLabel;

namespace ledgra {

// What a confirmation would do, as the backend previewed it: the register at
// the effective date, the adjustment, the stock afterwards, what is reserved,
// and what stands in the way of the confirmation.
class StockInventoryPreviewPanel final : public LedgraCard {
    Q_OBJECT
public:
    StockInventoryPreviewPanel(const StockInventoryEntryPreview &preview, StockInventoryEntryMode mode,
                               QWidget *parent = nullptr);

    // The lines in order, warnings included.
    static QStringList lines(const StockInventoryEntryPreview &preview, StockInventoryEntryMode mode);

    QLabel *approvalWarning() const { return m_approval; }
    QLabel *costWarning() const { return m_cost; }

private:
    QLabel *m_approval = nullptr;
    QLabel *m_cost = nullptr;
};

} // namespace ledgra
