/*
 * Loads the origin of one invoice, shows it in a card and saves a corrected lead source. reload
 * and save follow the same path: take a token from m_requests, set m_busy, run a coroutine, then
 * let the closing callback clear m_busy and call rebuildDetails. Both coroutines hand their answer
 * to accept, which fills m_origin and m_selectedSource. Widget state is derived from those members
 * in refreshControls, so code that changes one of them has to end in that call. The details block
 * is built on demand and kept in a keyed slot, while the refresh button, bar and message line live
 * as long as the panel.
 */
#include "features/invoice_screens/presentation/invoice_origin_panel.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/invoices/data/supabase_invoice_origin_repository.h"

#include <QComboBox>
#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for the error's own text, and also serves when there is no repository at all.
const QString kLoadFailed = u"Origine indisponible. Réessayez."_s;
// Worded as unconfirmed because a failed call doesn't prove that nothing was stored; a reload
// shows what the backend holds.
const QString kSaveFailed = u"Modification non confirmée. Actualisez avant de réessayer."_s;

} // namespace

InvoiceOriginPanel::InvoiceOriginPanel(Inputs inputs, QWidget *parent)
    : LedgraCard(u"Origine et échéances"_s, parent), m_inputs(std::move(inputs)) {
    setObjectName(u"invoiceOriginPanel"_s);
    m_refresh = new LedgraActionButton(ledgraIcon(u"refresh"_s), {}, LedgraActionStyle::text, this);
    m_refresh->setObjectName(u"refresh-invoice-origin"_s);
    m_refresh->setToolTip(u"Actualiser"_s);
    m_refresh->setAccessibleName(u"Actualiser"_s);
    addTrailing(m_refresh);
    m_bar = new LedgraThinBar(this);
    m_bar->setObjectName(u"invoiceOriginLoading"_s);
    body()->addWidget(m_bar);
    m_messageLine = new LedgraStatusLine(LedgraStatusLine::Kind::error, {}, this);
    m_messageLine->setObjectName(u"invoiceOriginMessage"_s);
    body()->addWidget(m_messageLine);
    m_details = new KeyedSlot(this);
    body()->addWidget(m_details);
    // Stays last: reload runs refreshControls at once, and that uses m_refresh, m_bar and
    // m_messageLine without a null check.
    reload();
}

InvoiceOriginPanel::~InvoiceOriginPanel() {
    // The callbacks handed to spawnGuarded capture this, so outstanding requests are invalidated
    // before the members go away.
    m_requests.invalidate();
}

void InvoiceOriginPanel::setInputs(Inputs inputs) {
    // Compared before m_inputs is overwritten; after the move both sides would be the same. A
    // change of repository alone doesn't count as a move, so the shown origin and the typed reason
    // stay during the reload.
    const bool moved = inputs.workspaceId != m_inputs.workspaceId || inputs.invoiceId != m_inputs.invoiceId;
    m_inputs = std::move(inputs);
    if (moved) {
        m_origin.reset();
        m_selectedSource.reset();
        m_reason.clear();
        m_details->clear();
    }
    reload();
}

// Keeps m_origin while the new answer is on its way, so the old details stay on screen with their
// controls held back by m_busy. A failed load leaves them there and adds the message.
void InvoiceOriginPanel::reload() {
    const ResumeToken current = m_requests.next();
    m_busy = true;
    m_message.reset();
    refreshControls();
    // runLoad dereferences the repository unchecked, so its absence is settled here, without
    // starting a coroutine and without touching the details block.
    if (!m_inputs.repository) {
        m_message = kLoadFailed;
        m_busy = false;
        refreshControls();
        return;
    }
    // The error callback sets just the text; clearing m_busy belongs to the closing callback,
    // which rebuilds the details from whatever m_origin then holds.
    spawnGuarded(
        current, runLoad(current), [this](const QString &) { m_message = kLoadFailed; },
        [this] {
            m_busy = false;
            rebuildDetails();
        });
}

QCoro::Task<void> InvoiceOriginPanel::runLoad(ResumeToken current) {
    // A local shared_ptr keeps the repository alive across the suspension even if setInputs
    // replaces m_inputs meanwhile.
    const std::shared_ptr<SupabaseInvoiceOriginRepository> repository = m_inputs.repository;
    QCoro::Task<InvoiceOrigin> reading = repository->read(m_inputs.workspaceId, m_inputs.invoiceId);
    InvoiceOrigin origin = co_await resumeIn(current, std::move(reading));
    accept(std::move(origin));
}

