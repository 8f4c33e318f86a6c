/*
 * Shows an invoice's issued number or, while it has none, the next proposed one, read
 * asynchronously as a creation context for the current target. New inputs enter through
 * setInputs(), which either redraws or calls reload(); reload() clears the old context, starts
 * read() and lets present() derive every widget's state from the members. The context is also
 * handed to the owner through a callback, always on a later event loop turn. A request counter
 * ties these steps together: whatever belongs to an older request than the latest reload is
 * dropped.
 */
#include "features/invoice_screens/presentation/invoice_creation_reference_card.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/invoice_screens/presentation/veyra_invoice_history_dialog.h"
#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"
#include "features/invoices/data/supabase_veyra_invoice_history_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Joins the three ids with slashes so that two optional targets can be compared as one string: ids
// w1, b2 and s3 give "w1/b2/s3".
QString targetKey(const std::optional<InvoiceDraftTarget> &target) {
    if (!target) {
        return {};
    }
    return target->workspaceId().value() + u'/' + target->businessProfileId().value() + u'/' +
           target->storeId().value();
}

// Compares just the inputs that affect the read. The issued number and the replace callback are
// left out, so a change to either redraws without a new request, while a different reloadCount
// forces one even when the rest is equal.
bool sameReadInputs(const InvoiceCreationReferenceInputs &a, const InvoiceCreationReferenceInputs &b) {
    return targetKey(a.target) == targetKey(b.target) && a.sourceReference == b.sourceReference &&
           a.historicalSource == b.historicalSource && a.reloadCount == b.reloadCount;
}

