/*
 * Records one physical count of a product in two steps. check turns the form into a draft and
 * previewEntry has it previewed; save and confirm then send that same draft, with the expected
 * version added, through the controller, while edit goes back to the form. The steps share m_busy,
 * m_preview, m_pending, m_attempted, m_refused and m_locationReady, and call refresh after
 * changing them to bring the widgets into line. Scope and context are copied when the dialog
 * opens, so a controller whose selection has moved since is turned down at save.
 */
#include "features/stock/presentation/stock_inventory_entry_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_action_content.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/presentation/stock_inventory_count_fields.h"
#include "features/stock/presentation/stock_inventory_effective_date.h"
#include "features/stock/presentation/stock_inventory_entry_actions.h"
#include "features/stock/presentation/stock_inventory_location_status.h"
#include "features/stock/presentation/stock_inventory_preview_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRequired = u"Renseignez quantité réelle, emplacement et motif."_s;
const QString kUnconfirmed = u"Résultat non confirmé. Réessayez exactement cette saisie ou consultez le journal."_s;
const QString kScopeMoved = u"Contexte de stock modifié."_s;
const QString kReopen = u"Contexte modifié. Rouvrez la saisie de quantité."_s;
const QString kRecorded = u"Inventaire enregistré. Le registre a été rechargé."_s;
const QString kUnavailable = u"Gestion du stock indisponible."_s;

// A scrolling form that asks for its whole height: the dialog takes what the
// window allows and the rest scrolls.
class FormScroll final : public QScrollArea {
public:
    explicit FormScroll(QWidget *parent) : QScrollArea(parent) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
    }
    // QScrollArea caps its own hint, which would leave a tall form too little height; the
    // content's hint is passed on uncut.
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override { return {0, 120}; }
};

// A refusal the backend stated: sending the same entry again cannot succeed.
bool isRefusal(const std::exception_ptr &failure) {
    // Rethrowing is how the type behind an exception_ptr is examined. Other kinds and other
    // exceptions give false: they do not prove that nothing was recorded, so the retry stays open.
    try {
        std::rethrow_exception(failure);
    } catch (const RepositoryException &error) {
        using Kind = RepositoryException::Kind;
        return error.kind() == Kind::validationFailure || error.kind() == Kind::notFound ||
               error.kind() == Kind::scopeViolation || error.kind() == Kind::writeConflict;
    } catch (...) {
        return false;
    }
}

// The constructor calls this for m_context and then dereferences the selection for m_scope. That
// works only while m_context is declared before m_scope, since members are initialised in the
// order of their declaration.
const StockRetailContext &requireContext(const StockRetailController &controller) {
    if (!controller.context() || !controller.selection() || !controller.repository()) {
        throw StateException(kUnavailable);
    }
    return *controller.context();
}

} // namespace

// Leaves out virtual locations and keeps the context's order; the selection list and both location
// rules below build on this result.
QList<StockLocation> StockInventoryEntryDialog::eligibleLocations(const StockRetailContext &context) {
    QList<StockLocation> eligible;
    std::copy_if(context.locations.begin(), context.locations.end(), std::back_inserter(eligible),
                 [](const StockLocation &location) { return location.kind() != StockLocationKind::virtualLocation; });
    return eligible;
}

bool StockInventoryEntryDialog::hasBase(const StockRetailController &controller, const QString &catalogItemId) {
    if (!controller.context() || !controller.selection() || !controller.history()) {
        return false;
    }
    // Without a location in the selection, a known quantity can be tied to a place only if there
    // is exactly one eligible location. With none or several the answer is no.
    if (!controller.selection()->locationId && eligibleLocations(*controller.context()).size() != 1) {
        return false;
    }
    const QList<StockRetailAvailability> &rows = controller.history()->availability();
    return std::any_of(rows.begin(), rows.end(), [&](const StockRetailAvailability &row) {
        return row.catalogItemId == catalogItemId && row.quantityKnown;
    });
}