void InvoiceOriginPanel::accept(InvoiceOrigin origin) {
    // An answer about another invoice is never shown under this one.
    if (origin.workspaceId != m_inputs.workspaceId || origin.invoiceId != m_inputs.invoiceId) {
        // Thrown before a member changes, so the previous origin and selection survive. In runSave
        // it also skips the clearing of the typed reason.
        throw FormatException(u"Origine hors périmètre"_s);
    }
    // Read before origin is moved from on the next statement. It replaces an unsaved choice in the
    // select field with the stored one, whereas m_reason is left alone.
    m_selectedSource = origin.leadSource;
    m_origin = std::move(origin);
}

// The length counts without surrounding blanks: "  ab " trims to 2 characters and is refused,
// "abc" has 3 and passes. The source need not differ from the stored one.
bool InvoiceOriginPanel::canSave() const {
    return !m_busy && m_origin && m_origin->canManage && m_selectedSource &&
           m_reason.trimmed().size() >= kReasonMinLength;
}

void InvoiceOriginPanel::save() {
    // Checked again here because the reason field's submitted signal calls save directly, whatever
    // the state of the button. It also drops a second call while the first is busy.
    if (!canSave()) {
        return;
    }
    const ResumeToken current = m_requests.next();
    m_busy = true;
    m_message.reset();
    refreshControls();
    // The coroutine gets its own copies of the origin, source and reason, so a later setInputs
    // that resets the members can't change what is being sent. The reason goes in as typed;
    // trimming serves the length check.
    spawnGuarded(
        current, runSave(current, *m_origin, m_selectedSource, m_reason),
        [this](const QString &) { m_message = kSaveFailed; },
        [this] {
            m_busy = false;
            rebuildDetails();
        });
}

QCoro::Task<void> InvoiceOriginPanel::runSave(ResumeToken current, InvoiceOrigin origin,
                                              std::optional<QString> source, QString reason) {
    const std::shared_ptr<SupabaseInvoiceOriginRepository> repository = m_inputs.repository;
    QCoro::Task<InvoiceOrigin> saving = repository->save(std::move(origin), std::move(source), std::move(reason));
    InvoiceOrigin saved = co_await resumeIn(current, std::move(saving));
    accept(std::move(saved));
    // Reached after the answer was accepted; on a failure the reason stays for another attempt.
    m_reason.clear();
    // Clearing m_reason doesn't touch the widget, and rebuildDetails may keep the same block, so
    // the field is emptied as well.
    if (m_reasonField) {
        m_reasonField->setText({});
    }
}

QString InvoiceOriginPanel::dueText(const std::optional<Instant> &at, const QString &zone) {
    if (!at) {
        return u"À préciser"_s;
    }
    // For 5 March 2024 13:30 UTC, "Europe/Paris" gives "05/03/2024 14:30 (Europe/Paris)", and an
    // unknown zone gives "05/03/2024 13:30 (UTC)".
    QTimeZone known(zone.toUtf8());
    const bool valid = !zone.isEmpty() && known.isValid();
    const QDateTime local = at->toDateTime(valid ? known : QTimeZone::utc());
    return local.toString(u"dd/MM/yyyy HH:mm"_s) + u" ("_s + (valid ? zone : u"UTC"_s) + u')';
}

QString InvoiceOriginPanel::creationText(const QString &sourceApplication) {
    if (sourceApplication == u"vantro_order"_s) {
        return u"Vantro"_s;
    }
    if (sourceApplication == u"quorel"_s) {
        return u"Quorel"_s;
    }
    if (sourceApplication == u"tellura"_s) {
        return u"Tellura"_s;
    }
    if (sourceApplication == u"commerce"_s) {
        return u"Commande Orvane"_s;
    }
    // Reached by every value not matched above, the empty string included, so a new application
    // code reads as manual until it gets a branch.
    return u"Manuelle"_s;
}

void InvoiceOriginPanel::rebuildDetails() {
    if (!m_origin) {
        m_details->clear();
        m_source = nullptr;
        m_reasonField = nullptr;
        m_save = nullptr;
        m_youcan = nullptr;
        refreshControls();
        return;
    }
    // A new revision shows its stored choice; the same one keeps the block and its reason.
    const QString key = m_origin->invoiceId.value() + u':' + QString::number(m_origin->originRevision) + u':' +
                        (m_origin->canManage ? u"m"_s : u"r"_s);
    // Invoice "i1" at revision 4 gives "i1:4:m" for a manager and "i1:4:r" otherwise, so a change
    // of rights rebuilds the block even at the same revision. The pointers are nulled first
    // because buildDetails sets m_reasonField and m_save for managers alone.
    if (m_details->key() != key || !m_details->hasChild()) {
        m_source = nullptr;
        m_reasonField = nullptr;
        m_save = nullptr;
        m_youcan = nullptr;
        m_details->present(key, [this](QWidget *parent) { return buildDetails(parent); });
    }
    // A kept block may still show an unsaved pick, while accept has put the stored source back in
    // m_selectedSource.
    if (m_source) {
        m_source->setCurrentValue(m_selectedSource);
    }
    refreshControls();
}

