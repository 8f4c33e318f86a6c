/*
 * Edits the advance and the remaining amount declared on an invoice draft, and offers shortcuts to
 * settle, reduce or reset them. Each edit goes to the InvoiceDraftController through guarded(),
 * which shows any reported failure as a message. Edits do not call sync() themselves: the owner
 * must do so after a draft change to refresh amounts, error, visibility and button handlers. The
 * creation context arrives separately and decides price rights and, when it has a source total,
 * whether the price was reduced.
 */
#include "features/invoice_screens/presentation/invoice_declared_amounts_fields.h"
#include "features/invoice_screens/presentation/invoice_price_adjustment_reason_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_amount_field.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/domain/invoice_declared_balance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds one amount field in the currency's minor units, bounded by kExactLimit. The digits hint
// only guides on-screen keyboards; it does not filter input.
LedgraAmountField *amountField(const QString &name, const QString &label, const QString &icon, QWidget *parent) {
    auto *field = new LedgraAmountField(
        {.objectName = name, .label = label, .leadingIcon = ledgraIcon(icon, parent->palette().color(QPalette::Text))},
        MaximumIntegerInputFormatter::kExactLimit, parent);
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

} // namespace

InvoiceDeclaredAmountsFields::InvoiceDeclaredAmountsFields(InvoiceDraftController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(u"invoiceDeclaredAmountsFields"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *amounts = new QHBoxLayout();
    amounts->setSpacing(12);
    m_advance = amountField(u"declared-advance-amount"_s, u"Avance"_s, u"payments"_s, this);
    m_remaining = amountField(u"declared-remaining-amount"_s, u"Reste total"_s, u"account_balance_wallet"_s, this);
    amounts->addWidget(m_advance, 1);
    amounts->addWidget(m_remaining, 1);
    column->addLayout(amounts);
    // An emptied field yields no value and is declared as 0, so clearing the advance means
    // "nothing paid". The remaining amount follows the same rule.
    connect(m_advance, &LedgraAmountField::valueEdited, this, [this](std::optional<qint64> value) {
        guarded([this, value] { m_controller->updateDeclaredAdvance(value.value_or(0)); });
    });
    connect(m_remaining, &LedgraAmountField::valueEdited, this, [this](std::optional<qint64> value) {
        guarded([this, value] { m_controller->updateDeclaredRemaining(value.value_or(0)); });
    });

    auto *totalRow = new QHBoxLayout();
    totalRow->setSpacing(6);
    // Created empty, like the error and count labels below; the sync() at the end of the
    // constructor fills them.
    m_total = ledgraPlainLabel({}, this, {.objectName = u"declared-total"_s, .wrap = false});
    totalRow->addWidget(m_total);
    auto *info = new QLabel(this);
    info->setObjectName(u"declared-information"_s);
    info->setPixmap(ledgraIcon(u"info_outline"_s, palette().color(QPalette::Text)).pixmap(18, 18));
    info->setToolTip(kInformation);
    totalRow->addWidget(info);
    totalRow->addStretch(1);
    column->addLayout(totalRow);

    m_error = ledgraPlainLabel({}, this, {.objectName = u"declared-balance-error"_s, .role = LedgraRole::error});
    column->addWidget(m_error);
    m_count = ledgraPlainLabel({}, this, {.objectName = u"declared-remaining-payments"_s, .role = LedgraRole::note});
    column->addWidget(m_count);

    // Shown only when the user may change the price and the price is in fact reduced; see sync().
    m_reason = new LedgraFieldRow({.objectName = u"price-adjustment-reason"_s,
                                   .label = u"Motif de modification du prix"_s,
                                   .helper = u"Obligatoire pour une réduction."_s,
                                   .leadingIcon = ledgraIcon(u"edit_note"_s, palette().color(QPalette::Text)),
                                   .maxLength = 500},
                                  this);
    connect(m_reason, &LedgraFieldRow::textEdited, this,
            [this](const QString &text) { guarded([this, text] { m_controller->updatePriceAdjustmentReason(text); }); });
    column->addWidget(m_reason);

    auto *bar = new LedgraActionBar(this, 8);
    const QColor ink = palette().color(QPalette::ButtonText);
    m_fill = new LedgraActionButton(ledgraIcon(u"done_all"_s, ink), u"Tout soldé"_s, LedgraActionStyle::outlined, bar);
    m_fill->setObjectName(u"declare-total-fill"_s);
    m_clean = new LedgraActionButton(ledgraIcon(u"cleaning_services"_s, ink), u"Effacer le reste"_s,
                                     LedgraActionStyle::outlined, bar);
    m_clean->setObjectName(u"declare-clean-left"_s);
    m_clean->setTooltipText(u"Réduction du prix réservée au propriétaire, vérifiée par le serveur et justifiée."_s);
    m_withoutAdvance = new LedgraActionButton(ledgraIcon(u"note_add"_s, ink), u"Nouvelle facture sans avance"_s,
                                              LedgraActionStyle::text, bar);
    m_withoutAdvance->setObjectName(u"prepare-new-invoice-without-advance"_s);
    m_withoutAdvance->setTooltipText(
        u"Réinitialiser les déclarations de la nouvelle facture sans enregistrer de paiement."_s);
    for (LedgraActionButton *button : {m_fill, m_clean, m_withoutAdvance}) {
        bar->addWidget(button);
    }
    column->addWidget(bar);
    // Needed last: it reads and fills every widget created above and gives the buttons their first
    // handlers.
    sync();
}

// An equal context is ignored. Passing none takes the price rights away, which hides the reason
// field and unhooks the clean button.
void InvoiceDeclaredAmountsFields::setCreationContext(const std::optional<InvoiceCreationContext> &context) {
    if (context == m_context) {
        return;
    }
    m_context = context;
    sync();
}

// Common path for direct edits, so that a failure reported by runGuarded becomes a message on this
// widget.
void InvoiceDeclaredAmountsFields::guarded(const std::function<void()> &edit) {
    runGuarded(edit, [this](const QString &message) { ledgraShowMessage(this, message); });
}

// Asks for a reason, then has the controller clear the remainder. The coroutine captures nothing
// and receives `self` and the token as parameters, because the lambda object does not outlive this
// call while the dialog does.
void InvoiceDeclaredAmountsFields::askCleanReason() {
    const auto ask = [](InvoiceDeclaredAmountsFields *self, ResumeToken alive) -> QCoro::Task<void> {
        QCoro::Task<std::optional<QString>> asking = askInvoicePriceAdjustmentReason(self);
        const std::optional<QString> reason = co_await resumeIn(alive, std::move(asking));
        // No reason means the dialog was cancelled. The visibility test drops an answer that
        // arrives after these fields were hidden, so a draft no longer on screen is not changed.
        if (reason && self->isVisible()) {
            self->m_controller->cleanDeclaredRemainder(*reason);
        }
    };
    // The sink turns an error raised during the wait into a message on this widget.
    spawnGuarded(m_alive.token(), ask(this, m_alive.token()),
                 ErrorSink([this](const QString &message) { ledgraShowMessage(this, message); }));
}

// Brings all widgets in line with the draft, the controller's error and the context. It changes
// nothing in the draft, so it can be called repeatedly.
void InvoiceDeclaredAmountsFields::sync() {
    const InvoiceDraft &draft = m_controller->draft();
    const QString currency = draft.currencyCode();
    // Helper and unit depend on the currency alone, so they are set again only when it changes. A
    // currency without help text clears the old helper.
    if (currency != m_currency) {
        m_currency = currency;
        for (LedgraAmountField *field : {m_advance, m_remaining}) {
            field->setHelper(minorInputHelp(currency).value_or(QString()));
            field->setSuffix(minorInputUnit(currency));
        }
    }
    m_advance->syncValue(draft.installmentPaidMinor());
    m_remaining->syncValue(draft.installmentRemainingMinor());

    const std::optional<QString> error = m_controller->declaredAmountsError();
    const qint64 remaining = draft.installmentRemainingMinor();
    // A source total from the context takes precedence: with 12000 as source, a draft total of
    // 10000 is a reduction and 12000 is not. Without one, the controller decides.
    const bool reduction = m_context && m_context->sourceTotalMinor ? draft.totalMinor() < *m_context->sourceTotalMinor
                                                                    : m_controller->hasPriceReduction();
    // As long as no context has been received, price rights are refused.
    const bool priceRights = m_context && m_context->canChangePrice;

    m_total->setText(u"Total : "_s + formatCurrencyMinor(draft.totalMinor(), currency));
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    // The count is hidden while the amounts are in error, and for an invoice payable in a single
    // installment.
    const bool showCount = !error && draft.installmentCount() > 1;
    m_count->setText(QString::number(invoiceRemainingPaymentCount(draft)) + u" paiement(s) restant(s)"_s);
    m_count->setVisible(showCount);
    // The text is synced even while hidden, so the field shows the draft's reason as soon as it
    // reappears.
    m_reason->setVisible(priceRights && reduction);
    m_reason->syncText(draft.priceAdjustmentReason().value_or(QString()));

    // Handlers are set anew on each sync. With an error or nothing left to pay, an empty handler
    // replaces the earlier one, so a stale action cannot run.
    if (!error && remaining != 0) {
        m_fill->setOnPressed([this] { guarded([this] { m_controller->totalFillDeclaredAmounts(); }); });
    } else {
        m_fill->setOnPressed({});
    }
    // Same conditions as the fill button plus the price rights, since clearing the remainder
    // lowers the price.
    if (!error && remaining != 0 && priceRights) {
        m_clean->setOnPressed([this] { askCleanReason(); });
    } else {
        m_clean->setOnPressed({});
    }
    // Offered only for a draft made from a "tellura:" source that carries an advance; at 0 there
    // is nothing to reset.
    m_withoutAdvance->setVisible(draft.hasSourcePrefix(QLatin1String("tellura:")) && draft.installmentPaidMinor() > 0);
    // Unlike the two buttons above, this one does not depend on the remaining amount: a fully paid
    // draft can be reset too.
    if (!error) {
        m_withoutAdvance->setOnPressed([this] { guarded([this] { m_controller->prepareNewInvoiceWithoutAdvance(); }); });
    } else {
        m_withoutAdvance->setOnPressed({});
    }
}

} // namespace ledgra
