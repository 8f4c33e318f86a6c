#pragma once

#include "features/invoices/domain/invoice_draft.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace ledgra {

class LedgraExpandableRow;

struct InvoiceShopAddressRow {
    QString key;
    QString title;
    QString subtitle;
    friend bool operator==(const InvoiceShopAddressRow &, const InvoiceShopAddressRow &) = default;
};

// Where each customer address field of a shop order's draft came from.
class InvoiceShopAddressMapping final : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceShopAddressMapping(QWidget *parent = nullptr);

    // "custom", "ignore" or "ignored", anything else (automatic).
    static QString modeLabel(const QString &mode);
    // Empty without a mapping in the answers.
    static QList<InvoiceShopAddressRow> rows(const InvoiceSourceAnswers &answers);

    void sync(const InvoiceDraft &draft);
    LedgraExpandableRow *block() const { return m_block; }

private:
    std::optional<InvoiceSourceAnswers> m_answers;
    LedgraExpandableRow *m_block = nullptr;
};

struct InvoiceShopComparisonBlock {
    qint64 lineId = 0;
    QString heading;
    QString prices;
    QString difference;   // empty: the catalogue price is in another currency
    QString currentEntry; // empty: the line is as imported
    friend bool operator==(const InvoiceShopComparisonBlock &, const InvoiceShopComparisonBlock &) = default;
};

// Each imported line's order price against its catalogue price, and what the
// user typed since, in the shop's currency.
class InvoiceShopProductComparison final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximumBlocks = 50;
    static inline const QString kCurrencyWarning = QStringLiteral(
        "Brouillon NON ÉMIS : le tarif catalogue dans la devise de la boutique n’est pas configuré. L’émission "
        "reste bloquée. Aucun prix ni taux de conversion n’est inventé.");

    explicit InvoiceShopProductComparison(QWidget *parent = nullptr);

    static QList<InvoiceShopComparisonBlock> blocks(const InvoiceDraft &draft);
    static bool applies(const InvoiceDraft &draft);

    void sync(const InvoiceDraft &draft);
    const QList<InvoiceShopComparisonBlock> &shown() const noexcept { return m_shown; }

private:
    QList<InvoiceShopComparisonBlock> m_shown;
    bool m_warning = false;
    bool m_built = false;
    QWidget *m_card = nullptr;
};

} // namespace ledgra
