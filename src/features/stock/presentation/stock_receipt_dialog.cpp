/*
 * Collects one stock receipt and hands it to a save function supplied with the inputs. submit()
 * checks the form and freezes it into m_pending; send() then awaits the save and either accepts
 * the dialog or keeps it open with an error. A definitive refusal ends the attempts, while after
 * another failure the same draft can be sent again. m_saving, m_pending and m_refused decide what
 * can be edited, pressed or closed, and refresh() applies them to the widgets. through() and
 * catalogCost() build the save and cost-reading functions from a controller.
 */
#include "features/stock/presentation/stock_receipt_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/data/supabase_stock_retail_repository.h"
#include "features/stock/presentation/stock_inventory_effective_date.h"
#include "features/stock/presentation/stock_receipt_cost_field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNotConfirmed = u"Entrée non confirmée. Réessayez sans modifier cette saisie."_s;
// Starts with a space because send() appends it to the error message.
const QString kRefusedTail = u" Fermez cette saisie, actualisez puis recommencez."_s;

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
    // QScrollArea caps its own hint at a multiple of the font height, which would make a long form
    // scroll even in a tall window.
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
    // The low minimum lets the dialog shrink below the form's height; the width is left to the
    // dialog.
    QSize minimumSizeHint() const override { return {0, 120}; }
};

// Used both to fill the product list and to check the choice again in submit(), so the two can't
// disagree.
bool isEligible(const StockRetailProduct &product) {
    return product.trackStock && product.hasCode() && product.isActive == true;
}

// Tells a refusal that the same draft would meet again from a failure worth retrying. The
// exception is rethrown to learn its type, so the pointer must not be null; send() calls this only
// after a failure. Errors that aren't a RepositoryException, or are of another kind, count as
// retryable.
bool isDefinitive(const std::exception_ptr &failure) {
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

} // namespace

// Inactive and virtual locations can't receive goods here. The order of the context is kept.
QList<StockLocation> StockReceiptDialog::eligibleLocations(const StockRetailContext &context) {
    QList<StockLocation> eligible;
    for (const StockLocation &location : context.locations) {
        if (location.isActive() && location.kind() != StockLocationKind::virtualLocation) {
            eligible.append(location);
        }
    }
    return eligible;
}

QList<StockRetailProduct> StockReceiptDialog::eligibleProducts(const StockRetailContext &context) {
    QList<StockRetailProduct> eligible;
    for (const StockRetailProduct &product : context.products) {
        if (isEligible(product)) {
            eligible.append(product);
        }
    }
    return eligible;
}

// Tries the caller's preference, then the sales policy's location, then a sole eligible one. A
// candidate counts only if it is eligible: with A and B eligible, a preferred C and no policy
// location, the result is empty and the user has to choose. submit() refuses a draft without a
// location.
std::optional<QString> StockReceiptDialog::initialLocation(const StockRetailContext &context,
                                                           const std::optional<QString> &preferred) {
    const QList<StockLocation> eligible = eligibleLocations(context);
    const auto among = [&eligible](const std::optional<QString> &id) {
        return id && std::any_of(eligible.begin(), eligible.end(),
                                 [&id](const StockLocation &location) { return location.id().value() == *id; });
    };
    if (among(preferred)) {
        return preferred;
    }
    if (among(context.salesPolicy.locationId)) {
        return context.salesPolicy.locationId;
    }
    if (eligible.size() == 1) {
        return eligible.front().id().value();
    }
    return std::nullopt;
}

