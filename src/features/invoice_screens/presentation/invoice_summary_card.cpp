/*
 * Shows the totals of a draft and lets the user set its discount, by typing an amount or with
 * percentage shortcuts. Every discount goes through setDiscount() to the draft controller, and
 * sync() then reads the figures back from the draft, so no amount is stored in the card. sync()
 * also applies the right to change prices and hides the rows that have nothing to say. It must be
 * called after changes made to the draft elsewhere.
 */
#include "features/invoice_screens/presentation/invoice_summary_card.h"

#include "core/async/guarded_boundary.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_amount_field.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoice_screens/application/invoice_summary_figures.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <chrono>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// A draft without a target has no shop to take a currency from, so its amounts are shown in XAF.
QString currencyOf(const InvoiceDraft &draft) {
    return draft.target() ? draft.target()->currencyCode() : u"XAF"_s;
}

QString issueLabelOf(const InvoiceDraft &draft) {
    // Both conditions are needed: a training draft without such a source reference keeps the
    // ordinary label. The prefix is matched with its case.
    const bool tellura = draft.templateType() == InvoiceTemplateType::training && draft.sourceReference() &&
                         draft.sourceReference()->startsWith("tellura:"_L1);
    return tellura ? u"Émettre et publier dans Tellura"_s : u"Émettre la facture Ledgra"_s;
}

} // namespace

InvoiceSummaryCard::InvoiceSummaryCard(InvoiceDraftController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(u"invoiceSummaryCard"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new LedgraCard({}, this);
    outer->addWidget(card);
    QVBoxLayout *body = card->body();

    auto *head = new QHBoxLayout();
    QFont title = font();
    title.setPixelSize(18);
    title.setWeight(QFont::ExtraBold);
    head->addWidget(ledgraPlainLabel(u"Remise"_s, card, {.font = title}), 1);
    const QString currency = currencyOf(m_controller->draft());
    m_discount = new LedgraAmountField(
        {.objectName = u"invoice-discount"_s, .label = u"Montant (%1)"_s.arg(minorInputUnit(currency))},
        MaximumIntegerInputFormatter::kExactLimit, card);
    m_discount->setFixedWidth(190);
    // An emptied field has no value and means a discount of 0. Passing true marks the amount as
    // typed, so setDiscount() does not rewrite the text under the user's cursor.
    connect(m_discount, &LedgraAmountField::valueEdited, this,
            [this](std::optional<qint64> value) { setDiscount(value.value_or(0), true); });
    head->addWidget(m_discount);
    body->addLayout(head);

    auto *shortcuts = new LedgraActionBar(card, 8);
    m_shortcuts = shortcuts;
    shortcuts->setObjectName(u"invoiceDiscountShortcuts"_s);
    shortcuts->addWidget(ledgraPlainLabel(u"Remise rapide"_s, shortcuts, {.role = LedgraRole::note, .wrap = false}));
    const QColor ink = palette().color(QPalette::ButtonText);
    for (const int percent : {5, 10, 25, 50}) {
        auto *button = new LedgraActionButton(ledgraIcon(u"percent"_s, ink), u"%1 %"_s.arg(percent),
                                              LedgraActionStyle::text);
        button->setObjectName(u"discount-"_s + QString::number(percent));
        // The subtotal is read when the button is pressed, so the percentage applies to the lines
        // as they are then. The result is stored as an amount and does not follow later changes to
        // the lines.
        button->setOnPressed([this, percent] {
            setDiscount(invoice_summary::shortcutDiscount(m_controller->draft().subtotalMinor(), percent), false);
        });
        shortcuts->addWidget(button);
    }
    auto *clear = new LedgraActionButton(ledgraIcon(u"delete_outline"_s, ink), u"Supprimer la remise"_s,
                                         LedgraActionStyle::text);
    clear->setObjectName(u"discount-clear"_s);
    clear->setOnPressed([this] { setDiscount(0, false); });
    shortcuts->addWidget(clear);
    body->addWidget(shortcuts);

    body->addSpacing(8);
    auto *divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette muted = divider->palette();
    muted.setColor(QPalette::WindowText, palette().color(QPalette::Mid));
    divider->setPalette(muted);
    body->addWidget(divider);
    body->addSpacing(8);

    // row() appends to the card's body, so the order of these calls is the order on screen.
    m_subtotal = row(u"summary-subtotal"_s, u"Sous-total"_s, false);
    m_shipping = row(u"summary-shipping"_s, u"Livraison"_s, false);
    // The whole line is kept as well as its value, so that sync() can hide the name and the amount
    // together.
    m_shippingRow = m_shipping->parentWidget();
    m_applied = row(u"summary-discount"_s, u"Remise appliquée"_s, false);
    m_rate = row(u"summary-rate"_s, u"Rabais personnalisé"_s, false);
    m_total = row(u"summary-total"_s, u"Total à payer"_s, true);
    m_dollars = row(u"summary-dollars"_s, u"Total du PDF en dollars"_s, true);
    m_dollarsRow = m_dollars->parentWidget();

    m_check = new LedgraActionButton(ledgraIcon(u"save"_s, palette().color(QPalette::HighlightedText)),
                                     u"Vérifier la facture"_s, LedgraActionStyle::filled, card);
    m_check->setObjectName(u"save-local-draft"_s);
    // The figures are computed here; nothing is saved.
    m_check->setOnPressed([this] {
        ledgraShowMessage(this,
                          u"Calculs vérifiés dans cet écran. La préparation reste locale et n’est pas enregistrée en "
                          u"base. Utilisez « %1 » pour créer la facture."_s.arg(issueLabelOf(m_controller->draft())),
                          std::chrono::seconds(4));
    });
    body->addWidget(m_check);
    // Needs all the labels created above, as it writes to each of them.
    sync();
}

QLabel *InvoiceSummaryCard::row(const QString &objectName, const QString &label, bool emphasised) {
    // Looks the card up among the children, so row() can be called only once the constructor has
    // created it.
    auto *card = findChild<LedgraCard *>();
    auto *line = new QWidget(card);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 2, 0, 2);
    QFont text = font();
    text.setPixelSize(emphasised ? 18 : 14);
    text.setWeight(emphasised ? QFont::ExtraBold : QFont::DemiBold);
    // Ordinary rows get no role and keep the label's default look.
    const std::optional<LedgraRole> role =
        emphasised ? std::optional<LedgraRole>(LedgraRole::current) : std::nullopt;
    QLabel *name = ledgraPlainLabel(label, line, {.font = text, .wrap = false});
    QLabel *value = ledgraPlainLabel({}, line, {.objectName = objectName, .font = text, .alignment = Qt::AlignRight,
                                                .wrap = false});
    if (role) {
        ledgraSetRole(name, *role);
        ledgraSetRole(value, *role);
    }
    layout->addWidget(name, 1);
    layout->addWidget(value);
    card->body()->addWidget(line);
    // Only the value label is returned; sync() fills it in, and the name never changes.
    return value;
}

