#pragma once

#include "core/widgets/ledgra_card.h"

#include <QString>
#include <QStringList>

namespace ledgra {

class DeliveryInvoiceRow;

// "À préparer", … for a known delivery status, else "État à vérifier".
QString deliveryStatusLabel(const QString &status);

// The non-empty label texts under `root`, one a line, in creation order.
QString deliveryShownText(const QWidget *root);

// One delivery of an invoice: its chips, its courier, its eight figures and
// the lines that ask for a check. Read-only.
class DeliveryInvoiceStatusCard final : public LedgraCard {
    Q_OBJECT
public:
    DeliveryInvoiceStatusCard(const DeliveryInvoiceRow &row, const QString &currency, QWidget *parent = nullptr);

    // The chips' labels in order, as shown.
    const QStringList &chipLabels() const { return m_chips; }

private:
    QStringList m_chips;
};

} // namespace ledgra