// The initialisers read m_inputs, not the moved-from parameter, so m_inputs has to be declared
// before the members that use it. The movement id is drawn once per dialog, so each attempt to
// save carries the same one.
StockReceiptDialog::StockReceiptDialog(Inputs inputs, SecureRandomSource &random, LedgraPickers &pickers,
                                       LedgraClock &clock, QWidget *anchor)
    : StockGlassDialog(u"Enregistrer une entrée"_s, anchor, kWidth), m_inputs(std::move(inputs)), m_clock(clock),
      m_timestamp(m_inputs.context.capabilities.timezone, clock.now()),
      m_movementId(StockRetailDates::newId(random)),
      m_locationId(initialLocation(m_inputs.context, m_inputs.preferredLocation)) {
    setObjectName(u"stock-receipt-dialog"_s);
    auto *scroll = new FormScroll(this);
    m_scroll = scroll;
    scroll->setObjectName(u"stock-receipt-scroll"_s);
    auto *content = new QWidget(scroll);
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(body()->spacing());
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    body()->addWidget(scroll);

    m_location = new LedgraSelectField({.objectName = u"stock-receipt-location"_s, .label = u"Emplacement"_s}, this);
    QList<LedgraSelectField::Entry> locations;
    for (const StockLocation &location : eligibleLocations(m_inputs.context)) {
        locations.append({location.id().value(), location.name()});
    }
    m_location->setEntries(locations);
    m_location->setCurrentValue(m_locationId);
    connect(m_location, &LedgraSelectField::chosen, this, [this](const QString &id) { chooseLocation(id); });
    form->addWidget(m_location);

    m_product = new LedgraSelectField({.objectName = u"stock-receipt-product"_s, .label = u"Produit actif"_s}, this);
    QList<LedgraSelectField::Entry> products;
    for (const StockRetailProduct &product : eligibleProducts(m_inputs.context)) {
        products.append({product.catalogItemId, product.sku.value_or(QString()) + u" · "_s + product.name});
    }
    m_product->setEntries(products);
    m_product->setCurrentValue(std::nullopt);
    connect(m_product, &LedgraSelectField::chosen, this, [this](const QString &id) { chooseProduct(id); });
    form->addWidget(m_product);

    m_quantity = new LedgraFieldRow({.objectName = u"stock-receipt-quantity"_s, .label = u"Quantité"_s, .maxLength = 16},
                                    this);
    m_quantity->setText(u"1"_s);
    m_quantity->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    form->addWidget(m_quantity);

    // One of three cost lines is built: a note for users who may not see costs, the catalog's cost
    // when a reader was supplied, otherwise a field to type in. The other code tests m_cost and
    // m_catalogCost for null to know which case applies, and only m_cost puts a cost into the
    // draft.
    if (!m_inputs.context.capabilities.canViewCosts) {
        m_costNote = ledgraPlainLabel(u"Le coût est repris du catalogue par la boutique."_s, this,
                                      {.objectName = u"stock-receipt-cost-note"_s,
                                       .foreground = QPalette::PlaceholderText});
        form->addWidget(m_costNote);
    } else if (m_inputs.costReader) {
        m_catalogCost = new StockReceiptCatalogCostField(clock, this);
        form->addWidget(m_catalogCost);
    } else {
        m_cost = new StockReceiptCostField(this);
        form->addWidget(m_cost);
    }

    m_date = StockInventoryEffectiveDate::forTimestamp(m_timestamp, u"Date et heure de réception"_s, [this] { refresh(); }, pickers,
                                                       clock, this);
    form->addWidget(m_date);

    m_note = new LedgraFieldRow(
        {.objectName = u"stock-receipt-note"_s, .label = u"Note (facultatif)"_s, .maxLength = kNoteLength}, this);
    form->addWidget(m_note);
    // Submitting from the note or the quantity field reaches submit() without the save button, so
    // submit() has to check the state itself.
    connect(m_note, &LedgraFieldRow::submitted, this, [this] { submit(); });
    connect(m_quantity, &LedgraFieldRow::submitted, this, [this] { submit(); });

    m_error = ledgraPlainLabel({}, this, {.objectName = u"stock-receipt-error"_s, .role = LedgraRole::error});
    m_error->setWordWrap(true);
    form->addWidget(m_error);

    m_close = new LedgraActionButton(ledgraIcon(u"close"_s), u"Fermer"_s, LedgraActionStyle::text, this);
    m_close->setObjectName(u"stock-receipt-close"_s);
    m_save = new LedgraActionButton(ledgraIcon(u"check"_s), u"Enregistrer"_s, LedgraActionStyle::filled, this);
    m_save->setObjectName(u"stock-receipt-save"_s);
    actions()->addWidget(m_close);
    actions()->addWidget(m_save);
    // These two calls come last because refresh() touches every widget built above. No product is
    // chosen yet, so the catalog field starts without a loader.
    resetCatalogCost();
    refresh();
}

// The returned function holds a QPointer, not ownership: if the controller is destroyed while the
// dialog is open, saving fails with an error instead of using a dangling pointer.
StockReceiptDialog::Save StockReceiptDialog::through(StockRetailController &controller) {
    QPointer<StockRetailController> target(&controller);
    return [target](StockReceiptDraft draft) -> QCoro::Task<void> {
        if (!target) {
            throw StateException(u"Gestion du stock indisponible."_s);
        }
        // Captures the draft by value, so the operation doesn't depend on how long the coroutine's
        // parameter lives. The selection comes from mutate() at the time of the write, not from
        // when the dialog opened.
        StockRetailController::Operation receiving = [draft](SupabaseStockRetailRepository &repository,
                                                             const StockPageSelection &selection) {
            return repository.writerFor(selection).receive(selection, draft);
        };
        QCoro::Task<void> writing = target->mutate(std::move(receiving));
        co_await std::move(writing);
    };
}