// Prefers the location of the selection if it is eligible, then a sole eligible one. A selection
// on a virtual location with one physical location gives the physical one; with two it gives none,
// and the user has to choose before the main button works.
std::optional<QString> StockInventoryEntryDialog::initialLocation(const StockRetailContext &context,
                                                                  const StockPageSelection &scope) {
    const QList<StockLocation> eligible = eligibleLocations(context);
    if (scope.locationId && std::any_of(eligible.begin(), eligible.end(), [&](const StockLocation &location) {
            return location.id().value() == *scope.locationId;
        })) {
        return scope.locationId;
    }
    if (eligible.size() == 1) {
        return eligible.front().id().value();
    }
    return std::nullopt;
}

// Takes one to nine digits and up to three decimals, with a comma or a dot: " 12,5 " becomes
// "12.5" and is converted. "-3", "1," and "1,2345" do not match and get the message for missing
// input.
qint64 StockInventoryEntryDialog::countedMilliunits(const QString &text) {
    static const QRegularExpression pattern(u"\\A[0-9]{1,9}(?:\\.[0-9]{1,3})?\\z"_s);
    static const QRegularExpression zero(u"\\A0+(?:\\.0+)?\\z"_s);
    const QString normalised = text.trimmed().replace(u',', u'.');
    if (!pattern.match(normalised).hasMatch()) {
        throw FormatException(kRequired);
    }
    // Zero is a valid count and is answered here: "0", "000" and "0,00" return 0, while "0,001"
    // goes on to the conversion.
    if (zero.match(normalised).hasMatch()) {
        return 0;
    }
    return StockRetailDates::quantity(normalised);
}

// The operation id is made once here and goes into each draft, so a retry carries the same id as
// the first attempt. The mode starts as a recount only if there is a base and a location is
// already chosen; without a location m_locationReady is false and blocks the main button. The
// clock is kept by reference and must outlive the dialog.
StockInventoryEntryDialog::StockInventoryEntryDialog(StockRetailController &controller, StockRetailProduct product,
                                                     bool hasBase, SecureRandomSource &random, LedgraPickers &pickers,
                                                     LedgraClock &clock, QWidget *anchor)
    : StockGlassDialog(u"Enregistrer un inventaire"_s, anchor, kWidth), m_controller(&controller),
      m_product(std::move(product)), m_context(requireContext(controller)), m_scope(*controller.selection()),
      m_repository(controller.repository()), m_clock(clock),
      m_timestamp(m_context.capabilities.timezone, clock.now()), m_operationId(StockRetailDates::newId(random)),
      m_locationId(initialLocation(m_context, m_scope)),
      m_mode(hasBase && m_locationId ? StockInventoryEntryMode::recount : StockInventoryEntryMode::initial),
      m_locationReady(m_locationId.has_value()) {
    setObjectName(u"stock-inventory-dialog"_s);
    m_scroll = new FormScroll(this);
    m_scroll->setObjectName(u"stock-inventory-scroll"_s);
    m_content = new QWidget(m_scroll);
    auto *form = new QVBoxLayout(m_content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(body()->spacing());
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false); // setWidget turned it on
    body()->addWidget(m_scroll);
    // The range grows only after the layout has made room for new content, so the jump to the end
    // is made here. The flag is used up at once, so a later change of range does not move the
    // user's view.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_revealPending) {
            m_revealPending = false;
            m_scroll->verticalScrollBar()->setValue(maximum);
        }
    });

    m_productLabel = ledgraPlainLabel(
        (m_product.hasCode() ? m_product.sku->trimmed() : u"Sans code"_s) + u" · "_s + m_product.name, this,
        {.objectName = u"stock-inventory-product"_s, .font = LedgraTypography::font(LedgraTextRole::titleSmall)});
    form->addWidget(m_productLabel);

    m_location = new LedgraSelectField(
        {.objectName = u"stock-inventory-location"_s, .label = u"Emplacement physique"_s}, this);
    QList<LedgraSelectField::Entry> locations;
    for (const StockLocation &location : eligibleLocations(m_context)) {
        locations.append({location.id().value(), location.name()});
    }
    m_location->setEntries(locations);
    connect(m_location, &LedgraSelectField::chosen, this, [this](const QString &id) { chooseLocation(id); });
    form->addWidget(m_location);

    // A mode chosen by the user goes straight into m_mode, where check reads it when it builds the
    // draft.
    m_count = new StockInventoryCountFields(m_mode, [this](StockInventoryEntryMode mode) { m_mode = mode; }, this);
    connect(m_count, &StockInventoryCountFields::submitted, this, [this] { pressMain(); });
    form->addWidget(m_count);

    m_date = StockInventoryEffectiveDate::forTimestamp(m_timestamp, u"Date et heure du comptage réel"_s,
                                                       [this] { refresh(); }, pickers, clock, this);
    form->addWidget(m_date);

    m_reason = new LedgraFieldRow(
        {.objectName = u"stock-inventory-reason"_s, .label = u"Motif obligatoire"_s, .maxLength = kReasonLength},
        this);
    connect(m_reason, &LedgraFieldRow::submitted, this, [this] { pressMain(); });
    form->addWidget(m_reason);

    form->addWidget(ledgraPlainLabel(u"Les ventes Ledgra émises après la date effective diminuent le registre. Les "
                                     u"anciens inventaires, ventes et mouvements sont conservés."_s,
                                     this,
                                     {.objectName = u"stock-inventory-note"_s,
                                      .foreground = QPalette::PlaceholderText}));

    m_error = ledgraPlainLabel({}, this, {.objectName = u"stock-inventory-error"_s, .role = LedgraRole::error});
    form->addWidget(m_error);
    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(u"stock-inventory-progress"_s);
    form->addWidget(m_progress);

    // The three buttons are made once and kept. refresh replaces their label, icon and handler, so
    // the texts given here are only the starting state.
    m_close = new LedgraActionButton(ledgraIcon(u"close"_s), u"Fermer"_s, LedgraActionStyle::text, this);
    m_close->setObjectName(u"stock-inventory-close"_s);
    m_edit = new LedgraActionButton(ledgraIcon(u"edit"_s), u"Modifier"_s, LedgraActionStyle::text, this);
    m_edit->setObjectName(u"stock-inventory-edit"_s);
    m_main = new LedgraActionButton(ledgraIcon(u"preview"_s), u"Vérifier l’aperçu"_s, LedgraActionStyle::filled, this);
    m_main->setObjectName(u"stock-inventory-main"_s);
    actions()->addWidget(m_close);
    actions()->addWidget(m_edit);
    actions()->addWidget(m_main);
    refresh();
}