QFont sized(const QFont &base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

InvoiceCreationReferenceCard::InvoiceCreationReferenceCard(
    std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering,
    std::function<void(std::optional<InvoiceCreationContext>)> onContext, InvoiceCreationContextRead read,
    QWidget *parent)
    : LedgraCard({}, parent), m_numbering(std::move(numbering)), m_onContext(std::move(onContext)),
      m_read(std::move(read)) {
    setObjectName(u"invoiceCreationReferenceCard"_s);
    // A supplied read function takes the repository's place. With neither a function nor a
    // numbering repository, canRead() stays false and the card shows no proposal.
    if (m_numbering && !m_read) {
        // One repository per card, over the numbering's transport.
        m_creation = std::make_unique<SupabaseVeyraInvoiceCreationRepository>(m_numbering->transport());
    }
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    body()->addLayout(row);
    row->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(ledgraIcon(u"tag"_s).pixmap(24, 24));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout();
    column->setSpacing(6);
    row->addLayout(column, 1);
    m_heading = ledgraPlainLabel({}, this, {.objectName = u"invoice-number-heading"_s,
                                            .font = sized(font(), 16, QFont::Bold)});
    column->addWidget(m_heading);
    m_bar = new LedgraThinBar(this);
    column->addWidget(m_bar);
    const QFont headline = sized(font(), 26, QFont::ExtraBold);
    m_issued = ledgraPlainLabel({}, this, {.objectName = u"issued-number"_s, .font = headline});
    column->addWidget(m_issued);
    m_proposed = ledgraPlainLabel({}, this, {.objectName = u"proposed-invoice-number"_s, .font = headline});
    column->addWidget(m_proposed);
    m_missing = ledgraPlainLabel({}, this, {.objectName = u"invoice-number-missing"_s, .role = LedgraRole::note});
    column->addWidget(m_missing);
    m_legacy = ledgraPlainLabel(kLegacyNote, this, {.objectName = u"invoice-number-legacy"_s});
    column->addWidget(m_legacy);
    m_server = ledgraPlainLabel(kServerNote, this, {.objectName = u"invoice-number-server"_s, .role = LedgraRole::note});
    column->addWidget(m_server);
    m_history = new LedgraActionButton(ledgraIcon(u"history"_s), u"Historique des modifications"_s,
                                       LedgraActionStyle::text, this);
    m_history->setObjectName(u"open-veyra-invoice-history"_s);
    m_history->setOnPressed([this] { openHistory(); });
    column->addWidget(m_history, 0, Qt::AlignLeft);
    m_replace = new LedgraActionButton(ledgraIcon(u"swap_horiz"_s), u"Remplacer cette facture · Propriétaire"_s,
                                       LedgraActionStyle::outlined, this);
    m_replace->setObjectName(u"replace-historical-invoice"_s);
    // Looks the callback up at press time, so the button follows the latest setInputs() call
    // without being reconnected.
    m_replace->setOnPressed([this] {
        if (m_inputs && m_inputs->replace) {
            m_inputs->replace();
        }
    });
    column->addWidget(m_replace, 0, Qt::AlignLeft);
    m_price = ledgraPlainLabel({}, this, {.objectName = u"invoice-number-price-right"_s, .role = LedgraRole::note});
    column->addWidget(m_price);

    m_refresh = new LedgraActionButton(ledgraIcon(u"refresh"_s), {}, LedgraActionStyle::text, this);
    m_refresh->setObjectName(u"refresh-invoice-number"_s);
    m_refresh->setTooltipText(u"Actualiser le prochain numéro"_s);
    m_refresh->setOnPressed([this] { reload(); });
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    // Runs before any inputs exist; present() then falls back to default inputs, so the labels
    // start in a consistent state.
    present();
}

InvoiceCreationReferenceCard::~InvoiceCreationReferenceCard() {
    // Ends the token given to the running read and its failure handler before the members they use
    // are destroyed.
    m_alive.invalidate();
}

bool InvoiceCreationReferenceCard::canRead() const {
    return m_inputs && m_inputs->target && (m_creation || m_read);
}

// The bill whose history can be opened: the issued number first, else the source bill of the
// loaded context. A value also guarantees that inputs, target and numbering are present, which
// openHistory() relies on.
std::optional<QString> InvoiceCreationReferenceCard::historyReference() const {
    if (!m_inputs || !m_inputs->target || !m_numbering) {
        return std::nullopt;
    }
    if (m_inputs->issuedNumber) {
        return m_inputs->issuedNumber;
    }
    return m_context ? m_context->sourceBill : std::nullopt;
}

VeyraInvoiceHistoryDialog *InvoiceCreationReferenceCard::openHistory() {
    const std::optional<QString> reference = historyReference();
    if (!reference) {
        return nullptr;
    }
    // Can be dereferenced because historyReference() returned a value.
    const InvoiceDraftTarget target = *m_inputs->target;
    // The restore callback may run after the card is gone; the guarded pointer then turns it into
    // a no-op.
    QPointer<InvoiceCreationReferenceCard> card(this);
    return showVeyraInvoiceHistory(
        this, {.history = std::make_shared<SupabaseVeyraInvoiceHistoryRepository>(m_numbering->transport()),
               .workspace = target.workspaceId(),
               .billReference = *reference,
               .target = target,
               .restorationAllowed = m_context && m_context->canChangePrice,
               .onRestored =
                   [card] {
                       if (card) {
                           card->reload();
                       }
                   },
               .output = m_historyOutput});
}

void InvoiceCreationReferenceCard::setInputs(InvoiceCreationReferenceInputs inputs) {
    // Must be worked out before the move below overwrites the previous inputs. The first call
    // always reads.
    const bool readAgain = !m_inputs || !sameReadInputs(*m_inputs, inputs);
    m_inputs = std::move(inputs);
    if (readAgain) {
        reload();
    } else {
        present();
    }
}

void InvoiceCreationReferenceCard::reload() {
    // Makes every earlier request stale, including its queued publications.
    const quint64 request = ++m_request;
    // Drops the old number and price right at once, so neither stays on screen or with the owner
    // while the new read runs.
    m_context.reset();
    m_failed = false;
    m_loading = canRead();
    present();
    // Tells the owner that the context is gone, even when no read can follow. After a failed read
    // this remains the last value published.
    publishLater(std::nullopt, request);
    if (!canRead()) {
        return;
    }
    spawnGuarded(
        m_alive.token(), read(request, *m_inputs->target), [this, request](const QString &) {
            // A late failure of an older request must not replace the state of the newer one.
            if (request == m_request) {
                m_failed = true;
                m_loading = false;
                present();
            }
        });
}

QCoro::Task<void> InvoiceCreationReferenceCard::read(quint64 request, InvoiceDraftTarget target) {
    // Copied before the suspension, since setInputs() may replace m_inputs while the read is
    // pending.
    const std::optional<QString> reference = m_inputs->sourceReference;
    const bool historical = m_inputs->historicalSource;
    // The supplied function wins; otherwise a historical source is read with its reference, and
    // any other source uses the generic read, which ignores the reference.
    QCoro::Task<InvoiceCreationContext> reading = m_read ? m_read(target, reference, historical)
                                                  : historical ? m_creation->read(target, reference)
                                                               : m_creation->readGeneric(target);
    InvoiceCreationContext context = co_await resumeIn(m_alive.token(), std::move(reading));
    // Another reload may have started during the wait; its result will fill the card instead.
    if (request != m_request) {
        co_return;
    }
    m_context = context;
    m_loading = false;
    present();
    publishLater(context, request);
}

// Defers the callback so that the owner is not re-entered from within setInputs() or reload(). The
// request is checked when the timer fires: after two immediate reloads, numbered 1 and 2, the
// empty context of 1 is discarded and that of 2 delivered. Destroying the card cancels the pending
// call.
void InvoiceCreationReferenceCard::publishLater(std::optional<InvoiceCreationContext> context, quint64 request) {
    QTimer::singleShot(0, this, [this, context = std::move(context), request] {
        if (request == m_request && m_onContext) {
            m_onContext(context);
        }
    });
}

void InvoiceCreationReferenceCard::present() {
    const InvoiceCreationReferenceInputs inputs = m_inputs.value_or(InvoiceCreationReferenceInputs{});
    const bool issued = inputs.issuedNumber.has_value();
    m_heading->setText(issued ? u"Numéro émis"_s : u"Prochain numéro proposé"_s);
    m_bar->setVisible(m_loading);
    m_issued->setVisible(issued);
    m_issued->setText(inputs.issuedNumber.value_or(QString()));
    m_proposed->setVisible(!issued && m_context);
    m_proposed->setText(m_context ? m_context->proposedNumber() : QString());
    // Hidden during a read, when the bar alone shows the state. It appears once a read has failed
    // or when none could start, and the text below tells these two cases apart.
    m_missing->setVisible(!issued && !m_context && !m_loading);
    m_missing->setText(m_failed ? kUnavailable : kNoTarget);
    m_legacy->setVisible(!issued && inputs.historicalSource && m_context && m_context->legacyNextNumber);
    m_server->setVisible(!issued);
    m_history->setVisible(historyReference().has_value());
    const bool canReplace = m_context && m_context->canChangePrice && inputs.replace;
    // Visibility and permission are separate: a historical invoice with a source bill but no price
    // right shows the button disabled.
    m_replace->setVisible(!issued && inputs.historicalSource && m_context && m_context->sourceBill);
    m_replace->setEnabled(canReplace);
    m_price->setVisible(m_context.has_value());
    m_price->setText(m_context && m_context->canChangePrice ? kOwnerVerified : kPriceProtected);
    m_refresh->setVisible(!issued);
    // No second read can be started by hand while one is running.
    m_refresh->setEnabled(!m_loading && canRead());
}

} // namespace ledgra
