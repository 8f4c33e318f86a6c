/*
 * Edits the date, display currency, dollar rate and form currency of an invoice draft straight
 * through its controller. Each control builds a changed copy of the payment terms, or calls the
 * controller for the source currency, and sync carries the draft's values back into the controls.
 * Nothing here listens to the controller, so the controls follow the draft only when sync is
 * called. The rate field is the exception to that mirroring: its text belongs to the user once it
 * is shown.
 */
#include "features/invoice_screens/presentation/invoice_document_currency_controls.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/platform/ledgra_pickers.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_flow_layout.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_draft_initialization.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QList<LedgraSelectField::Entry> kFormCurrencies{{u"XAF"_s, u"Franc CFA"_s}, {u"USD"_s, u"Dollars US"_s}};
const QList<LedgraSelectField::Entry> kDisplayCurrencies{{u"XAF"_s, u"Franc CFA"_s}, {u"USD"_s, u"Dollar US"_s}};

// Only the exact string "USD" gives USD; a missing answer, another type or any other text reads as
// XAF. The type is tested first because get would throw on a value that is not a string.
QString formSourceCurrency(const InvoiceDraft &draft) {
    const Json &value = draft.sourceAnswers().value("ledgra_source_currency");
    return value.is_string() && value.get<std::string>() == "USD" ? u"USD"_s : u"XAF"_s;
}

} // namespace

InvoiceDocumentCurrencyControls::InvoiceDocumentCurrencyControls(InvoiceDraftController *controller,
                                                                 LedgraClock &clock, LedgraPickers *pickers,
                                                                 QWidget *parent)
    : QWidget(parent), m_controller(controller), m_clock(clock), m_pickers(pickers) {
    setObjectName(u"invoiceDocumentCurrencyControls"_s);
    auto *row = new LedgraFlowLayout(this, 12);
    row->setContentsMargins(0, 0, 0, 0);

    m_sourceCurrency = new LedgraSelectField({.objectName = u"invoice-source-currency"_s,
                                              .label = u"Montants du formulaire en"_s},
                                             this);
    m_sourceCurrency->setFixedWidth(240);
    m_sourceCurrency->setEntries(kFormCurrencies);
    connect(m_sourceCurrency, &LedgraSelectField::chosen, this,
            [this](const QString &code) { guarded([this, code] { m_controller->updateSourceCurrency(code); }); });
    row->addWidget(m_sourceCurrency);

    const QColor ink = palette().color(QPalette::ButtonText);
    m_documentDate = new LedgraActionButton(ledgraIcon(u"receipt_long"_s, ink), {}, LedgraActionStyle::text, this);
    m_documentDate->setObjectName(u"invoice-document-date"_s);
    m_documentDate->setOnPressed([this] { pickDocumentDate(); });
    row->addWidget(m_documentDate);
    m_today = new LedgraActionButton({}, u"Date du jour"_s, LedgraActionStyle::text, this);
    m_today->setObjectName(u"invoice-document-today"_s);
    // Stores the current date with its time of day, and copies the terms at the moment of the
    // press so that their other values stay as they are.
    m_today->setOnPressed([this] {
        guarded([this] {
            const QDateTime now = invoiceLocalNow(m_clock);
            m_controller->updatePaymentTerms(m_controller->draft().paymentTerms().copyWith({.documentAt = now}));
        });
    });
    row->addWidget(m_today);

    m_displayCurrency = new LedgraSelectField({.objectName = u"invoice-display-currency"_s,
                                               .label = u"Devise du document"_s},
                                              this);
    m_displayCurrency->setFixedWidth(190);
    m_displayCurrency->setEntries(kDisplayCurrencies);
    connect(m_displayCurrency, &LedgraSelectField::chosen, this, [this](const QString &code) {
        guarded([this, code] {
            m_controller->updatePaymentTerms(m_controller->draft().paymentTerms().copyWith({.displayCurrency = code}));
        });
    });
    row->addWidget(m_displayCurrency);

    m_rate = new LedgraFieldRow({.objectName = u"invoice-usd-rate"_s, .label = u"1 USD en FCFA"_s}, this);
    m_rate->setFixedWidth(160);
    m_rate->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_rate, &LedgraFieldRow::textEdited, this, [this](const QString &text) { rateEdited(text); });
    row->addWidget(m_rate);
    m_rateNote = ledgraPlainLabel(u"Comptabilité et Tellura en FCFA."_s, this,
                                  {.objectName = u"invoice-usd-rate-note"_s, .role = LedgraRole::note, .wrap = false});
    row->addWidget(m_rateNote);
    // Gives the controls their first values, the date button having been made with an empty label.
    // It uses all the control pointers, so it must stay after the last of them is set.
    sync();
}

