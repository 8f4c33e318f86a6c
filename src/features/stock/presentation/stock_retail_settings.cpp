/*
 * Shows one card whose texts and buttons are all worked out again by refresh() from the
 * controller's context and selection. The controller and its tracking object both signal changes
 * to refresh(), and setBusy() adds the page's own busy state. A press leads either to a callback
 * from the given actions or to useSelectedLocation(), a coroutine that saves the sales location
 * through the controller. An alive token guards that coroutine, because the widget may be
 * destroyed while the save is pending.
 */
#include "features/stock/presentation/stock_retail_settings.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/domain/stock_retail_dates.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

StockRetailSettings::StockRetailSettings(StockRetailController &controller, Actions actions, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_actions(std::move(actions)) {
    setObjectName(u"stock-retail-settings"_s);
    // The fallback lets useSelectedLocation() dereference the source without a check of its own.
    if (!m_actions.random) {
        m_actions.random = std::make_shared<SystemSecureRandom>();
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_card = new LedgraCard(u"Emplacement des ventes"_s, this);
    m_card->setObjectName(u"stock-settings-card"_s);
    column->addWidget(m_card);
    m_card->body()->addWidget(ledgraPlainLabel(u"Choisir l’emplacement qui fournit les produits facturés."_s, m_card,
                                               {.objectName = u"stock-settings-subtitle"_s,
                                                .foreground = QPalette::PlaceholderText}));
    m_status = ledgraPlainLabel({}, m_card, {.objectName = u"stock-settings-status"_s});
    m_card->body()->addWidget(m_status);

    m_bar = new LedgraActionBar(m_card, 8);
    m_bar->setObjectName(u"stock-settings-actions"_s);
    m_choose = new LedgraActionButton(ledgraIcon(u"point_of_sale"_s), u"Choisir boutique et emplacement"_s,
                                      LedgraActionStyle::outlined, m_bar);
    m_choose->setObjectName(u"stock-settings-choose"_s);
    m_use = new LedgraActionButton(ledgraIcon(u"point_of_sale"_s), u"Utiliser pour les ventes"_s,
                                   LedgraActionStyle::outlined, m_bar);
    m_use->setObjectName(u"stock-settings-use-for-sales"_s);
    m_products = new LedgraActionButton(ledgraIcon(u"inventory"_s), u"Produits suivis (0)"_s,
                                        LedgraActionStyle::outlined, m_bar);
    m_products->setObjectName(u"stock-settings-products"_s);
    m_bar->addWidget(m_choose);
    m_bar->addWidget(m_use);
    m_bar->addWidget(m_products);
    m_card->body()->addWidget(m_bar);

    m_selectHint = ledgraPlainLabel(
        u"Sélectionnez un emplacement physique dans les filtres ci-dessus pour le définir pour les ventes."_s, m_card,
        {.objectName = u"stock-settings-select-hint"_s, .foreground = QPalette::PlaceholderText});
    m_card->body()->addWidget(m_selectHint);
    m_missingCodes = ledgraPlainLabel({}, m_card, {.objectName = u"stock-settings-missing-codes"_s});
    m_card->body()->addWidget(m_missingCodes);
    QFont small = LedgraTypography::font(LedgraTextRole::bodySmall);
    small.setPixelSize(12);
    m_card->body()->addWidget(
        ledgraPlainLabel(u"Activer le suivi conserve les noms et les prix et ne crée aucune quantité."_s, m_card,
                         {.objectName = u"stock-settings-footnote"_s,
                          .font = small,
                          .foreground = QPalette::PlaceholderText}));
    // This comes last because it ends in refresh(), which writes to the labels and buttons made
    // above. Here m_controller already holds the same controller, so the disconnects simply find
    // nothing to remove.
    setController(controller);
}

StockRetailSettings::~StockRetailSettings() = default;

// Moves both subscriptions to the new controller. The old ones are cut first, so a replaced
// controller that still lives no longer triggers a refresh, and passing the same controller twice
// does not connect it twice. If the old controller has been destroyed, the QPointer is null and Qt
// has already dropped its connections.
void StockRetailSettings::setController(StockRetailController &controller) {
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
        // The tracking object sends its own signal, so disconnecting the controller alone would
        // leave this connection in place.
        disconnect(&m_controller->tracking(), nullptr, this, nullptr);
    }
    m_controller = &controller;
    connect(&controller, &StockRetailController::changed, this, &StockRetailSettings::refresh);
    connect(&controller.tracking(), &StockProductTrackingActions::changed, this, &StockRetailSettings::refresh);
    refresh();
}

// The flag is kept apart from the controller's loading and writing states; settingsBusy() combines
// them, so clearing it here does not free the buttons while a write still runs.
void StockRetailSettings::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

bool StockRetailSettings::canUseForSales(const StockRetailContext &context,
                                         const std::optional<StockPageSelection> &selection) {
    if (!selection || !selection->locationId) {
        return false;
    }
    const QString &id = *selection->locationId;
    // The id is looked up in the context's locations, so a selection that is no longer listed
    // gives false. For example, with physical locations A and B and A saved for sales, selecting B
    // gives true, selecting A gives false, and selecting a virtual location gives false.
    const bool physical = std::any_of(context.locations.begin(), context.locations.end(), [&](const StockLocation &l) {
        return l.id().value() == id && l.kind() != StockLocationKind::virtualLocation;
    });
    return physical && context.salesPolicy.locationId != id;
}

// A missing controller counts as busy. That test stands before the calls on the controller, so
// short-circuiting keeps a null pointer from being used.
bool StockRetailSettings::settingsBusy() const {
    return m_busy || !m_controller || m_controller->loading() || m_controller->writing() ||
           m_controller->tracking().running();
}

// Busy is tested again at the time of the press, since the state may have changed after refresh()
// installed the handler. With all shops shown, the page's action is called; with one shop, the
// products dialog opens over this widget. An action that was not supplied makes the press do
// nothing.
void StockRetailSettings::openProducts() {
    if (!m_controller || settingsBusy()) {
        return;
    }
    if (m_controller->allStores()) {
        if (m_actions.openProducts) {
            m_actions.openProducts();
        }
    } else if (m_actions.productsDialog) {
        m_actions.productsDialog(this);
    }
}

// Saves the selected location as the one for sales. The controller pointer and the location id are
// copied into the coroutine before it first suspends, so a later change of selection or controller
// does not alter what this run saves.
QCoro::Task<void> StockRetailSettings::useSelectedLocation() {
    const QPointer<StockRetailController> controller = m_controller;
    if (!controller || !controller->selection() || !controller->selection()->locationId) {
        co_return;
    }
    const ResumeToken alive = m_alive.token();
    const QString locationId = *controller->selection()->locationId;
    std::exception_ptr failure;
    try {
        // A new operation id is drawn for each run of this coroutine.
        QCoro::Task<void> saving = controller->saveSalesLocation(locationId, StockRetailDates::newId(*m_actions.random));
        co_await resumeIn(alive, std::move(saving));
    } catch (const ResumeAbandoned &) {
        // ResumeAbandoned must be caught ahead of the catch-all and passed on. Otherwise it would
        // be stored as a failure and the code below would use this widget to show a message.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The controller keeps the failure as its error too; the page shows that one in place.
        ledgraShowMessage(this, StockRetailErrors::message(failure));
    }
}

void StockRetailSettings::refresh() {
    const StockRetailController *controller = m_controller.data();
    const bool hasContext = controller && controller->context();
    m_card->setVisible(hasContext);
    // Without a context the card is hidden and the rest is skipped, because every value below is
    // read from the context. The old texts stay in the hidden widgets until the next refresh with
    // a context.
    if (!hasContext) {
        return;
    }
    const StockRetailContext &context = *controller->context();
    const bool allStores = controller->allStores();
    const bool busy = settingsBusy();
    const bool grants = context.salesPolicy.canManage;

    m_status->setText(allStores ? u"Choisissez une boutique pour consulter ou gérer son emplacement des ventes."_s
                                : u"Enregistré : "_s +
                                      context.salesPolicy.locationName.value_or(u"Aucun emplacement sélectionné"_s));

    m_choose->setVisible(allStores);
    // While busy, an empty function replaces the handler, so a press has nothing to run. The other
    // two buttons follow the same pattern.
    m_choose->setOnPressed(busy ? std::function<void()>() : [this] {
        if (m_actions.chooseSalesLocation) {
            m_actions.chooseSalesLocation();
        }
    });

    // Visibility depends only on the view and the right to manage, while the handler needs more.
    // With one shop shown and the right granted, the button stays visible but has no handler while
    // a write runs, or when the selected location is already the one for sales.
    m_use->setVisible(!allStores && grants);
    const bool usable = !busy && controller->canManage() && canUseForSales(context, controller->selection());
    m_use->setOnPressed(usable ? std::function<void()>([this] {
        // The task is started under the alive token, and a message handed to the callback is shown
        // over this widget. Failures of the save itself are already shown inside
        // useSelectedLocation().
        spawnGuarded(m_alive.token(), useSelectedLocation(),
                     [this](const QString &message) { ledgraShowMessage(this, message); });
    })
                               : std::function<void()>());

    // Counted from the context at every refresh: with five products of which three have trackStock
    // set, the label reads "Produits suivis (3)".
    const qsizetype tracked = std::count_if(context.products.begin(), context.products.end(),
                                            [](const StockRetailProduct &p) { return p.trackStock; });
    m_products->setLabel(u"Produits suivis ("_s + QString::number(tracked) + u")"_s);
    m_products->setOnPressed(busy ? std::function<void()>() : [this] { openProducts(); });

    // A missing selection and a selection without a location are treated alike. The hint then
    // appears only with one shop shown and the right to manage, the same two conditions that make
    // the use button visible.
    const bool noLocation = !controller->selection() || !controller->selection()->locationId;
    m_selectHint->setVisible(!allStores && noLocation && grants);

    const qsizetype withoutCode = std::count_if(context.products.begin(), context.products.end(),
                                                [](const StockRetailProduct &p) { return !p.hasCode(); });
    m_missingCodes->setText(
        QString::number(withoutCode) +
        u" produit(s) sans code : renseignez leur référence dans Produits avant de suivre leur stock."_s);
    // The text is set even for a count of zero, but the label is visible only from one product
    // without code upwards.
    m_missingCodes->setVisible(withoutCode > 0);
}

} // namespace ledgra
