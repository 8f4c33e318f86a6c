/*
 * Saves the edits of a shop order's draft and brings back the saved version, while showing whether
 * the screen holds unsaved input. Edits signalled by the draft controller raise m_generation; a
 * save or reload copies the draft and that number before its request, then compares them with the
 * current ones when the answer arrives. This keeps a late answer from landing on another order or
 * hiding newer typing. A save writes only the new revision back to the controller, whereas a
 * reload builds a whole draft and hands it to onRestored. refresh() redraws the widgets from the
 * fields, so code that changes a displayed field calls it afterwards.
 */
#include "features/imports/presentation/shop_draft_persistence_bar.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/imports/application/shop_invoice_draft_mapper.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/domain/invoice_declared_balance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRightsRequired = u"La modification du tarif ou de la remise requiert vos droits existants."_s;
const QString kNotReady = u"Vérifiez les montants et la source avant d’enregistrer."_s;
const QString kSaveUnconfirmed = u"Enregistrement non confirmé : droits, source ou version modifiés. Vos saisies "
                                 u"restent affichées. Rechargez la version enregistrée avant de réessayer."_s;
const QString kSaved = u"Brouillon enregistré · NON ÉMIS"_s;
const QString kSavedWithNewer = u"Version enregistrée ; des saisies plus récentes restent à enregistrer."_s;
const QString kStale = u"La source a changé : préparez à nouveau la commande."_s;
const QString kNothingSaved = u"Aucun brouillon enregistré pour ce compte et cette destination."_s;
const QString kReloadCancelled = u"De nouvelles saisies ont été faites. La reprise est annulée pour les conserver."_s;
const QString kReloadRefused = u"Reprise refusée ou indisponible. Vos saisies restent affichées."_s;

// A draft without a target gives an empty key, so two such drafts count as having the same target.
QString targetKeyOf(const InvoiceDraft &draft) {
    return draft.target() ? draft.target()->key() : QString();
}

// The same shop order on the same target and source version.
bool sameOrder(const InvoiceDraft &a, const InvoiceDraft &b) {
    // The revision is left out on purpose: a reload may bring a different one for the same order.
    // runSave() compares it separately.
    return targetKeyOf(a) == targetKeyOf(b) && a.sourceReference() == b.sourceReference() &&
           a.expectedSourceSha256() == b.expectedSourceSha256();
}

// Asks before the saved version replaces what is on screen.
class ShopDraftReloadConfirmation final : public LedgraDialog {
public:
    // runReload() goes on only with Accepted, so any other way of leaving this dialog keeps the
    // local input.
    explicit ShopDraftReloadConfirmation(QWidget *anchor)
        : LedgraDialog(u"Recharger le brouillon enregistré ?"_s, anchor) {
        setObjectName(u"shopDraftReloadConfirmation"_s);
        body()->addWidget(ledgraPlainLabel(u"Vos saisies locales seront remplacées par cette version."_s, this));
        auto *keep = new LedgraActionButton(ledgraIcon(u"close"_s), u"Garder mes saisies"_s, LedgraActionStyle::text,
                                            this);
        keep->setObjectName(u"shop-draft-reload-keep"_s);
        keep->setOnPressed([this] { reject(); });
        actions()->addWidget(keep);
        auto *confirm =
            new LedgraActionButton(ledgraIcon(u"replay"_s), u"Recharger"_s, LedgraActionStyle::filled, this);
        confirm->setObjectName(u"shop-draft-reload-confirm"_s);
        confirm->setOnPressed([this] { accept(); });
        actions()->addWidget(confirm);
    }
};

} // namespace

// m_controller is read from m_inputs, not from the parameter, which has already been moved from.
// m_inputs must therefore be initialised first.
ShopDraftPersistenceBar::ShopDraftPersistenceBar(ShopDraftPersistenceBarInputs inputs, QWidget *parent)
    : LedgraCard(u"Brouillon Shop · NON ÉMIS"_s, parent), m_inputs(std::move(inputs)),
      m_controller(m_inputs.controller) {
    setObjectName(u"shopDraftPersistenceBar"_s);
    m_status = ledgraPlainLabel({}, this, {.objectName = u"shop-draft-status"_s});
    body()->addWidget(m_status);
    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(u"shop-draft-progress"_s);
    body()->addWidget(m_progress);

    auto *bar = new LedgraActionBar(this, 8);
    m_save = new LedgraActionButton(ledgraIcon(u"save"_s), u"Enregistrer les modifications"_s,
                                    LedgraActionStyle::filled, bar);
    m_save->setObjectName(u"shop-draft-save"_s);
    m_save->setOnPressed([this] { save(); });
    bar->addWidget(m_save);
    m_reload = new LedgraActionButton(ledgraIcon(u"restore"_s), u"Recharger le brouillon"_s,
                                      LedgraActionStyle::outlined, bar);
    m_reload->setObjectName(u"shop-draft-reload"_s);
    m_reload->setOnPressed([this] { reload(); });
    bar->addWidget(m_reload);
    body()->addWidget(bar);

    m_informationLabel = ledgraPlainLabel({}, this, {.objectName = u"shop-draft-information"_s});
    body()->addWidget(m_informationLabel);
    m_errorLabel = ledgraPlainLabel({}, this, {.objectName = u"shop-draft-error"_s, .role = LedgraRole::error});
    body()->addWidget(m_errorLabel);

    // The draft may already hold edits when the bar is built, so the dirty state is computed here
    // instead of waiting for the first change. Without a controller the bar still shows, but
    // save() and reload() return at once.
    if (m_controller) {
        m_dirty = !ShopDraftEditsCodec::matchesLoadedPreparation(m_controller->draft());
        connect(m_controller, &InvoiceDraftController::changed, this, [this] { draftChanged(); });
    }
    refresh();
}