StockInventoryEntryDialog::~StockInventoryEntryDialog() = default;

bool StockInventoryEntryDialog::productUsable() const {
    return m_product.trackStock && m_product.isActive == true;
}

// One of these is enough to disable both the check and the confirmation; closing stays possible.
bool StockInventoryEntryDialog::blocked() const {
    return m_refused || !m_locationReady || !productUsable();
}

// Ends a step that failed before or outside its coroutine's own handling. Clearing m_busy lets the
// dialog be closed again.
void StockInventoryEntryDialog::failWith(const QString &message) {
    m_busy = false;
    m_errorText = message;
    refresh();
}

// Ignored while a step runs, a preview is open or a save was attempted, because the draft must
// keep its location. The quantity belonged to the former place and is cleared.
void StockInventoryEntryDialog::chooseLocation(const QString &locationId) {
    if (m_busy || m_preview || m_attempted) {
        return;
    }
    m_locationId = locationId;
    m_mode = StockInventoryEntryMode::initial;
    m_busy = true;
    m_refused = false;
    m_attempted = false;
    // Holds back the main button until checkLocation has settled the mode. If that check fails it
    // stays false, and the user has to choose a location again.
    m_locationReady = false;
    m_preview.reset();
    m_pending.reset();
    m_errorText.reset();
    m_count->clearQuantity();
    m_count->setMode(m_mode);
    refresh();
    spawnGuarded(m_alive.token(), checkLocation(locationId), [this](const QString &message) { failWith(message); });
}

