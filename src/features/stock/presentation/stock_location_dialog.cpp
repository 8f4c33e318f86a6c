/*
 * Collects a name and a code for a new location and sends them through a save function given by
 * the caller. submit() validates the input and freezes it into a draft, send() awaits the save and
 * records its outcome, and refresh() brings the widgets in line with the state. That state is
 * m_saving, m_pending and m_errorText, so a change to any of them must be followed by refresh().
 */
#include "features/stock/presentation/stock_location_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/domain/stock_retail_dates.h"

#include "core/domain/ledgra_errors.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kRequired = u"Nom et code de l’emplacement obligatoires."_s;
const QString kNotConfirmed = u"Emplacement non confirmé. Réessayez sans modifier cette saisie."_s;
} // namespace

StockLocationDialog::StockLocationDialog(Save save, SecureRandomSource &random, QWidget *anchor)
    : StockGlassDialog(u"Ajouter un emplacement"_s, anchor, kWidth), m_saveAction(std::move(save)),
      m_locationId(StockRetailDates::newId(random)) {
    setObjectName(u"stock-location-dialog"_s);
    m_name = new LedgraFieldRow({.objectName = u"stock-location-name"_s,
                                 .label = u"Nom"_s,
                                 .hint = u"Boutique principale"_s,
                                 .maxLength = kNameLength},
                                this);
    m_code = new LedgraFieldRow({.objectName = u"stock-location-code"_s,
                                 .label = u"Code de l’emplacement"_s,
                                 .hint = u"PRINCIPAL"_s,
                                 .maxLength = kCodeLength},
                                this);
    body()->addWidget(m_name);
    body()->addWidget(m_code);
    body()->addWidget(ledgraPlainLabel(
        u"Cet emplacement appartient à la boutique sélectionnée. Aucune quantité n’est créée."_s, this,
        {.objectName = u"stock-location-note"_s, .foreground = QPalette::PlaceholderText}));
    m_error = ledgraPlainLabel({}, this, {.objectName = u"stock-location-error"_s, .role = LedgraRole::error});
    body()->addWidget(m_error);
    connect(m_name, &LedgraFieldRow::submitted, this, [this] { m_code->editor()->setFocus(Qt::TabFocusReason); });
    // Submitting the code field takes the same path as the save button, which is why submit()
    // guards itself against a save already running.
    connect(m_code, &LedgraFieldRow::submitted, this, [this] { submit(); });

    m_close = new LedgraActionButton(ledgraIcon(u"close"_s), u"Fermer"_s, LedgraActionStyle::text, this);
    m_close->setObjectName(u"stock-location-close"_s);
    m_save = new LedgraActionButton(ledgraIcon(u"check"_s), u"Enregistrer"_s, LedgraActionStyle::filled, this);
    m_save->setObjectName(u"stock-location-save"_s);
    actions()->addWidget(m_close);
    actions()->addWidget(m_save);
    // The buttons have no press handlers until this first call assigns them.
    refresh();
}

// The returned function holds the controller weakly, so it may outlive it and then throws instead
// of writing. The target belongs to the closure and not to the coroutine's frame, hence it is read
// only before the co_await.
StockLocationDialog::Save StockLocationDialog::through(StockRetailController &controller) {
    QPointer<StockRetailController> target(&controller);
    return [target](StockLocationDraft draft) -> QCoro::Task<void> {
        if (!target) {
            throw StateException(u"Gestion du stock indisponible."_s);
        }
        // The draft is copied into the operation, which receives the repository and selection from
        // mutate() rather than capturing them here.
        StockRetailController::Operation creating = [draft](SupabaseStockRetailRepository &repository,
                                                            const StockPageSelection &selection) {
            return repository.writerFor(selection).createLocation(selection, draft);
        };
        QCoro::Task<void> writing = target->mutate(std::move(creating));
        co_await std::move(writing);
    };
}

void StockLocationDialog::submit() {
    if (m_saving) {
        return;
    }
    m_errorText.reset();
    // A draft kept from an earlier attempt skips validation and the fields are not read again.
    // Input that fails validation leaves m_pending empty, so the fields stay editable.
    if (!m_pending) {
        const QString name = m_name->text().trimmed();
        const QString code = m_code->text().trimmed();
        // Trimming comes first, so a field holding only spaces counts as empty.
        if (name.isEmpty() || code.isEmpty()) {
            m_errorText = kRequired;
            refresh();
            return;
        }
        m_pending = StockLocationDraft{m_locationId, code, name};
    }
    // Must be set before send() is called: the coroutine starts running at once and may finish
    // without suspending, and its own reset of the flag would then be overwritten.
    m_saving = true;
    refresh();
    spawnGuarded(m_alive.token(), send(*m_pending), [this](const QString &message) {
        // send() catches everything; a failure here is the boundary's own.
        m_errorText = message;
        refresh();
    });
}

QCoro::Task<void> StockLocationDialog::send(StockLocationDraft draft) {
    const ResumeToken alive = m_alive.token();
    // The save's exception comes back as a value in the outcome, so success and failure continue
    // on the same path below.
    QCoro::Task<AttemptOutcome> attempt =
        failureIn(alive, [&] { return m_saveAction(std::move(draft)); });
    const AttemptOutcome outcome = co_await std::move(attempt);
    const std::exception_ptr failure = outcome.failure;
    m_saving = false;
    if (!failure) {
        // Lifts the busy and non-closable state before the dialog is accepted.
        refresh();
        accept();
        co_return;
    }
    // m_pending is deliberately left set: after this refresh() the save button works again while
    // the fields remain locked.
    m_errorText = StockRetailErrors::message(failure, kNotConfirmed);
    refresh();
}

// Derives every widget's state from the members, giving three situations. Before the first valid
// save the fields are editable and both buttons work; during a save everything is locked; after a
// failure only the buttons come back.
void StockLocationDialog::refresh() {
    const bool editable = !m_saving && !m_pending;
    m_name->setReadOnly(!editable);
    m_code->setReadOnly(!editable);
    m_name->editor()->setEnabled(editable);
    m_code->editor()->setEnabled(editable);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
    m_save->setLabel(m_saving ? u"Enregistrement…"_s : u"Enregistrer"_s);
    // An empty function takes the action away while a save runs, for the close button as well, so
    // the dialog stays open until the outcome is known.
    m_save->setOnPressed(m_saving ? std::function<void()>() : [this] { submit(); });
    m_close->setOnPressed(m_saving ? std::function<void()>() : [this] { reject(); });
    setBusy(m_saving);
    setClosable(!m_saving);
}

} // namespace ledgra
