/*
 * Builds the read-only card of one delivery, along with the text helpers its panels share. The
 * constructor does all the work, from top to bottom: chips, courier, a table-driven row of
 * figures, then lines that appear only when there is something to check or report. The card has no
 * update method, so a changed delivery needs a new card.
 */
#include "features/pellik/presentation/delivery_invoice_status_card.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_flow_layout.h"
#include "core/widgets/ledgra_labels.h"
#include "features/pellik/domain/delivery_commercial_status.h"
#include "features/pellik/domain/delivery_invoice_state.h"
#include "features/pellik/presentation/delivery_invoice_money.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Pairs the text shown above an amount with the key used both to look the amount up in the row and
// to name the widgets.
struct Figure {
    const char16_t *label;
    const char16_t *key;
};

// The order here is the order on screen. A new entry adds a cell with no other change in this
// file, provided the row knows its key.
constexpr Figure kFigures[] = {
    {u"Vente confirmée", u"confirmed_sales_minor"},
    {u"Espèces déclarées", u"cash_declared_minor"},
    {u"Ventes sans déclaration d’espèces", u"uncollected_sales_minor"},
    {u"Dépôt confirmé", u"deposited_minor"},
    {u"Espèces à remettre", u"cash_to_deposit_minor"},
    {u"Pas encore vendu", u"unsold_minor"},
    {u"Annulé", u"cancelled_minor"},
    {u"Livraison à confirmer", u"sale_confirmation_pending_minor"},
};

// A chip that only shows: no click, no focus.
LedgraChip *shownChip(const QString &objectName, const QString &label, const QString &icon, QWidget *parent) {
    auto *chip = new LedgraChip(label, parent);
    chip->setObjectName(objectName);
    // An empty icon name means a chip with text only, as the hold and confirmation chips use it.
    if (!icon.isEmpty()) {
        chip->setIcon(ledgraIcon(icon));
    }
    chip->setCheckable(false);
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    return chip;
}

} // namespace

// Searches all levels below the root but not the root itself. A null root gives an empty string,
// so callers can pass a slot's child without checking it.
QString deliveryShownText(const QWidget *root) {
    QStringList texts;
    if (root) {
        for (const QLabel *label : root->findChildren<QLabel *>()) {
            if (!label->text().isEmpty()) {
                texts.append(label->text());
            }
        }
    }
    return texts.join(u'\n');
}

// The match is exact and case-sensitive. An unlisted code falls back to a neutral label asking for
// a check, so a raw code never reaches the screen.
QString deliveryStatusLabel(const QString &status) {
    static const QHash<QString, QString> labels{
        {u"planned"_s, u"À préparer"_s},
        {u"assigned"_s, u"Affectée"_s},
        {u"ready_for_pickup"_s, u"À prendre"_s},
        {u"in_transit"_s, u"En livraison"_s},
        {u"partially_delivered"_s, u"Livraison partielle"_s},
        {u"delivered"_s, u"Livraison déclarée"_s},
        {u"failed"_s, u"Livraison impossible"_s},
        {u"cancelled"_s, u"Annulée"_s},
        {u"returned"_s, u"Retournée"_s},
    };
    return labels.value(status, u"État à vérifier"_s);
}

DeliveryInvoiceStatusCard::DeliveryInvoiceStatusCard(const DeliveryInvoiceRow &row, const QString &currency,
                                                     QWidget *parent)
    : LedgraCard({}, parent) {
    setObjectName(u"deliveryStatusCard-"_s + row.id());
    auto *chips = new QWidget(this);
    auto *chipRow = new LedgraFlowLayout(chips, 8);
    // Adding a chip and recording its label happen together, which keeps chipLabels in step with
    // what is drawn.
    const auto addChip = [&](const QString &key, const QString &label, const QString &icon) {
        chipRow->addWidget(shownChip(u"deliveryChip-"_s + key, label, icon, chips));
        m_chips.append(label);
    };
    // The commercial status comes first but may be absent; the delivery status chip below is
    // always present.
    if (const std::optional<QString> commercial = deliveryCommercialStatus(row)) {
        addChip(u"commercial"_s, *commercial, u"local_offer"_s);
    }
    addChip(u"status"_s, deliveryStatusLabel(row.status()), u"local_shipping"_s);
    // Hold and pending confirmation are separate from the status, so both chips can follow "En
    // livraison", for example.
    if (row.onHold()) {
        addChip(u"hold"_s, u"Suspendue"_s, {});
    }
    if (row.confirmationPending()) {
        addChip(u"confirmation"_s, u"Validation indépendante attendue"_s, {});
    }
    body()->addWidget(chips);

    // The fallback covers a missing courier only; a label that is present but empty would be shown
    // as it is.
    body()->addWidget(ledgraPlainLabel(row.courierLabel().value_or(u"Aucun livreur affecté"_s), this,
                                       {.objectName = u"deliveryCourier"_s,
                                        .font = LedgraTypography::font(LedgraTextRole::titleMedium)}));

    auto *figures = new QWidget(this);
    auto *figureRow = new LedgraFlowLayout(figures, 16);
    // Every figure is drawn, zero included, so cards of one invoice have the same cells and can be
    // compared.
    for (const Figure &figure : kFigures) {
        const QString key = QString::fromUtf16(figure.key);
        auto *cell = new QWidget(figures);
        cell->setObjectName(u"deliveryFigure-"_s + key);
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(ledgraPlainLabel(QString::fromUtf16(figure.label), cell,
                                           {.font = LedgraTypography::font(LedgraTextRole::labelSmall),
                                            .role = LedgraRole::note, .wrap = false}));
        column->addWidget(ledgraPlainLabel(formatDeliveryInvoiceMoney(row.amount(key), currency), cell,
                                           {.objectName = u"deliveryAmount-"_s + key,
                                            .font = LedgraTypography::font(LedgraTextRole::titleSmall),
                                            .role = LedgraRole::current, .wrap = false}));
        figureRow->addWidget(cell);
    }
    body()->addWidget(figures);

    // Shown for amounts above zero only; zero adds no line.
    if (row.receivedUnallocated().isPositive()) {
        body()->addWidget(ledgraPlainLabel(u"Espèces reçues non affectées : "_s +
                                               formatDeliveryInvoiceMoney(row.receivedUnallocated(), currency) +
                                               u" · rapprochement à vérifier."_s,
                                           this, {.objectName = u"deliveryUnallocated"_s}));
    }
    // This is a quantity of goods in thousandths of a unit, not money, so it is written as plain
    // text without the currency formatter.
    if (row.returnDue().isPositive()) {
        body()->addWidget(ledgraPlainLabel(u"Retour physique à confirmer : "_s + row.returnDue().text() +
                                               u" milli-unités. Une annulation ne confirme pas le retour."_s,
                                           this, {.objectName = u"deliveryReturnDue"_s}));
    }
    // The time is written in the system time zone, the formatter's default; a delivery without
    // events gets no line.
    if (row.lastEventAt()) {
        body()->addWidget(ledgraPlainLabel(u"Dernier événement : "_s + formatDeliveryInvoiceTime(*row.lastEventAt()),
                                           this, {.objectName = u"deliveryLastEvent"_s,
                                                  .font = LedgraTypography::font(LedgraTextRole::bodySmall),
                                                  .role = LedgraRole::note}));
    }
}

} // namespace ledgra