// Unlike through(), this takes the repository and selection at the time of the call. The shared
// pointer keeps the repository alive, and a later change of selection in the controller doesn't
// alter what is read. If either is absent, the error appears only when a cost is requested.
StockReceiptDialog::CostReader StockReceiptDialog::catalogCost(StockRetailController &controller) {
    const std::shared_ptr<SupabaseStockRetailRepository> repository = controller.repository();
    const std::optional<StockPageSelection> selection = controller.selection();
    return [repository, selection](StockRetailProduct product) -> QCoro::Task<std::optional<qint64>> {
        if (!repository || !selection) {
            throw StateException(u"Gestion du stock indisponible."_s);
        }
        QCoro::Task<std::optional<qint64>> reading = repository->readReceiptCatalogCost(*selection, std::move(product));
        co_return co_await std::move(reading);
    };
}

// Returns a pointer into m_inputs.context.products, valid as long as that list isn't changed, or
// null for an unknown id.
const StockRetailProduct *StockReceiptDialog::product(const QString &id) const {
    for (const StockRetailProduct &product : m_inputs.context.products) {
        if (product.catalogItemId == id) {
            return &product;
        }
    }
    return nullptr;
}

// Choosing the current product again returns early, so a typed cost isn't lost. A real change
// clears it, because it was entered for another product and perhaps in another currency.
void StockReceiptDialog::chooseProduct(const QString &productId) {
    if (m_saving || m_pending || m_productId == productId) {
        return;
    }
    // Must be set before resetCatalogCost() and refresh(), which both look the product up by this
    // id.
    m_productId = productId;
    if (m_cost) {
        m_cost->clear();
    }
    resetCatalogCost();
    refresh();
}

void StockReceiptDialog::chooseLocation(const QString &locationId) {
    if (m_saving || m_pending) {
        return;
    }
    m_locationId = locationId;
    refresh();
}

// Rebinds the catalog field to the chosen product, or takes its loader away when there is none.
// Either way the field drops a running read and hides its cost.
void StockReceiptDialog::resetCatalogCost() {
    if (!m_catalogCost) {
        return;
    }
    const StockRetailProduct *chosen = m_productId ? product(*m_productId) : nullptr;
    if (!chosen) {
        m_catalogCost->reset(std::nullopt, {});
        return;
    }
    // The loader gets its own copies of the product and the reader, so it needs neither the dialog
    // nor the list when it runs.
    const StockRetailProduct copy = *chosen;
    const CostReader reader = m_inputs.costReader;
    m_catalogCost->reset(copy.currencyCode, [reader, copy]() { return reader(copy); });
}

// Needs m_locationId to be set, which submit() checks first. Unusable input leaves by exception
// before m_pending is assigned, so the form stays editable. The quantity is parsed before the
// cost, so its message wins if both are wrong.
StockReceiptDraft StockReceiptDialog::buildDraft(const StockRetailProduct &product, const Instant &occurredAt) const {
    const qint64 quantity = StockRetailDates::quantity(m_quantity->text());
    // Stays empty unless the user typed the cost; a typed 0 is a real cost and is sent as 0.
    std::optional<qint64> unitCost;
    if (m_cost) { // costs visible and no catalog reader
        unitCost = StockReceiptCostField::unitCost(m_cost->text(), currencyForCode(product.currencyCode));
    }
    // A note of blanks only is sent as no note.
    const QString note = m_note->text().trimmed();
    return StockReceiptDraft{m_movementId,
                             *m_locationId,
                             product.catalogItemId,
                             quantity,
                             occurredAt,
                             unitCost,
                             product.currencyCode,
                             note.isEmpty() ? std::nullopt : std::optional<QString>(note)};
}

