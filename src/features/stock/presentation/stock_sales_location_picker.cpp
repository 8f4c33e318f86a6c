/*
 * Runs a small dialog around three pieces of state: the chosen location, whether a save is
 * running, and the last error. Each change of state is followed by refresh(), which rebuilds the
 * list of locations, the messages and the save handler from that state and the controller's
 * context. save() sets the saving flag, awaits the controller, then either accepts the dialog or
 * keeps it open with a message.
 */
#include "features/stock/presentation/stock_sales_location_picker.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/domain/stock_retail_dates.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

StockSalesLocationPicker::StockSalesLocationPicker(StockRetailController &controller, QWidget *anchor,
                                                   std::shared_ptr<SecureRandomSource> random)
    : StockGlassDialog(u"Emplacement des ventes de la boutique"_s, anchor, kWidth), m_controller(&controller),
      m_random(random ? std::move(random) : std::make_shared<SystemSecureRandom>()) {
    setObjectName(u"stock-sales-location-picker"_s);
    m_saved = ledgraPlainLabel({}, this, {.objectName = u"stock-sales-location-saved"_s});
    body()->addWidget(m_saved);
    m_location = new LedgraSelectField({.objectName = u"stock-sales-location-choice"_s,
                                        .label = u"Emplacement physique"_s},
                                       this);
    body()->addWidget(m_location);
    connect(m_location, &LedgraSelectField::chosen, this, [this](const QString &id) {
        // A choice that arrives during a save is dropped, so the selection shown stays the one
        // being saved.
        if (!m_saving) {
            m_selected = id;
            refresh();
        }
    });
    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(u"stock-sales-location-progress"_s);
    body()->addWidget(m_progress);
    m_errorLabel = ledgraPlainLabel({}, this, {.objectName = u"stock-sales-location-error"_s, .role = LedgraRole::error});
    body()->addWidget(m_errorLabel);

    m_save = new LedgraActionButton(ledgraIcon(u"point_of_sale"_s), u"Utiliser pour les ventes"_s,
                                    LedgraActionStyle::filled, this);
    m_save->setObjectName(u"stock-sales-location-save"_s);
    actions()->addWidget(m_save);
    connect(&controller, &StockRetailController::changed, this, &StockSalesLocationPicker::refresh);
    // Called once all widgets exist, because refresh() writes to each of them.
    refresh();
}

StockSalesLocationPicker::~StockSalesLocationPicker() = default;

// Unlike the settings block's check for a usable location, this filter also leaves out inactive
// ones.
QList<StockLocation> StockSalesLocationPicker::physicalLocations(const StockRetailContext &context) {
    QList<StockLocation> physical;
    for (const StockLocation &location : context.locations) {
        if (location.isActive() && location.kind() != StockLocationKind::virtualLocation) {
            physical.append(location);
        }
    }
    return physical;
}

QCoro::Task<void> StockSalesLocationPicker::save() {
    const QPointer<StockRetailController> controller = m_controller;
    // The saving flag stops a second run from starting while the first is suspended. The selection
    // is tested here as well, because it is dereferenced below.
    if (m_saving || !m_selected || !controller || !controller->canManage()) {
        co_return;
    }
    const ResumeToken alive = m_alive.token();
    m_saving = true;
    // The previous error is cleared before the refresh, so a retry does not show the old message
    // beside the progress bar.
    m_error.reset();
    refresh();
    // The outcome carries a failure as a value, so the code after the await can reset the saving
    // flag on success and failure alike.
    QCoro::Task<AttemptOutcome> attempt =
        failureIn(alive, [&] {
            return controller->saveSalesLocation(*m_selected, StockRetailDates::newId(*m_random));
        });
    const AttemptOutcome outcome = co_await std::move(attempt);
    const std::exception_ptr failure = outcome.failure;
    m_saving = false;
    if (!failure) {
        // The flag is already cleared, so this refresh makes the dialog closable again before
        // accept() is called.
        refresh();
        accept();
        co_return;
    }
    m_error = StockRetailErrors::message(failure);
    refresh();
}

void StockSalesLocationPicker::refresh() {
    const StockRetailController *controller = m_controller.data();
    // The context is held as a local optional, empty when the controller is gone; everything below
    // then falls back to "Aucun", an empty list and no save handler.
    const std::optional<StockRetailContext> context =
        controller ? controller->context() : std::optional<StockRetailContext>();
    const std::optional<QString> savedName = context ? context->salesPolicy.locationName : std::nullopt;
    m_saved->setText(u"Enregistré : "_s + savedName.value_or(u"Aucun"_s));

    QList<LedgraSelectField::Entry> entries;
    if (context) {
        for (const StockLocation &location : physicalLocations(*context)) {
            entries.append({location.id().value(), location.name()});
        }
    }
    // The entries are replaced before the current value is set, so the value is applied to the new
    // list.
    m_location->setEntries(entries);
    m_location->setCurrentValue(m_selected);
    m_location->setEnabled(!m_saving);

    m_progress->setVisible(m_saving);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());

    const bool grants = context && context->salesPolicy.canManage;
    const bool enabled = !m_saving && m_selected && grants;
    // The handler exists only with a choice made, the right to manage and no save running. Its
    // message callback also clears the saving flag, because otherwise a failure that ended save()
    // early would leave the dialog busy and impossible to close.
    m_save->setOnPressed(enabled ? std::function<void()>([this] {
        spawnGuarded(m_alive.token(), save(), [this](const QString &message) {
            m_saving = false;
            m_error = message;
            refresh();
        });
    })
                                 : std::function<void()>());
    // Busy and closable are both derived from the one flag, so they cannot disagree after a
    // refresh.
    setBusy(m_saving);
    setClosable(!m_saving);
}

} // namespace ledgra
