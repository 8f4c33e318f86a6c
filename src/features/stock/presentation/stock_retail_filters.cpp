/*
 * Builds the row of stock filters and actions from a snapshot of the controller, and turns presses
 * into work for the controller. The constructor reads selection, context, rights and busy state
 * once, so a later change shows when the row is built again. Controls that wait are disabled or
 * left without a handler. Coroutines made here go to the page's run callback, which owns them from
 * then on; because the row may be replaced meanwhile, handlers and the period question hold the
 * controller through a QPointer.
 */
#include "features/stock/presentation/stock_retail_filters.h"

#include "core/persistence/ledgra_read_cache.h"
#include "core/platform/ledgra_pickers.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/domain/stock_retail_dates.h"
#include "features/stock/presentation/stock_action_store_picker.h"
#include "features/stock/presentation/stock_pickers.h"
#include "features/stock/presentation/stock_retail_store_selector.h"
#include "features/stock/presentation/stock_store_actions.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Used when no context is loaded to give the shop's own zone; here that concerns the date of the
// stock reference.
const QString kDefaultZone = u"Africa/Douala"_s;
const QString kTooLong = u"Choisissez une période de 365 jours maximum."_s;

// A glyph from the icon font says nothing to a screen reader, so the tooltip text doubles as the
// accessible name.
QLabel *marker(const QString &icon, int size, const QString &tooltip, const QString &name, QWidget *parent) {
    auto *label = new QLabel(ledgraIconGlyph(icon), parent);
    label->setObjectName(name);
    label->setFont(ledgraIconFont(size));
    label->setToolTip(tooltip);
    label->setAccessibleName(tooltip);
    return label;
}

// Asks for a date range, then applies it to the controller. The parameters are taken by value so
// that they live in the coroutine through the wait. The two QPointers turn null if their objects
// die meanwhile; the pickers and clock are plain pointers, and the clock is read before the first
// wait.
QCoro::Task<void> askPeriod(QPointer<QWidget> anchor, QPointer<StockRetailController> controller,
                            LedgraPickers *pickers, LedgraClock *clock) {
    if (!controller || !controller->context()) {
        co_return;
    }
    const QString zone = controller->context()->capabilities.timezone;
    // Today is taken in the shop's zone, not the computer's: near midnight the two can differ by a
    // day, and this date is the last one offered.
    const QDate today = StockRetailDates::local(clock->now(), zone).date();
    std::optional<LedgraDateRange> initial;
    // A range needs both ends; with one missing, the picker opens without an initial range.
    if (controller->from() && controller->to()) {
        initial = LedgraDateRange{*controller->from(), *controller->to()};
    }
    QCoro::Task<std::optional<LedgraDateRange>> asking = StockPickers::period(
        *pickers, anchor, StockPickers::Period{.first = QDate(2000, 1, 1),
                                               .last = today,
                                               .initial = initial,
                                               .help = u"Période du stock (365 jours maximum)"_s});
    const std::optional<LedgraDateRange> range = co_await std::move(asking);
    // The controller is tested again because it may have been destroyed while the picker was open.
    // No range means nothing was chosen, and the current period stays.
    if (!range || !controller) {
        co_return;
    }
    // Calendar days from start to end: 364 of them make a period of 365 days.
    if (range->first.daysTo(range->last) <= 364) {
        // From 1 January to 31 December 2023, daysTo gives 364 and the period is accepted; ending
        // on 1 January 2024 gives 365 and leads to the message instead.
        QCoro::Task<void> selecting = controller->selectPeriod(range->first, range->last);
        co_await std::move(selecting);
    } else if (anchor) {
        // The period stays unchanged here. The message needs a living widget to open on, so it is
        // dropped if the anchor has gone.
        ledgraShowMessage(anchor, kTooLong, std::chrono::seconds(4));
    }
}

} // namespace