// The first valid call builds the draft; later calls resend it unchanged without reading the
// fields or the date again. From then on the inputs stay locked, so what the user sees matches
// what is sent.
void StockReceiptDialog::submit() {
    // A refused draft can't be sent again from this dialog; the user has to close it and start
    // over.
    if (m_saving || m_refused) {
        return;
    }
    m_errorText.reset();
    try {
        if (!m_productId || !m_locationId) {
            throw FormatException(u"Choisissez un produit et un emplacement."_s);
        }
        const StockRetailProduct *chosen = product(*m_productId);
        if (!chosen || !isEligible(*chosen)) {
            throw FormatException(u"Un produit actif suivi avec code est requis."_s);
        }
        if (!m_pending) {
            const Instant occurredAt = m_timestamp.instant();
            // The present instant is accepted and only a later one refused: with the clock at
            // 14:30, 14:30 passes and 14:31 doesn't. A retry skips this check because its date is
            // already fixed.
            if (occurredAt > m_clock.now()) {
                throw FormatException(u"La date de l’entrée ne peut pas être future."_s);
            }
            m_pending = buildDraft(*chosen, occurredAt);
        }
    } catch (...) {
        // Nothing has been sent at this point, so neither m_saving nor m_refused is set. After a
        // failed first check m_pending is still empty and the user can correct the form.
        m_errorText = StockRetailErrors::message(std::current_exception(), kNotConfirmed);
        refresh();
        return;
    }
    // Set before send() is called, since the task starts running at the call and may clear the
    // flag before returning. The refresh() below also takes the handlers off before the save
    // begins.
    m_saving = true;
    refresh();
    spawnGuarded(m_alive.token(), send(*m_pending), [this](const QString &message) {
        // send() catches everything; a failure here is the boundary's own.
        m_saving = false;
        m_errorText = message;
        refresh();
    });
}

// Takes its own copy of the draft, so m_pending stays whole for a retry. A failed save comes back
// as a value in the outcome, not as an exception.
QCoro::Task<void> StockReceiptDialog::send(StockReceiptDraft draft) {
    const ResumeToken alive = m_alive.token();
    QCoro::Task<AttemptOutcome> attempt =
        failureIn(alive, [&] { return m_inputs.save(std::move(draft)); });
    const AttemptOutcome outcome = co_await std::move(attempt);
    const std::exception_ptr failure = outcome.failure;
    m_saving = false;
    if (!failure) {
        // Lifts the busy and not-closable states before the dialog is accepted. No member is
        // touched after accept().
        refresh();
        accept();
        co_return;
    }
    // A writeConflict, for instance, sets m_refused and adds the advice to close and start again.
    // An error of another kind leaves the flag false, and the save button then reads "Réessayer".
    // m_pending is kept in both cases.
    m_refused = isDefinitive(failure);
    m_errorText = StockRetailErrors::message(failure, kNotConfirmed) + (m_refused ? kRefusedTail : QString());
    refresh();
}

// Derives the widgets from the members and changes no form data, so it can be called after any
// change of state.
void StockReceiptDialog::refresh() {
    // A pending draft locks the form even when no save is running: after a failure it isn't known
    // whether the entry was recorded, so a retry must send the same data.
    const bool editable = !m_saving && !m_pending;
    m_location->comboBox()->setEnabled(editable);
    m_product->comboBox()->setEnabled(editable);
    m_location->setCurrentValue(m_locationId);
    m_product->setCurrentValue(m_productId);
    m_quantity->setReadOnly(!editable);
    m_quantity->lineEdit()->setEnabled(editable);
    m_note->setReadOnly(!editable);
    m_note->lineEdit()->setEnabled(editable);
    const StockRetailProduct *chosen = m_productId ? product(*m_productId) : nullptr;
    if (m_cost) {
        m_cost->setDisabled(!editable);
        m_cost->setCurrency(chosen ? std::optional<QString>(chosen->currencyCode) : std::nullopt);
    }
    if (m_catalogCost) {
        m_catalogCost->setDisabled(!editable);
    }
    m_date->setValue(m_timestamp.day(), m_timestamp.hour(), m_timestamp.minute(), !editable);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
    m_save->setLabel(m_saving ? u"Enregistrement…"_s : (m_pending ? u"Réessayer"_s : u"Enregistrer"_s));
    const bool pressable = !m_saving && !m_refused;
    // An empty function takes the handler off, during a save and after a refusal.
    m_save->setOnPressed(pressable ? std::function<void()>([this] { submit(); }) : std::function<void()>());
    // Closing is held back only while a save runs, so its outcome can still be shown; after a
    // refusal it is the way out.
    m_close->setOnPressed(m_saving ? std::function<void()>() : [this] { reject(); });
    setBusy(m_saving);
    setClosable(!m_saving);
    // A line that appears (an error) asks the dialog for more height.
    m_scroll->updateGeometry();
}

} // namespace ledgra