// runSave() and runReload() use this object after their awaits, so their tokens must end with it.
ShopDraftPersistenceBar::~ShopDraftPersistenceBar() {
    m_alive.invalidate();
}

void ShopDraftPersistenceBar::setDisabled(bool disabled) {
    m_inputs.disabled = disabled;
    refresh();
}

// No refresh is needed: the right is read only when runSave() meets a changed price, and no widget
// shows it.
void ShopDraftPersistenceBar::setMayChangePrice(bool mayChangePrice) {
    m_inputs.mayChangePrice = mayChangePrice;
}

QString ShopDraftPersistenceBar::statusText() const {
    return m_status->text();
}

// m_applying marks the revision that runSave() writes back itself. Counted as an edit, it would
// raise m_generation and make a clean save report newer input.
void ShopDraftPersistenceBar::draftChanged() {
    if (m_applying || !m_controller) {
        return;
    }
    // Comparing, rather than just setting the flag, lets input that is typed and then undone
    // become clean again. The generation still grows, say from 4 to 6, so a request under way sees
    // that something happened.
    m_dirty = !ShopDraftEditsCodec::matchesLoadedPreparation(m_controller->draft());
    ++m_generation;
    // The error stays until a save succeeds.
    m_information.reset();
    refresh();
}

// The early return keeps onBusy calls paired. A run that stops before setBusy(true), such as a
// refused price change, still ends with setBusy(false), which then does nothing.
void ShopDraftPersistenceBar::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    refresh();
    if (m_inputs.onBusy) {
        m_inputs.onBusy(busy);
    }
}

void ShopDraftPersistenceBar::save() {
    if (m_busy || m_inputs.disabled || !m_controller || !m_inputs.preparations) {
        return;
    }
    // The final callback is where busy is cleared, which lets runSave() leave at any point after
    // setting it. A failure changes only the error line and leaves the input as it is.
    spawnGuarded(
        m_alive.token(), runSave(),
        FailureSink([this](const std::exception_ptr &) {
            m_error = kSaveUnconfirmed;
            refresh();
        }),
        [this] { setBusy(false); });
}

// Checks the price right, then the reason, then completeness, and only then becomes busy and
// writes. A refused check leaves a message; a cancelled reason prompt ends silently.
QCoro::Task<void> ShopDraftPersistenceBar::runSave() {
    const ResumeToken alive = m_alive.token();
    if (ShopDraftEditsCodec::changesSourcePrice(m_controller->draft())) {
        if (!m_inputs.mayChangePrice) {
            m_error = kRightsRequired;
            refresh();
            co_return;
        }
        const std::optional<QString> &given = m_controller->draft().priceAdjustmentReason();
        // Surrounding spaces do not count: " ok " has two characters and prompts again, while
        // "geste" passes.
        if (!given || given->trimmed().size() < 3) {
            if (!m_inputs.askPriceReason) {
                m_error = kRightsRequired;
                refresh();
                co_return;
            }
            QCoro::Task<std::optional<QString>> asking = m_inputs.askPriceReason(this, kReasonTitle, kReasonHelp);
            const std::optional<QString> reason = co_await resumeIn(alive, std::move(asking));
            if (!reason || !m_controller) {
                co_return;
            }
            // Stored before the draft copy and the generation are taken, so the reason is part of
            // what is sent and is not mistaken for a newer edit.
            m_controller->updatePriceAdjustmentReason(*reason);
        }
    }
    // A copy, because the controller's draft can change while the request runs. The checks below
    // also guard the optionals dereferenced in the call.
    const InvoiceDraft draft = m_controller->draft();
    if (!draft.target() || !draft.sourceReference() || !draft.expectedSourceSha256() ||
        invoiceDeclaredAmountsError(draft)) {
        m_error = kNotReady;
        refresh();
        co_return;
    }
    const quint64 generation = m_generation;
    setBusy(true);
    // A local owner keeps the repository alive for the whole request, independently of m_inputs.
    const std::shared_ptr<ShopPreparationRepository> preparations = m_inputs.preparations;
    // The source hash and the revision the edits were based on go with them, tying the write to
    // the version that was on screen.
    QCoro::Task<ShopPreparation> saving =
        preparations->save(*draft.target(), *draft.sourceReference(), *draft.expectedSourceSha256(),
                           ShopDraftEditsCodec::encode(draft), draft.shopDraftRevision());
    const ShopPreparation saved = co_await resumeIn(alive, std::move(saving));
    if (!m_controller) {
        co_return;
    }
    // If the save left from revision 3 and the screen has since moved to 5, writing back this
    // answer's revision would give the next save the wrong base.
    const InvoiceDraft &now = m_controller->draft();
    if (!sameOrder(now, draft) || now.shopDraftRevision() != draft.shopDraftRevision()) {
        // Another order or version is on screen now: this answer is not its own.
        co_return;
    }
    if (saved.revision) {
        m_applying = true;
        m_controller->updateShopDraftRevision(*saved.revision);
        m_applying = false;
    }
    // Sent at generation 7 and now at 8 means newer input exists. The baseline is then not moved,
    // since the current draft holds edits that were not in the request, and the bar stays dirty.
    const bool edited = m_generation != generation;
    if (!edited) {
        ShopDraftEditsCodec::rememberAcceptedPreparation(m_controller->draft());
    }
    m_dirty = edited;
    m_error.reset();
    m_information = edited ? kSavedWithNewer : kSaved;
    refresh();
}