// Wraps an edit made from a signal or a press so that the message of a failure is shown on this
// widget.
void InvoiceDocumentCurrencyControls::guarded(const std::function<void()> &edit) {
    runGuarded(edit, [this](const QString &message) { ledgraShowMessage(this, message); });
}

// Runs on each edit of the text and passes on only a complete, valid rate; other text is ignored
// without a message, as it may be half typed.
void InvoiceDocumentCurrencyControls::rateEdited(const QString &text) {
    // One to six ASCII digits over the whole text, so the conversion below cannot overflow. "655"
    // gives 655 and "000655" does too; an empty text or "65,5" stops here.
    static const QRegularExpression digits(u"\\A[0-9]{1,6}\\z"_s);
    if (!digits.match(text).hasMatch()) {
        return;
    }
    const qint64 rate = text.toLongLong();
    // "0" and "000" pass the pattern and are stopped here. Six digits reach at most 999999, which
    // is kMaximumRate, so the upper test matters if either limit is changed.
    if (rate < 1 || rate > kMaximumRate) {
        return;
    }
    guarded([this, rate] {
        m_controller->updatePaymentTerms(m_controller->draft().paymentTerms().copyWith({.xafPerUsd = rate}));
    });
}

void InvoiceDocumentCurrencyControls::pickDocumentDate() {
    if (!m_pickers) {
        return;
    }
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine frame, while captures would stay in the lambda object, which is gone once this
    // method returns and the picker is still open.
    const auto pick = [](InvoiceDocumentCurrencyControls *self, ResumeToken alive) -> QCoro::Task<void> {
        const QDateTime shown =
            self->m_controller->draft().paymentTerms().documentAt().value_or(invoiceLocalNow(self->m_clock));
        QCoro::Task<std::optional<QDate>> picking = self->m_pickers->pickDate(
            self->m_documentDate, {.initialDate = shown.date(),
                                   .firstDate = QDate(2000, 1, 1),
                                   .lastDate = QDate(2100, 1, 1),
                                   .title = {}});
        const std::optional<QDate> picked = co_await resumeIn(alive, std::move(picking));
        if (!picked) {
            co_return;
        }
        // The terms are read again after the wait, so edits made while the picker was open are
        // kept. Only the day changes: a document dated the 3rd at 14:05 with the 9th picked goes
        // to the 9th at 14:05, and a draft without a date takes the present time.
        const InvoicePaymentTerms &terms = self->m_controller->draft().paymentTerms();
        const QDateTime base = terms.documentAt().value_or(invoiceLocalNow(self->m_clock));
        self->m_controller->updatePaymentTerms(terms.copyWith({.documentAt = atLocalTime(*picked, base.time(), base)}));
    };
    spawnGuarded(m_alive.token(), pick(this, m_alive.token()),
                 ErrorSink([this](const QString &message) { ledgraShowMessage(this, message); }));
}

void InvoiceDocumentCurrencyControls::sync() {
    const InvoiceDraft &draft = m_controller->draft();
    const InvoicePaymentTerms &terms = draft.paymentTerms();

    const bool form = draft.hasSourcePrefix(QLatin1String("quorel:"));
    m_sourceCurrency->setVisible(form);
    // The form currency can be changed only while the draft has exactly one line; with none or
    // several it is shown but locked.
    m_sourceCurrency->setEnabled(draft.lines().size() == 1);
    m_sourceCurrency->setCurrentValue(formSourceCurrency(draft));

    // A draft without a date shows today's, though nothing is written to the draft. Day and month
    // are not padded, so 5 March reads 5/3 before the year.
    const QDate date = terms.documentAt().value_or(invoiceLocalNow(m_clock)).date();
    m_documentDate->setLabel(u"Date de facture : %1/%2/%3"_s.arg(date.day()).arg(date.month()).arg(date.year()));

    m_displayCurrency->setVisible(draft.currencyCode() == QLatin1String("XAF"));
    m_displayCurrency->setCurrentValue(terms.displayCurrency());

    // The rate's text is set when it appears; afterwards it is the user's,
    // and a refused text stays while the draft keeps its last rate.
    const bool usd = terms.displayCurrency() == QLatin1String("USD");
    // m_rateShown remembers the last sync, so the text is filled only on the change to USD. With a
    // rate of 600 in the draft, a typed "60x" survives further syncs, but going to XAF and back to
    // USD writes 600 again.
    if (usd && !m_rateShown) {
        m_rate->setText(QString::number(terms.xafPerUsd()));
    }
    m_rateShown = usd;
    m_rate->setVisible(usd);
    m_rateNote->setVisible(usd);
}

} // namespace ledgra