// Needs m_origin to be set, which rebuildDetails checks beforehand. The widgets are children of
// the returned block and go with it.
QWidget *InvoiceOriginPanel::buildDetails(QWidget *parent) {
    const InvoiceOrigin &origin = *m_origin;
    auto *block = new QWidget(parent);
    block->setObjectName(u"invoiceOriginDetails"_s);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(ledgraPlainLabel(u"Création : "_s + creationText(origin.sourceApplication), block,
                                       {.objectName = u"invoiceOriginCreation"_s}));
    if (origin.sourceReference) {
        QLabel *reference = ledgraPlainLabel(u"Référence : "_s + *origin.sourceReference, block,
                                             {.objectName = u"invoiceOriginReference"_s});
        reference->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(reference);
    }
    column->addWidget(ledgraPlainLabel(u"Paiement prévu : "_s + dueText(origin.paymentDueAt, origin.timeZone), block,
                                       {.objectName = u"invoiceOriginPaymentDue"_s}));
    column->addWidget(ledgraPlainLabel(u"Livraison prévue : "_s + dueText(origin.deliveryDueAt, origin.timeZone),
                                       block, {.objectName = u"invoiceOriginDeliveryDue"_s}));

    m_source = new LedgraSelectField({.objectName = u"invoice-origin-source"_s, .label = u"Source commerciale"_s},
                                     block);
    QList<LedgraSelectField::Entry> entries;
    for (const InvoiceOrigin::LeadSource &source : origin.leadSources) {
        entries.append({source.first, source.second});
    }
    m_source->setEntries(entries);
    m_source->setCurrentValue(m_selectedSource);
    // The choice decides both whether saving is possible and whether the YouCan note shows, hence
    // the refresh.
    connect(m_source, &LedgraSelectField::chosen, this, [this](const QString &value) {
        m_selectedSource = value;
        refreshControls();
    });
    column->addWidget(m_source);
    if (origin.canManage) {
        m_reasonField = new LedgraFieldRow({.objectName = u"invoice-origin-reason"_s,
                                            .label = u"Motif de correction"_s,
                                            .helper = u"La correction est historisée. Le document émis reste figé."_s,
                                            .maxLength = kReasonMaxLength},
                                           block);
        // Puts back a reason typed before the block was rebuilt, for instance when a reload
        // brought a newer revision.
        m_reasonField->setText(m_reason);
        connect(m_reasonField, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
            m_reason = text;
            refreshControls();
        });
        connect(m_reasonField, &LedgraFieldRow::submitted, this, [this] { save(); });
        column->addWidget(m_reasonField);
        m_save = new LedgraActionButton(ledgraIcon(u"save"_s), u"Enregistrer la source"_s, LedgraActionStyle::filled,
                                        block);
        m_save->setObjectName(u"save-invoice-origin"_s);
        column->addWidget(m_save, 0, Qt::AlignLeft);
    }
    m_youcan = ledgraPlainLabel(u"YouCan : source saisie manuellement."_s, block,
                                {.objectName = u"invoiceOriginYoucan"_s, .role = LedgraRole::note});
    column->addWidget(m_youcan);
    return block;
}

// Accepts a details block that is absent or has no manager fields, hence the null checks. A button
// whose action isn't allowed gets an empty handler.
void InvoiceOriginPanel::refreshControls() {
    m_refresh->setOnPressed(m_busy ? std::function<void()>() : std::function<void()>([this] { reload(); }));
    m_bar->setVisible(m_busy);
    m_messageLine->showStatus(LedgraStatusLine::Kind::error, m_message.value_or(QString()));
    const bool manage = m_origin && m_origin->canManage;
    if (m_source) {
        m_source->comboBox()->setEnabled(!m_busy && manage);
    }
    if (m_reasonField) {
        m_reasonField->setEnabled(!m_busy);
    }
    if (m_save) {
        m_save->setOnPressed(canSave() ? std::function<void()>([this] { save(); }) : nullptr);
    }
    if (m_youcan) {
        // An unset source compares unequal, so the note is hidden then.
        m_youcan->setVisible(m_selectedSource == u"youcan"_s);
    }
}

QString InvoiceOriginPanel::shownText() const {
    QStringList texts;
    for (const QLabel *label : findChildren<QLabel *>()) {
        // Visibility is taken relative to the panel, so the text can be read before the panel
        // itself is on screen, and a hidden YouCan note is left out.
        if (!label->text().isEmpty() && label->isVisibleTo(this)) {
            texts.append(label->text());
        }
    }
    return texts.join(u'\n');
}

} // namespace ledgra