void InvoiceSummaryCard::setCanChangePrice(bool canChangePrice) {
    if (canChangePrice == m_canChangePrice) {
        return;
    }
    m_canChangePrice = canChangePrice;
    // sync() is what enables or disables the discount field and the shortcuts.
    sync();
}

void InvoiceSummaryCard::setDiscount(qint64 amount, bool typed) {
    // A refused amount leaves the draft's discount as it was and puts the reason on the field; the
    // earlier message is cleared only after an amount has been accepted.
    const bool applied = runGuarded([this, amount] { m_controller->updateDiscountMinor(amount); },
                                    [this](const QString &message) { m_discount->setError(message); });
    if (applied) {
        m_discount->setError({});
        // A shortcut replaces the text even while the field has the focus.
        if (!typed) {
            // Read back from the draft, so the field shows what was stored and not what was asked
            // for. Zero is shown as an empty field.
            const qint64 discount = m_controller->draft().discountMinor();
            m_discount->setText(discount == 0 ? QString() : QString::number(discount));
        }
    }
    sync();
}

void InvoiceSummaryCard::sync() {
    const InvoiceDraft &draft = m_controller->draft();
    const QString currency = currencyOf(draft);
    // The unit in the label depends on the currency, which changes when the draft moves to another
    // shop.
    m_discount->setLabel(u"Montant (%1)"_s.arg(minorInputUnit(currency)));
    // A value set elsewhere replaces the text; one the user typed stays.
    if (m_discount->value().value_or(0) != draft.discountMinor()) {
        m_discount->syncValue(draft.discountMinor() == 0 ? std::nullopt : std::optional<qint64>(draft.discountMinor()));
    }
    m_discount->setEnabled(m_canChangePrice);
    m_shortcuts->setEnabled(m_canChangePrice);

    m_subtotal->setText(formatCurrencyMinor(draft.subtotalMinor(), currency));
    // A draft without shipping costs has no shipping line; the text is still set, ready for when
    // the line shows.
    m_shippingRow->setVisible(draft.shippingMinor() > 0);
    m_shipping->setText(formatCurrencyMinor(draft.shippingMinor(), currency));
    // This line and the rate below use the effective discount, while the field above follows
    // discountMinor(). Keep the two apart when changing either.
    m_applied->setText(u"- "_s + formatCurrencyMinor(draft.effectiveDiscountMinor(), currency));
    m_rate->setText(invoice_summary::discountRate(draft.effectiveDiscountMinor(), draft.subtotalMinor()));
    m_total->setText(formatCurrencyMinor(draft.totalMinor(), currency));
    const InvoicePaymentTerms &terms = draft.paymentTerms();
    // The dollar line depends only on the display currency of the payment terms, not on whether a
    // rate is known.
    m_dollarsRow->setVisible(terms.displayCurrency() == u"USD"_s);
    const std::optional<qint64> cents = invoice_summary::usCents(draft.totalMinor(), terms.xafPerUsd());
    // When no dollar amount can be worked out, a dash is shown, so that it is not taken for a
    // total of zero.
    m_dollars->setText(cents ? formatCurrencyMinor(*cents, u"USD"_s) : u"—"_s);
}

} // namespace ledgra