void ShopDraftPersistenceBar::reload() {
    if (m_busy || m_inputs.disabled || !m_controller || !m_inputs.preparations) {
        return;
    }
    spawnGuarded(
        m_alive.token(), runReload(),
        FailureSink([this](const std::exception_ptr &) {
            m_error = kReloadRefused;
            refresh();
        }),
        [this] { setBusy(false); });
}

// Reads the saved version, then the catalogue, and builds the draft from both. The controller's
// draft is not touched here; every early exit leaves the input on screen.
QCoro::Task<void> ShopDraftPersistenceBar::runReload() {
    const ResumeToken alive = m_alive.token();
    if (m_dirty) {
        QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(new ShopDraftReloadConfirmation(this));
        const std::optional<int> answer = co_await resumeIn(alive, std::move(asking));
        if (answer != QDialog::Accepted || !m_controller) {
            co_return;
        }
    }
    const InvoiceDraft draft = m_controller->draft();
    if (!draft.target() || !draft.sourceReference()) {
        co_return;
    }
    // Taken after the confirmation, so edits made before it are the ones the user agreed to lose,
    // and later ones cancel the reload.
    const quint64 generation = m_generation;
    setBusy(true);
    const std::shared_ptr<ShopPreparationRepository> preparations = m_inputs.preparations;
    QCoro::Task<ShopPreparation> reading = preparations->read(*draft.target(), *draft.sourceReference());
    const ShopPreparation preparation = co_await resumeIn(alive, std::move(reading));
    if (!m_controller || !sameOrder(m_controller->draft(), draft)) {
        co_return;
    }
    // The snapshot and revision are dereferenced further down, so both must be present. A stale
    // source takes precedence in the message, even when nothing is saved.
    if (!preparation.saved || preparation.stale || !preparation.snapshot || !preparation.revision) {
        m_error = preparation.stale ? kStale : kNothingSaved;
        refresh();
        co_return;
    }
    // Caught by the failure sink in reload(), which shows its own message and ignores the
    // exception's text.
    if (!m_inputs.catalogReader) {
        throw StateException(kReloadRefused);
    }
    QCoro::Task<QList<ConnectedImportCatalogItem>> loading = m_inputs.catalogReader(*draft.target());
    const QList<ConnectedImportCatalogItem> catalog = co_await resumeIn(alive, std::move(loading));
    // Checked again because the catalogue read is another wait during which the order can change.
    if (!m_controller || !sameOrder(m_controller->draft(), draft)) {
        co_return;
    }
    // Placed after the last await, so no input can slip in between this test and the mapping. One
    // edit during either read, such as 12 becoming 13, is enough to cancel.
    if (m_generation != generation) {
        m_error = kReloadCancelled;
        refresh();
        co_return;
    }
    // The order is rebuilt from the saved snapshot first, then the saved edits are laid over it
    // with their author and revision.
    const InvoiceDraft mapped = ShopInvoiceDraftMapper().map(*preparation.snapshot, *draft.target(), catalog);
    const InvoiceDraft restored =
        ShopDraftEditsCodec::apply(mapped, preparation.draftEdits, preparation.author, *preparation.revision);
    m_error.reset();
    refresh();
    // Comes last: the receiver takes over the restored draft, and nothing in this function relies
    // on the old one afterwards.
    if (m_inputs.onRestored) {
        m_inputs.onRestored(restored);
    }
}

// The buttons ignore m_dirty, so an unchanged draft can be saved or reloaded too. Labels without
// text are hidden, not just emptied, so they take no room in the card.
void ShopDraftPersistenceBar::refresh() {
    m_status->setText(m_dirty ? u"Saisies locales à enregistrer"_s : u"Version enregistrée chargée"_s);
    m_progress->setVisible(m_busy);
    const bool enabled = !m_busy && !m_inputs.disabled;
    m_save->setEnabled(enabled);
    m_reload->setEnabled(enabled);
    m_informationLabel->setText(m_information.value_or(QString()));
    m_informationLabel->setVisible(m_information.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

} // namespace ledgra