// Asks whether the product's stock is known at the chosen location and sets the mode from the
// answer. The id is taken by value so that it survives the suspension.
QCoro::Task<void> StockInventoryEntryDialog::checkLocation(QString locationId) {
    const ResumeToken alive = m_alive.token();
    std::optional<bool> known;
    std::exception_ptr failure;
    try {
        if (!m_controller) {
            throw FormatException(kScopeMoved);
        }
        QCoro::Task<bool> checking = stockInventoryLocationKnown(*m_controller, locationId, m_product.catalogItemId,
                                                                 m_scope, m_context.capabilities.timezone, m_clock);
        known = co_await resumeIn(alive, std::move(checking));
    } catch (const ResumeAbandoned &) {
        // Passed on because the dialog may be gone, so no member may be touched after it.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    m_busy = false;
    // The outer test asks whether there was an answer, not what it was: a known that holds false
    // is a success and leads to a first base.
    if (known) {
        m_mode = *known ? StockInventoryEntryMode::recount : StockInventoryEntryMode::initial;
        m_locationReady = true;
        m_count->setMode(m_mode);
    } else {
        m_errorText = StockRetailErrors::message(failure);
    }
    refresh();
}

void StockInventoryEntryDialog::pressMain() {
    // Enter does what the main button would, and nothing while it is disabled.
    if (m_main->isEnabled()) {
        m_main->click();
    }
}

// First step. The preview is part of the guard because, once there is one, the main button
// confirms instead of checking. Bad input is caught here and shown without a call to the
// repository.
void StockInventoryEntryDialog::check() {
    if (m_busy || m_preview || blocked()) {
        return;
    }
    m_errorText.reset();
    std::optional<StockInventoryEntryDraft> draft;
    try {
        const qint64 counted = countedMilliunits(m_count->quantityText());
        const QString reason = m_reason->text().trimmed();
        if (!m_locationId || reason.isEmpty()) {
            throw FormatException(kRequired);
        }
        // The draft has no version yet; previewEntry adds the one the preview expects.
        draft = StockInventoryEntryDraft{m_product.catalogItemId,
                                         *m_locationId,
                                         reason,
                                         m_operationId,
                                         m_timestamp.instant(),
                                         m_mode,
                                         counted,
                                         std::nullopt};
    } catch (...) {
        failWith(StockRetailErrors::message(std::current_exception()));
        return;
    }
    m_busy = true;
    refresh();
    spawnGuarded(m_alive.token(), previewEntry(*draft), [this](const QString &message) { failWith(message); });
}

// The draft is taken by value, since the one in check is gone as soon as this coroutine first
// suspends. A preview that takes too long ends as a failure, and the form can then be corrected
// and checked again.
QCoro::Task<void> StockInventoryEntryDialog::previewEntry(StockInventoryEntryDraft draft) {
    const ResumeToken alive = m_alive.token();
    std::optional<StockInventoryEntryPreview> preview;
    std::exception_ptr failure;
    try {
        QCoro::Task<StockInventoryEntryPreview> previewing =
            withTimeout(m_repository->previewInventoryEntry(m_scope, draft), kStockInventoryReadTimeout,
                        StockRetailErrors::kDefaultFallback, m_clock);
        preview = co_await resumeIn(alive, std::move(previewing));
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    m_busy = false;
    if (preview) {
        // Both are set together here and cleared together in edit. save sends m_pending and does
        // not read the form again, so what is recorded is what was previewed.
        m_preview = preview;
        m_pending = draft.withVersion(preview->expectedVersion);
    } else {
        m_errorText = StockRetailErrors::message(failure);
    }
    refresh();
}

// Not possible after an attempt: the first sending may have been recorded, so the entry may only
// be repeated as it is. Before that, the form keeps its values and only the preview goes.
void StockInventoryEntryDialog::edit() {
    if (m_busy || m_attempted) {
        return;
    }
    m_preview.reset();
    m_pending.reset();
    m_errorText.reset();
    refresh();
}

void StockInventoryEntryDialog::save() {
    if (m_busy || !m_pending || m_refused) {
        return;
    }
    // Set before the scope is compared, so a moved selection also locks the form and removes the
    // way back to it; the message asks the user to reopen the dialog.
    m_attempted = true;
    m_errorText.reset();
    if (!m_controller || m_controller->selection() != m_scope) {
        failWith(kReopen);
        return;
    }
    m_busy = true;
    refresh();
    spawnGuarded(m_alive.token(), confirm(*m_pending), [this](const QString &message) { failWith(message); });
}

// Second step, used for the first attempt and for each retry alike. The dialog closes only on
// success.
QCoro::Task<void> StockInventoryEntryDialog::confirm(StockInventoryEntryDraft draft) {
    const ResumeToken alive = m_alive.token();
    std::exception_ptr failure;
    try {
        const StockPageSelection scope = m_scope;
        // Captures copies and not the dialog, so the operation does not depend on the dialog still
        // being there when the controller runs it.
        StockRetailController::Operation recording = [scope, draft](SupabaseStockRetailRepository &repository,
                                                                    const StockPageSelection &selection) {
            // Compared again here because the controller supplies the selection when the operation
            // runs, and it may have changed since save looked at it.
            if (selection != scope) {
                throw FormatException(kScopeMoved);
            }
            return repository.recordInventoryEntry(selection, draft);
        };
        if (!m_controller) {
            throw FormatException(kReopen);
        }
        QCoro::Task<void> writing = m_controller->mutate(std::move(recording), kRecorded);
        co_await resumeIn(alive, std::move(writing));
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    m_busy = false;
    if (!failure) {
        // Comes before accept so that the dialog is no longer busy and can be closed.
        refresh();
        accept();
        co_return;
    }
    // After a write conflict m_refused is true, the main button is disabled and only closing is
    // left. After an unknown failure it stays false, and the same m_pending can be sent again with
    // its operation id.
    m_refused = isRefusal(failure);
    m_errorText = StockRetailErrors::message(failure, kUnconfirmed);
    refresh();
}

void StockInventoryEntryDialog::reveal(QWidget *widget) {
    // The preview and the error close the form: scroll to its end once the
    // layout has made room for them, so that what the user asked for shows.
    m_revealPending = true;
    // Covers the case where the range does not change. The widget is the timer's context, so the
    // call is dropped if refresh deletes the preview panel first.
    QTimer::singleShot(0, widget, [this, widget] { m_scroll->ensureWidgetVisible(widget, 0, 8); });
}

// Derives the widgets from the state and may be called at any time, also twice in a row with
// nothing changed.
void StockInventoryEntryDialog::refresh() {
    const bool locked = m_busy || m_preview.has_value() || m_attempted;
    m_location->setCurrentValue(m_locationId);
    m_location->comboBox()->setEnabled(!locked);
    m_count->setDisabled(locked);
    m_date->setValue(m_timestamp.day(), m_timestamp.hour(), m_timestamp.minute(), locked);
    m_reason->setReadOnly(locked);
    m_reason->lineEdit()->setEnabled(!locked);

    // The panel exists exactly as long as the preview. It is filled only when created, so a
    // different preview must go through a refresh without one, as edit does.
    if (m_previewPanel && !m_preview) {
        delete m_previewPanel;
        m_previewPanel = nullptr;
    }
    if (m_preview && !m_previewPanel) {
        m_previewPanel = new StockInventoryPreviewPanel(*m_preview, m_mode, m_content);
        // The cast holds because the constructor gave m_content a QVBoxLayout. Inserting at the
        // error's position keeps the error below the preview.
        auto *form = static_cast<QVBoxLayout *>(m_content->layout());
        form->insertWidget(form->indexOf(m_error), m_previewPanel);
        reveal(m_previewPanel);
    }
    // Worked out before the label is changed, since it compares with what is shown now. The same
    // error in a second refresh does not scroll the form again.
    const bool newError = m_errorText && (m_error->isHidden() || m_error->text() != *m_errorText);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
    if (newError) {
        reveal(m_error);
    }
    m_progress->setVisible(m_busy);

    using Role = StockInventoryEntryAction::Role;
    // The action list has a close and a main entry in each state but an edit entry only in some,
    // so this button is hidden first and shown again by the loop.
    m_edit->setVisible(false);
    const QList<StockInventoryEntryAction> actions =
        stockInventoryEntryActions(m_attempted, m_busy, m_mode, [this] { check(); }, [this] { reject(); },
                                   [this] { edit(); }, [this] { save(); }, m_preview, blocked());
    for (const StockInventoryEntryAction &action : actions) {
        LedgraActionButton *button = action.role == Role::close ? m_close : action.role == Role::edit ? m_edit : m_main;
        button->setLabel(action.label);
        button->content()->setIcon(ledgraIcon(action.icon));
        button->setOnPressed(action.onPressed);
        button->setVisible(true);
    }
    setBusy(m_busy);
    setClosable(!m_busy);
    // A line that appears (an error, the preview) asks the dialog for more height.
    m_scroll->updateGeometry();
}

} // namespace ledgra
