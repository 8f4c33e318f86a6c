#pragma once

#include <QWidget>

namespace ledgra {

class InvoiceDraftController;
class LedgraAmountField;
class LedgraSelectField;

// "Paiements prévus" of a training draft: 1 to 5 payments.
class InvoiceInstallmentCountInput final : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceInstallmentCountInput(InvoiceDraftController *controller, QWidget *parent = nullptr);

    void sync();
    LedgraSelectField *field() const { return m_field; }
    // Whether the entry of `count` can be chosen.
    bool isOffered(int count) const;

private:
    InvoiceDraftController *m_controller;
    LedgraSelectField *m_field;
};

// "Prochaine tranche": its text follows the expected amount only when it no
// longer reads as that amount, so the caret stays where the user types.
class InvoiceNextAmountInput final : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceNextAmountInput(InvoiceDraftController *controller, QWidget *parent = nullptr);

    void sync();
    LedgraAmountField *field() const { return m_field; }

private:
    InvoiceDraftController *m_controller;
    LedgraAmountField *m_field;
};

} // namespace ledgra