namespace {

// A field of a fixed width in the row: the bar places children by their hint.
class FixedWidthSlot final : public QWidget {
public:
    FixedWidthSlot(QWidget *child, int width, QWidget *parent) : QWidget(parent), m_width(width) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
        setFixedWidth(width);
    }
    // The width comes from the constant and the height from the child's layout. The minimum hint
    // repeats this size, so a layout that honours hints does not squeeze the field below its
    // width.
    QSize sizeHint() const override { return {m_width, layout()->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int m_width;
};

} // namespace

// One reason is enough to hold the row: an action open on the page, or work of the controller's
// own. The constructor asks once and uses the answer for its controls.
bool stockRetailRowBusy(StockRetailController &controller, bool actionOpen) {
    return actionOpen || controller.loading() || controller.writing() || controller.tracking().running();
}

StockRetailFilters::StockRetailFilters(StockRetailController &controller, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_inputs(std::move(inputs)) {
    setObjectName(u"stockRetailFilters"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const std::optional<StockPageSelection> &selection = controller.selection();
    // Without a selection the row stays empty, and the accessors for the bar and its controls
    // return null.
    if (!selection) {
        return;
    }
    const bool busy = stockRetailRowBusy(controller, m_inputs.busy);
    const std::optional<StockRetailContext> &context = controller.context();
    const bool allStores = controller.allStores();

    m_bar = new LedgraActionBar(this, 8);
    m_bar->setObjectName(u"stock-compact-toolbar"_s);
    column->addWidget(m_bar);

    m_shop = new StockRetailStoreSelector(controller, !busy, m_inputs.images, m_inputs.run, m_bar);
    m_bar->addWidget(m_shop);

    // A location belongs to one shop, so the field does not exist in the view of all shops and
    // locationField() is null there.
    if (!allStores) {
        m_location = new LedgraSelectField({.objectName = u"stockLocationField"_s, .label = u"Emplacement physique"_s},
                                           m_bar);
        // Names the selection this field was built for, as workspace, shop and location. With
        // workspace w1, shop s1 and no location, it is "w1:s1:".
        m_location->setProperty("key", QStringList{selection->workspaceId, selection->storeId,
                                                   selection->locationId.value_or(QString())}
                                           .join(u':'));
        // Long location names are cut rather than widening the field.
        m_location->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_location->comboBox()->setMinimumContentsLength(8);
        m_location->comboBox()->setMinimumWidth(0);
        m_location->comboBox()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The first entry carries an empty value for the whole shop; the handler below turns it
        // back into no location.
        QList<LedgraSelectField::Entry> entries{{QString(), u"Toute la boutique"_s}};
        bool known = false;
        if (context) {
            for (const StockLocation &location : context->locations) {
                entries.append({location.id().value(), location.name()});
                // Remembers whether the selected location is among the entries. If it is not, or
                // no context is loaded, the field falls back to the whole-shop entry while the
                // controller's selection stays as it was.
                known = known || (selection->locationId && location.id().value() == *selection->locationId);
            }
        }
        m_location->setEntries(entries);
        m_location->setCurrentValue(known ? *selection->locationId : QString());
        m_location->setEnabled(!busy);
        QPointer<StockRetailController> target(&controller);
        Run run = m_inputs.run;
        // Connected after the entries and the current value are set, so filling the field cannot
        // start a selection by itself.
        connect(m_location, &LedgraSelectField::chosen, this, [target, run](const QString &value) {
            if (target && run) {
                run(target->selectLocation(value.isEmpty() ? std::nullopt : std::optional<QString>(value)));
            }
        });
        m_bar->addWidget(new FixedWidthSlot(m_location, kLocationWidth, m_bar));
    }

    if (m_inputs.productFilter) {
        // The factory may return null, and then nothing is added. It receives the page's own busy
        // flag, not the combined one computed above.
        if (QWidget *filter = m_inputs.productFilter(controller, m_inputs.busy, m_bar)) {
            m_bar->addWidget(filter);
        }
    }

    if (const std::optional<StockInventoryReference> &reference = controller.reference()) {
        const QString zone = context ? context->capabilities.timezone : kDefaultZone;
        m_bar->addWidget(marker(u"history"_s, 20,
                                u"Base : "_s + StockRetailDates::timestamp(reference->effectiveAt, zone),
                                u"stockReferenceMarker"_s, m_bar));
    }

    const QString periodLabel = controller.from() && controller.to()
                                    ? StockRetailDates::day(*controller.from()) + u" → "_s +
                                          StockRetailDates::day(*controller.to())
                                    : u"Période"_s;
    m_period = new LedgraActionButton(ledgraIcon(u"calendar_today"_s), periodLabel, LedgraActionStyle::outlined, m_bar);
    m_period->setObjectName(u"stockPeriodButton"_s);
    // The handler is set just when a press can lead somewhere: askPeriod needs the context for its
    // zone, and the pickers to ask with.
    if (!busy && context && m_inputs.pickers) {
        m_period->setOnPressed([this] { pickPeriod(); });
    }
    m_bar->addWidget(m_period);

    if (!allStores && context && !context->capabilities.canManage) {
        m_bar->addWidget(marker(u"visibility"_s, 20, u"Consultation uniquement"_s, u"stockReadOnlyMarker"_s, m_bar));
    }

    const QList<StockStoreOption> &stores = controller.catalog().stores();
    // In the view of all shops, one bound shop among the catalog's options is enough to offer the
    // two actions. In a single shop this is false, and the controller's right to manage decides.
    const bool offersBound = allStores && std::any_of(stores.begin(), stores.end(), stockStoreOptionIsBound);
    const bool canManage = controller.canManage();
    // A receipt asks for more than the right to manage: the loaded context must allow it too. A
    // manager can therefore have the location button working while the receipt button has no
    // handler.
    const bool receiptPossible = canManage && context && stockContextAllowsReceipt(*context);

    m_addLocation = new LedgraActionButton(ledgraIcon(u"add_business"_s), u"Ajouter un emplacement"_s,
                                           LedgraActionStyle::outlined, m_bar);
    m_addLocation->setObjectName(u"stockAddLocationButton"_s);
    if (!busy && (offersBound || canManage) && m_inputs.onAddLocation) {
        m_addLocation->setOnPressed(m_inputs.onAddLocation);
    }
    m_bar->addWidget(m_addLocation);

    m_receipt = new LedgraActionButton(ledgraIcon(u"add"_s), u"Enregistrer une entrée"_s, LedgraActionStyle::filled,
                                       m_bar);
    m_receipt->setObjectName(u"stockReceiptButton"_s);
    if (!busy && (offersBound || receiptPossible) && m_inputs.onReceipt) {
        m_receipt->setOnPressed(m_inputs.onReceipt);
    }
    m_bar->addWidget(m_receipt);

    m_refresh = new QToolButton(m_bar);
    m_refresh->setObjectName(u"stockRefreshButton"_s);
    m_refresh->setIcon(ledgraIcon(u"refresh"_s));
    m_refresh->setIconSize(QSize(22, 22));
    m_refresh->setAutoRaise(true);
    m_refresh->setFixedSize(40, 40);
    m_refresh->setToolTip(u"Actualiser le stock"_s);
    m_refresh->setAccessibleName(u"Actualiser le stock"_s);
    m_refresh->setEnabled(!busy);
    {
        QPointer<StockRetailController> target(&controller);
        Run run = m_inputs.run;
        connect(m_refresh, &QToolButton::clicked, this, [target, run] {
            if (!target || !run) {
                return;
            }
            // Cached reads are dropped before reload() is called, so the reload cannot be answered
            // from them. The test above comes first: with no controller or no run callback, the
            // cache is left alone.
            LedgraReadCache::invalidateAll();
            // Not awaited: the page follows the controller.
            run(target->reload());
        });
    }
    m_bar->addWidget(m_refresh);

    if (context) {
        m_bar->addWidget(marker(u"schedule"_s, 18, u"Heures : "_s + context->capabilities.timezone,
                                u"stockTimezoneMarker"_s, m_bar));
    }
}

// Hands the period question to the page's run callback. It opens on the page where one is given,
// since this row may be rebuilt while the picker is up, and takes the system clock when none was
// passed.
void StockRetailFilters::pickPeriod() {
    if (!m_inputs.run || !m_inputs.pickers) {
        return;
    }
    m_inputs.run(askPeriod(QPointer<QWidget>(m_inputs.page ? m_inputs.page : this),
                           QPointer<StockRetailController>(&m_controller), m_inputs.pickers,
                           m_inputs.clock ? m_inputs.clock : &systemClock()));
}

} // namespace ledgra
