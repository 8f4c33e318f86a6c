/*
 * Lets the user fill in the city and street line of a shop order's customer before a draft is made
 * from it. The dialog keeps the customer it was given and builds the completed one separately, so
 * closing it has three outcomes: use() yields the customer with new addresses, later() yields it
 * unchanged, and a dismissal yields none. Both accepting paths must set m_completed before they
 * call accept(), because askShopInvoiceAddress() copies it while the accepted signal is being
 * delivered.
 */
#include "features/imports/presentation/shop_invoice_address_dialog.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/imports/application/shop_draft_address_update.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// An absent key or a value that is not a string gives an empty field. The type test has to come
// before get(), which throws on a mismatched type.
QString textAt(const Json &address, const char *key) {
    const auto found = address.find(key);
    return found != address.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                        : QString();
}

} // namespace

ShopInvoiceAddressDialog::ShopInvoiceAddressDialog(Json customer, QWidget *anchor)
    : LedgraDialog(u"Vérifier l’adresse de livraison"_s, anchor, kContentWidth), m_customer(std::move(customer)) {
    setObjectName(u"shopInvoiceAddressDialog"_s);
    body()->addWidget(ledgraPlainLabel(u"Vérifiez l’adresse utilisée sur la facture et par le livreur. Cette saisie "
                                       u"ne modifie pas la commande fournisseur."_s,
                                       this));
    const Json address = shopDraftDeliveryAddress(m_customer);
    m_city = new LedgraFieldRow({.objectName = u"shop-address-city"_s, .label = u"Ville"_s, .maxLength = kMaximumLength},
                                this);
    m_city->setText(textAt(address, "city"));
    body()->addWidget(m_city);
    m_address = new LedgraFieldRow(
        {.objectName = u"shop-address-line"_s, .label = u"Adresse / quartier"_s, .maxLength = kMaximumLength}, this);
    m_address->setText(textAt(address, "line1"));
    body()->addWidget(m_address);
    // Submitting the second field does the same as the filled button, so the blank check has to
    // sit in use() rather than in the button's enabled state.
    connect(m_address, &LedgraFieldRow::submitted, this, [this] { use(); });

    m_cancel = new LedgraActionButton(ledgraIcon(u"close"_s), u"Annuler"_s, LedgraActionStyle::text, this);
    m_cancel->setObjectName(u"shop-address-cancel"_s);
    m_cancel->setOnPressed([this] { reject(); });
    actions()->addWidget(m_cancel);
    m_later = new LedgraActionButton(ledgraIcon(u"schedule"_s), u"Compléter plus tard · brouillon"_s,
                                     LedgraActionStyle::outlined, this);
    m_later->setObjectName(u"shop-address-later"_s);
    m_later->setOnPressed([this] { later(); });
    actions()->addWidget(m_later);
    m_use = new LedgraActionButton(ledgraIcon(u"check"_s), u"Utiliser dans le brouillon"_s, LedgraActionStyle::filled,
                                   this);
    m_use->setObjectName(u"shop-address-use"_s);
    m_use->setOnPressed([this] { use(); });
    actions()->addWidget(m_use);
}

void ShopInvoiceAddressDialog::use() {
    const QString city = m_city->text().trimmed();
    const QString line = m_address->text().trimmed();
    // Both values are trimmed first, so a city of two spaces counts as blank: the dialog stays
    // open and m_completed stays unset.
    if (city.isEmpty() || line.isEmpty()) {
        return;
    }
    const Json address = updateShopDraftAddress(shopDraftDeliveryAddress(m_customer), city, line);
    // Working on a copy keeps the customer's other keys. A customer that is not an object is
    // replaced by an empty one, since string keys cannot be set on an array or a string.
    Json completed = m_customer.is_object() ? m_customer : Json::object();
    completed["billing_address"] = address;
    completed["delivery_address"] = address;
    m_completed = std::move(completed);
    accept();
}

void ShopInvoiceAddressDialog::later() {
    // The address may still be incomplete here, yet the caller receives a value and carries on,
    // whereas reject() gives it none.
    m_completed = m_customer;
    accept();
}

void ShopInvoiceAddressDialog::resizeEvent(QResizeEvent *event) {
    LedgraDialog::resizeEvent(event);
    // At 440 px the three labelled actions go one under the other rather
    // than down to their icons.
    int needed = 2 * actions()->spacing() + 2 * kPadding;
    for (const LedgraActionButton *button : {m_cancel, m_later, m_use}) {
        needed += button->sizeHint().width();
    }
    // With button widths of 100, 190 and 170, a spacing of 8 and a padding of 20, needed is 460 +
    // 16 + 40 = 516, which exceeds 440, so the actions stack. BottomToTop puts the last one added,
    // m_use, at the top.
    const QBoxLayout::Direction direction = needed > width() ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight;
    if (actions()->direction() != direction) {
        actions()->setDirection(direction);
    }
}

QCoro::Task<std::optional<Json>> askShopInvoiceAddress(QWidget *context, Json customer) {
    QPointer<ShopInvoiceAddressDialog> dialog = new ShopInvoiceAddressDialog(std::move(customer), context);
    // Read before the dialog goes: ask() deletes it on the next turn.
    std::optional<Json> completed;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&completed, dialog] { completed = dialog->completedCustomer(); });
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    // An empty result also compares unequal to Accepted, so a dialog that ended without an answer
    // returns none as well.
    if (result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return completed;
}

} // namespace ledgra
