/*
 * Shows the next invoice number and keeps the display in step with the latest read. refresh()
 * starts load(), which clears the old result, reads from the repository and stores either a
 * numbering or a message; render() then derives the widgets' state from those members. Each load()
 * takes a new ticket from m_reads, so when reads overlap only the newest one may write its answer.
 * Code that changes m_loading, m_message or m_numbering has to call render() afterwards, as
 * nothing else updates the widgets.
 */
#include "features/invoices/presentation/invoice_numbering_settings_card.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {

InvoiceNumberingSettingsCard::InvoiceNumberingSettingsCard(
    InvoiceDraftTarget target, std::shared_ptr<SupabaseInvoiceNumberingRepository> repository, QWidget *parent)
    : QWidget(parent), m_target(std::move(target)), m_repository(std::move(repository)) {
    setObjectName(QStringLiteral("invoice-numbering-card"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new LedgraCard(QStringLiteral("Numérotation des factures"), this);
    outer->addWidget(m_card);

    m_refresh = new QToolButton(m_card);
    m_refresh->setObjectName(QStringLiteral("invoice-numbering-refresh"));
    m_refresh->setIcon(ledgraIcon(QStringLiteral("refresh")));
    m_refresh->setToolTip(QStringLiteral("Actualiser le prochain numéro"));
    m_refresh->setAccessibleName(QStringLiteral("Actualiser le prochain numéro"));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    m_card->addTrailing(m_refresh);

    m_progress = new LedgraThinBar(m_card);
    m_card->body()->addWidget(m_progress);

    m_state = new QWidget(m_card);
    auto *state = new QVBoxLayout(m_state);
    state->setContentsMargins(0, 0, 0, 0);
    state->setSpacing(6);
    QFont large = LedgraTypography::font(LedgraTextRole::headlineSmall);
    large.setBold(true);
    m_next = ledgraPlainLabel({}, m_state,
                              {.objectName = QStringLiteral("compact-next-invoice-number"), .font = large, .wrap = false});
    // Lets the user select the number with the mouse and copy it.
    m_next->setTextInteractionFlags(Qt::TextSelectableByMouse);
    state->addWidget(m_next);
    state->addWidget(ledgraPlainLabel(QStringLiteral("Format alphanumérique · compteur partagé par le workspace"),
                                      m_state, {.objectName = QStringLiteral("invoice-numbering-format")}));
    state->addWidget(ledgraPlainLabel(QStringLiteral("Un nouvel espace commence à A0A0. L’historique détermine la "
                                                     "suite. Le numéro est attribué à l’émission."),
                                      m_state,
                                      {.objectName = QStringLiteral("invoice-numbering-note"), .role = LedgraRole::note}));
    m_card->body()->addWidget(m_state);

    m_messageLabel =
        ledgraPlainLabel({}, m_card, {.objectName = QStringLiteral("invoice-numbering-error"), .role = LedgraRole::error});
    m_card->body()->addWidget(m_messageLabel);

    // Must stay last: load() calls render() before it first suspends, and render() uses the
    // button, bar, state area and both labels, whose pointers have no value until they are created
    // above.
    refresh();
}

InvoiceNumberingSettingsCard::~InvoiceNumberingSettingsCard() {
    // Makes the ticket of a pending read stale, so its answer is not written into a card that is
    // going away.
    m_reads.invalidate();
}

void InvoiceNumberingSettingsCard::setInputs(InvoiceDraftTarget target,
                                             std::shared_ptr<SupabaseInvoiceNumberingRepository> repository) {
    // Compared before the moves below, which replace the old values. Inputs with the same key and
    // repository are still stored, but cause no new read.
    const bool same = target.key() == m_target.key() && repository == m_repository;
    m_target = std::move(target);
    m_repository = std::move(repository);
    if (!same) {
        refresh();
    }
}

void InvoiceNumberingSettingsCard::refresh() {
    // load() turns its own read errors into a message, so this sink is for what still escapes it;
    // it leaves the same visible state, with the button enabled again.
    spawnGuarded(m_alive.token(), load(), ErrorSink([this](const QString &) {
                     m_loading = false;
                     m_message = kUnavailable;
                     render();
                 }));
}

QCoro::Task<void> InvoiceNumberingSettingsCard::load() {
    // Taken before anything else, so a read already under way becomes stale. If the target changes
    // from A to B during A's read, A's late answer is dropped and B's fills the card.
    const ResumeToken ticket = m_reads.next();
    m_loading = true;
    m_message.reset();
    // Clearing the number hides the state area during the read, so a number of the previous target
    // is not shown for the new one.
    m_numbering.reset();
    render();
    std::optional<InvoiceNumberingState> state;
    try {
        if (!m_repository) {
            // A missing repository goes through the same handler as a failed read and ends in the
            // same message.
            throw StateException(QStringLiteral("Numérotation indisponible"));
        }
        QCoro::Task<InvoiceNumberingState> reading = m_repository->read(m_target);
        state = co_await resumeIn(ticket, std::move(reading));
        // A numbering in another format counts as unavailable, even though the read itself
        // succeeded.
        if (!state->isAlphanumeric()) {
            throw FormatException(QStringLiteral("Format compact indisponible"));
        }
    } catch (const ResumeAbandoned &) {
        throw; // a later read, or the card's end, owns the state now
    } catch (...) {
        // Needed for the format check above: state already holds the answer when that check
        // throws, and would otherwise be shown beside the error.
        state.reset();
        m_message = kUnavailable;
    }
    m_numbering = state;
    m_loading = false;
    render();
}

void InvoiceNumberingSettingsCard::render() {
    // Disabled during a read, so repeated clicks do not start overlapping ones; setInputs() still
    // can.
    m_refresh->setEnabled(!m_loading);
    m_progress->setVisible(m_loading);
    m_state->setVisible(m_numbering.has_value());
    // The number appears only after a successful read, the message only after a failed one, and
    // during a read both are hidden and the bar shows.
    m_next->setText(m_numbering ? m_numbering->nextNumber : QString());
    m_messageLabel->setVisible(m_message.has_value());
    m_messageLabel->setText(m_message.value_or(QString()));
}

} // namespace ledgra
