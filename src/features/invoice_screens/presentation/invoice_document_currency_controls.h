#pragma once

#include "core/async/alive_guard.h"

#include <QWidget>

class QLabel;

namespace ledgra {

class InvoiceDraftController;
class LedgraActionButton;
class LedgraClock;
class LedgraFieldRow;
class LedgraPickers;
class LedgraSelectField;

// The invoice date, the currency the document is shown in and its dollar
// rate, and for a form draft the currency its amounts were typed in. The
// accounting currency stays the brand's.
class InvoiceDocumentCurrencyControls final : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kMaximumRate = 999'999;

    InvoiceDocumentCurrencyControls(InvoiceDraftController *controller, LedgraClock &clock, LedgraPickers *pickers,
                                    QWidget *parent = nullptr);

    void sync();

    LedgraSelectField *sourceCurrency() const { return m_sourceCurrency; }
    LedgraActionButton *documentDateButton() const { return m_documentDate; }
    LedgraActionButton *todayButton() const { return m_today; }
    LedgraSelectField *displayCurrency() const { return m_displayCurrency; }
    LedgraFieldRow *rateField() const { return m_rate; }
    QLabel *rateNote() const { return m_rateNote; }

private:
    void guarded(const std::function<void()> &edit);
    void pickDocumentDate();
    void rateEdited(const QString &text);

    InvoiceDraftController *m_controller;
    LedgraClock &m_clock;
    LedgraPickers *m_pickers;
    LedgraSelectField *m_sourceCurrency;
    LedgraActionButton *m_documentDate;
    LedgraActionButton *m_today;
    LedgraSelectField *m_displayCurrency;
    LedgraFieldRow *m_rate;
    QLabel *m_rateNote;
    bool m_rateShown = false;
    AliveGuard m_alive;
};

} // namespace ledgra
