/*
 * Lets the user save an invoice draft as an unissued preparation or bring a saved one back, with
 * the two dialogs a restore may open. A press on either button passes canAct(), then a coroutine
 * copies the draft, marks the bar busy and waits on the repository, comparing the controller's
 * current draft with that copy after each wait. m_changes, raised by the controller's change
 * signal, reveals edits made in the meantime. present() derives buttons, progress and message from
 * the shared state, so code that changes that state has to call it. The bar does not write the
 * draft itself: a restored one goes to the onReplaceDraft callback.
 */
#include "features/invoice_screens/presentation/invoice_preparation_bar.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/instant.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_choice_row.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_preparation_codec.h"
#include "features/invoices/data/invoice_preparation_repository.h"
#include "features/invoices/domain/invoice_draft_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
namespace t = invoice_preparation_texts;

namespace {

// Two drafts without a target compare equal through nullopt, while a missing target differs from
// any present one, even one with an empty key.
std::optional<QString> targetKey(const InvoiceDraft &draft) {
    return draft.target() ? std::optional<QString>(draft.target()->key()) : std::nullopt;
}

// The labels lie on top of a clickable row. Letting mouse events through makes a click on the text
// count as a click on the row.
QLabel *passThrough(QLabel *label) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// Compares identity, not contents, so runSave() and runRestore() also need m_changes to notice
// edits.
bool isSameInvoicePreparation(const InvoiceDraft &a, const InvoiceDraft &b) {
    return targetKey(a) == targetKey(b) && a.issueOperationId() == b.issueOperationId() &&
           a.sourceReference() == b.sourceReference();
}

bool invoiceDraftHoldsInput(const InvoiceDraft &draft) {
    if (!draft.customerName().trimmed().isEmpty() || !draft.customerPhone().trimmed().isEmpty() ||
        !draft.customerEmail().trimmed().isEmpty()) {
        return true;
    }
    // Only the values count: a profile key with a blank value is no input.
    for (const auto &entry : draft.customerProfile()) {
        if (!entry.second.trimmed().isEmpty()) {
            return true;
        }
    }
    for (const InvoiceLineDraft &line : draft.lines()) {
        // Blank text is no input, but any nonzero price is: a line with an empty description and
        // unitPriceMinor 1 is enough for a restore to ask first.
        if (!line.description().trimmed().isEmpty() || line.unitPriceMinor() != 0) {
            return true;
        }
    }
    return false;
}

QString invoicePreparationChoiceSubtitle(const InvoicePreparationChoice &choice, const QTimeZone &zone) {
    const std::optional<InvoiceTemplateType> type = invoiceTemplateTypeFromName(choice.model);
    const QString model = type ? invoiceTemplateTypeLabel(*type) : choice.model;
    QString when = choice.updatedAt;
    // The parsed instant is converted to the given zone: an update at 10:00:00 UTC reads 12:00:00
    // in a zone two hours ahead.
    if (const std::optional<Instant> instant = Instant::parseIso8601(choice.updatedAt)) {
        when = instant->toDateTime(zone).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    return model + u" · "_s + choice.target.storeName() + u'\n' + when + u" · NON ÉMIS"_s;
}

// ---- InvoicePreparationPickerDialog ----

InvoicePreparationPickerDialog::InvoicePreparationPickerDialog(QList<InvoicePreparationChoice> choices,
                                                               QWidget *anchor, const QTimeZone &zone)
    : LedgraDialog(u"Reprendre un brouillon"_s, anchor, kWidth), m_choices(std::move(choices)) {
    setObjectName(u"invoicePreparationPicker"_s);
    // An empty list still opens the dialog, with a note in place of the rows, so the user learns
    // why there is nothing to pick.
    if (m_choices.isEmpty()) {
        body()->addWidget(ledgraPlainLabel(t::kNoPreparation, this,
                                           {.objectName = u"invoicePreparationPickerEmpty"_s, .role = LedgraRole::note}));
    } else {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(u"invoicePreparationPickerList"_s);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Caps the list so that many preparations scroll inside the dialog instead of stretching
        // it.
        scroll->setMaximumHeight(kListHeight);
        auto *rows = new QWidget(scroll);
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(0);
        QFont titleFont = font();
        titleFont.setWeight(QFont::DemiBold);
        for (qsizetype index = 0; index < m_choices.size(); ++index) {
            const InvoicePreparationChoice &choice = m_choices[index];
            // A blank customer name would leave the row without a title, so a placeholder stands
            // in; the stored choice keeps its own name.
            const QString title = choice.customerName.trimmed().isEmpty() ? u"Client à compléter"_s : choice.customerName;
            auto *row = new LedgraChoiceRow(u"invoice-preparation-"_s + QString::number(index), title, false, 64, rows);
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(10, 6, 10, 6);
            layout->setSpacing(12);
            layout->addWidget(new LedgraIconGlyph(ledgraIcon(u"description"_s), 28, row));
            auto *texts = new QVBoxLayout();
            texts->setSpacing(2);
            texts->addWidget(passThrough(ledgraPlainLabel(title, row, {.font = titleFont})));
            texts->addWidget(passThrough(ledgraPlainLabel(invoicePreparationChoiceSubtitle(choice, zone), row,
                                                          {.objectName = u"invoicePreparationSubtitle"_s,
                                                           .role = LedgraRole::note})));
            layout->addLayout(texts, 1);
            // The index stays valid because m_choices is not changed after construction.
            connect(row, &QPushButton::clicked, this, [this, index] { choose(int(index)); });
            rowsLayout->addWidget(row);
            rowsLayout->addWidget(ledgraListDivider(rows));
        }
        // Takes up spare height, so a short list stays at the top instead of spreading out.
        rowsLayout->addStretch(1);
        scroll->setWidget(rows);
        body()->addWidget(scroll);
    }
    auto *close = new LedgraActionButton(ledgraIcon(u"close"_s), u"Fermer"_s, LedgraActionStyle::text, this);
    close->setObjectName(u"invoicePreparationPickerClose"_s);
    close->setOnPressed([this] { reject(); });
    actions()->addWidget(close);
}

void InvoicePreparationPickerDialog::choose(int index) {
    // choose() is public, so the index is checked here; one out of range leaves the dialog open
    // and m_chosen untouched.
    if (index < 0 || index >= m_choices.size()) {
        return;
    }
    // Must be set before accept(), since pickInvoicePreparation() reads chosen() from the accepted
    // signal.
    m_chosen = m_choices[index];
    accept();
}

QCoro::Task<std::optional<InvoicePreparationChoice>> pickInvoicePreparation(QWidget *context,
                                                                            QList<InvoicePreparationChoice> choices) {
    // The QPointer turns null when the dialog is destroyed, so it does not dangle after the wait
    // below.
    QPointer<InvoicePreparationPickerDialog> dialog = new InvoicePreparationPickerDialog(std::move(choices), context);
    // Read before the dialog goes: ask() deletes it on the next turn.
    std::optional<InvoicePreparationChoice> chosen;
    // chosen lives in the coroutine frame, which has to outlast the signal. With the dialog as
    // context object, the connection ends together with the dialog.
    QObject::connect(dialog, &QDialog::accepted, dialog, [&chosen, dialog] { chosen = dialog->chosen(); });
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    // An empty result also differs from Accepted, so a dialog that ended without a code counts as
    // no choice.
    if (result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return chosen;
}

// ---- InvoicePreparationReloadDialog ----

InvoicePreparationReloadDialog::InvoicePreparationReloadDialog(QWidget *anchor)
    : LedgraDialog(u"Recharger le brouillon enregistré ?"_s, anchor) {
    setObjectName(u"invoicePreparationReloadDialog"_s);
    body()->addWidget(ledgraPlainLabel(u"Vos saisies locales seront remplacées par cette version."_s, this));
    m_keep = new LedgraActionButton(ledgraIcon(u"undo"_s), u"Garder mes saisies"_s, LedgraActionStyle::text, this);
    m_keep->setObjectName(u"invoicePreparationKeep"_s);
    // runRestore() goes on only after Accepted, so this button ends the restore and leaves the
    // draft as it is.
    m_keep->setOnPressed([this] { reject(); });
    actions()->addWidget(m_keep);
    m_reload = new LedgraActionButton(ledgraIcon(u"restore"_s), u"Recharger"_s, LedgraActionStyle::filled, this);
    m_reload->setObjectName(u"invoicePreparationReload"_s);
    m_reload->setOnPressed([this] { accept(); });
    actions()->addWidget(m_reload);
}

// ---- InvoicePreparationBar ----

InvoicePreparationBar::InvoicePreparationBar(InvoicePreparationBarInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(u"invoicePreparationBar"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new QFrame(this);
    card->setObjectName(u"invoicePreparationCard"_s);
    ledgraSetRole(card, LedgraRole::card);
    outer->addWidget(card);
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setSpacing(8);
    QFont heading = font();
    heading.setWeight(QFont::Bold);
    rows->addWidget(ledgraPlainLabel(t::kHeading, card, {.objectName = u"invoicePreparationHeading"_s, .font = heading}));
    m_progress = new LedgraThinBar(card);
    m_progress->setObjectName(u"invoicePreparationProgress"_s);
    rows->addWidget(m_progress);

    const QColor ink = palette().color(QPalette::ButtonText);
    auto *bar = new LedgraActionBar(card, 8);
    m_save = new LedgraActionButton(ledgraIcon(u"save"_s, palette().color(QPalette::HighlightedText)),
                                    u"Enregistrer le brouillon"_s, LedgraActionStyle::filled, bar);
    m_save->setObjectName(u"invoicePreparationSave"_s);
    m_save->setOnPressed([this] { save(); });
    bar->addWidget(m_save);
    m_restore = new LedgraActionButton(ledgraIcon(u"restore"_s, ink), u"Reprendre un brouillon"_s,
                                       LedgraActionStyle::outlined, bar);
    m_restore->setObjectName(u"invoicePreparationRestore"_s);
    m_restore->setOnPressed([this] { restore(); });
    bar->addWidget(m_restore);
    rows->addWidget(bar);
    m_messageLabel = ledgraPlainLabel({}, card, {.objectName = u"invoicePreparationMessage"_s, .role = LedgraRole::note});
    rows->addWidget(m_messageLabel);

    connect(m_inputs.controller, &InvoiceDraftController::changed, this, [this] {
        // Counts every change, also those during a run: runSave() and runRestore() compare the
        // count with the one they started from.
        ++m_changes;
        // A message describes the draft as it was when a run ended, so the next edit clears it.
        // While busy it is left alone.
        if (m_message && !m_busy) {
            m_message.reset();
        }
        present();
    });
    present();
}

InvoicePreparationBar::~InvoicePreparationBar() {
    // Happens before the members are destroyed, so a run still waiting finds its token ended
    // instead of resuming on a dead bar.
    m_alive.invalidate();
}

void InvoicePreparationBar::setLocked(bool locked) {
    if (locked == m_inputs.locked) {
        return;
    }
    // Locking blocks new actions only. A run already started goes on, because canAct() is tested
    // at the start and not after each wait.
    m_inputs.locked = locked;
    present();
}

// Both actions need a target: a restore without one has no workspace to list.
bool InvoicePreparationBar::canAct() const {
    const InvoiceDraft &draft = m_inputs.controller->draft();
    // runRestore() dereferences the target without a test of its own and relies on this check. A
    // null repository disables both buttons.
    return !m_busy && !m_inputs.locked && m_inputs.repository && draft.target() &&
           InvoicePreparationCodec::supports(draft);
}

void InvoicePreparationBar::setBusy(bool busy) {
    m_busy = busy;
    // runRestore() can end while a dialog phase is still marked, for example when the picker is
    // dismissed, so the end of the busy state clears that mark too.
    if (!busy) {
        m_picking = false;
    }
    present();
    if (m_inputs.reportBusy) {
        m_inputs.reportBusy(busy);
    }
}

void InvoicePreparationBar::setPicking(bool picking) {
    m_picking = picking;
    present();
}

void InvoicePreparationBar::present() {
    // Progress stands for waiting on the repository. While a dialog waits for the user it is
    // hidden, yet m_busy stays true and keeps both buttons disabled.
    m_progress->setVisible(m_busy && !m_picking);
    const bool enabled = canAct();
    m_save->setEnabled(enabled);
    m_restore->setEnabled(enabled);
    m_messageLabel->setText(m_message.value_or(QString()));
    m_messageLabel->setVisible(m_message.has_value());
}

void InvoicePreparationBar::save() {
    // The button is disabled in this case, but save() is public and can be called directly.
    if (!canAct()) {
        return;
    }
    const ResumeToken alive = m_alive.token();
    // runSave() does not clear the busy state itself; the last callback does, so its early
    // co_returns need no cleanup. The error detail is ignored in favour of a fixed text.
    spawnGuarded(
        alive, runSave(alive),
        [this](const QString &) {
            m_message = t::kSaveFailed;
            present();
        },
        [this] { setBusy(false); });
}

QCoro::Task<void> InvoicePreparationBar::runSave(ResumeToken alive) {
    // Count and draft are read together before anything waits, so an unchanged count at the end
    // means the saved copy still matches the draft.
    const quint64 changes = m_changes;
    const InvoiceDraft taken = m_inputs.controller->draft();
    // A copy of the shared pointer keeps the repository alive through the waits, whatever happens
    // to m_inputs.
    const std::shared_ptr<InvoicePreparationRepository> repository = m_inputs.repository;
    setBusy(true);
    std::optional<QString> sourceHash;
    // A stamp for this draft supplies the source hash without waiting; when that gives none, the
    // repository is asked for it.
    if (const std::optional<InvoicePreparationStamp> stamp = repository->stamp(taken)) {
        sourceHash = stamp->sourceSha256();
    }
    if (!sourceHash) {
        sourceHash = co_await resumeIn(alive, repository->sourceHash(taken));
    }
    // Another draft may have been opened during the wait, in which case nothing is saved. Mere
    // edits pass this test.
    if (!isSameInvoicePreparation(m_inputs.controller->draft(), taken)) {
        co_return;
    }
    // Saves the copy from the start, not the current draft, so later edits are not part of the
    // stored version.
    co_await resumeIn(alive, repository->save(taken, sourceHash));
    // The save has gone through by now, but a message about it would appear beside a different
    // draft, so none is set.
    if (!isSameInvoicePreparation(m_inputs.controller->draft(), taken)) {
        co_return;
    }
    // If the count was 4 at the start and one edit came in, 5 differs from 4 and the text says
    // that newer input is still unsaved.
    m_message = m_changes == changes ? t::kSaved : t::kSavedBehind;
    present();
}

void InvoicePreparationBar::restore() {
    if (!canAct()) {
        return;
    }
    const ResumeToken alive = m_alive.token();
    // Dismissing a dialog leaves runRestore() through co_return and not as an error, so it shows
    // no failure text.
    spawnGuarded(
        alive, runRestore(alive),
        [this](const QString &) {
            m_message = t::kRestoreFailed;
            present();
        },
        [this] { setBusy(false); });
}

QCoro::Task<void> InvoicePreparationBar::runRestore(ResumeToken alive) {
    // Taken before the list is fetched, so an edit at any later point of the restore is noticed,
    // including during the dialogs.
    const quint64 changes = m_changes;
    const InvoiceDraft taken = m_inputs.controller->draft();
    const std::shared_ptr<InvoicePreparationRepository> repository = m_inputs.repository;
    setBusy(true);
    const QList<InvoicePreparationChoice> choices =
        co_await resumeIn(alive, repository->list(taken.target()->workspaceId(), m_inputs.targets));
    if (!isSameInvoicePreparation(m_inputs.controller->draft(), taken)) {
        co_return;
    }
    // Covers the picker and the reload question that may follow it.
    setPicking(true);
    const std::optional<InvoicePreparationChoice> chosen = co_await resumeIn(alive, pickInvoicePreparation(this, choices));
    if (!chosen || !isSameInvoicePreparation(m_inputs.controller->draft(), taken)) {
        co_return;
    }
    // Tests the copy from the start. Input typed since then is caught by the m_changes comparison
    // further down.
    if (invoiceDraftHoldsInput(taken)) {
        const std::optional<int> answer = co_await resumeIn(alive, LedgraDialog::ask(new InvoicePreparationReloadDialog(this)));
        if (answer != QDialog::Accepted || !isSameInvoicePreparation(m_inputs.controller->draft(), taken)) {
            co_return;
        }
    }
    // The user has decided, so progress shows again while the chosen preparation is read.
    setPicking(false);
    const InvoiceDraft read = co_await resumeIn(alive, repository->read(*chosen));
    if (!isSameInvoicePreparation(m_inputs.controller->draft(), taken)) {
        co_return;
    }
    // One edit is enough, even if it was undone: with 7 at the start and 8 now, the read draft is
    // discarded and the current one stays. A save in the same position still succeeds, as it
    // overwrites no input.
    if (m_changes != changes) {
        m_message = t::kRestoreDropped;
        present();
        co_return;
    }
    // Keep this as the last step, since the members may be gone after the call. Without a callback
    // the read draft is dropped silently.
    if (m_inputs.onReplaceDraft) {
        // The host opens the read draft in a new composer, which may end this bar.
        m_inputs.onReplaceDraft(read);
    }
}

} // namespace ledgra
