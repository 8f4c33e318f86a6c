#pragma once

#include "features/invoices/domain/invoice_source_answers.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace ledgra {

class LedgraExpandableRow;

struct InvoiceSourceDetail {
    QString key;
    QString label;
    QString value;
    friend bool operator==(const InvoiceSourceDetail &, const InvoiceSourceDetail &) = default;
};

// The answers imported with a draft (a form submission's, or a shop order's
// details), for the user to check: at most 25, each value cut at 500
// characters. Internal keys, keys naming a credential and values that look
// like one are never shown.
class InvoiceQuorelDetailsCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximumEntries = 25;
    static constexpr int kMaximumValueLength = 500;

    explicit InvoiceQuorelDetailsCard(QWidget *parent = nullptr);

    static bool isShopAnswers(const InvoiceSourceAnswers &answers);
    // Empty: never shown.
    static QString displayValue(const std::string &key, const Json &value);
    static QString label(const QString &key, bool shopAnswers);
    static QList<InvoiceSourceDetail> details(const InvoiceSourceAnswers &answers);

    // Rebuilds only when the answers are another object.
    void sync(const InvoiceSourceAnswers &answers);
    LedgraExpandableRow *block() const { return m_block; }
    const QList<InvoiceSourceDetail> &shown() const noexcept { return m_shown; }

private:
    void rebuild(const InvoiceSourceAnswers &answers);

    std::optional<InvoiceSourceAnswers> m_answers;
    QList<InvoiceSourceDetail> m_shown;
    LedgraExpandableRow *m_block = nullptr;
};

} // namespace ledgra
