/*
 * Polls the delivery state of one invoice and draws it as balance lines and one card per delivery.
 * The first show starts a read and a self-renewing timer; each tick calls reload unless the panel
 * is hidden, busy, off the current page or paused. A read ends by filling m_state and m_lastCheck
 * together or by clearing both, and rebuild redraws everything from the fields. Request tokens tie
 * each read to the inputs it started with, so changed inputs or destruction outdate it.
 */
#include "features/pellik/presentation/delivery_invoice_state_panel.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/pellik/data/delivery_invoice_state_repository.h"
#include "features/pellik/domain/delivery_invoice_state.h"
#include "features/pellik/presentation/delivery_invoice_money.h"
#include "features/pellik/presentation/delivery_invoice_status_card.h"

#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

DeliveryInvoiceStatePanel::DeliveryInvoiceStatePanel(Inputs inputs, LedgraClock &clock, QWidget *parent,
                                                     std::function<bool()> paused)
    : LedgraCard(u"Suivi Pellik"_s, parent), m_inputs(std::move(inputs)), m_clock(clock), m_paused(std::move(paused)) {
    setObjectName(u"deliveryInvoiceStatePanel"_s);
    m_refresh = new LedgraActionButton(ledgraIcon(u"refresh"_s), {}, LedgraActionStyle::text);
    m_refresh->setObjectName(u"refresh-delivery-state"_s);
    m_refresh->setToolTip(u"Actualiser le suivi Pellik"_s);
    m_refresh->setAccessibleName(u"Actualiser le suivi Pellik"_s);
    addTrailing(m_refresh);
    body()->addWidget(ledgraPlainLabel(u"Lecture des livraisons de cette facture. Les ventes opérationnelles ne "
                                       u"remplacent pas le chiffre d’affaires comptable."_s,
                                       this, {.objectName = u"deliveryStateIntro"_s, .role = LedgraRole::note}));
    m_bar = new LedgraThinBar(this);
    m_bar->setObjectName(u"deliveryStateLoading"_s);
    body()->addWidget(m_bar);
    m_content = new KeyedSlot(this);
    body()->addWidget(m_content);
    // The refresh button has no handler until this first build, which also hides the loading bar.
    rebuild();
}

DeliveryInvoiceStatePanel::~DeliveryInvoiceStatePanel() {
    (void)m_requests.next();
    // The scheduled callback captures this panel, so both calls are dropped before the other
    // members are destroyed.
    m_timer.reset();
    m_spent.reset();
}

void DeliveryInvoiceStatePanel::setInputs(Inputs inputs) {
    // A new repository object over the same transport counts as unchanged, so what is shown stays
    // and no extra read starts.
    const bool same = inputs.workspaceId == m_inputs.workspaceId && inputs.invoiceId == m_inputs.invoiceId &&
                      (inputs.repository ? inputs.repository->transport() : nullptr) ==
                          (m_inputs.repository ? m_inputs.repository->transport() : nullptr);
    // Stored even when nothing else changed, so a new timeout applies to the next read. A new
    // interval applies from the next arm, since the call already scheduled keeps its delay.
    m_inputs = std::move(inputs);
    if (same) {
        return;
    }
    (void)m_requests.next();
    m_state.reset();
    m_lastCheck.reset();
    // Must be cleared by hand: the read just outdated may still be running, and reload would
    // return at its loading check without reading the new invoice.
    m_loading = false;
    m_failed = false;
    rebuild();
    if (m_started) {
        reload();
    }
}

void DeliveryInvoiceStatePanel::setPageCurrent(bool current) { m_pageCurrent = current; }

void DeliveryInvoiceStatePanel::showEvent(QShowEvent *event) {
    LedgraCard::showEvent(event);
    if (m_started) {
        return;
    }
    // Later show events change nothing: the timer keeps running while the panel is hidden, and
    // tick does the skipping. Starting it again here would be redundant.
    m_started = true;
    reload();
    arm();
}

void DeliveryInvoiceStatePanel::arm() {
    m_timer = m_clock.schedule(m_inputs.refreshInterval, [this] {
        // The running call is kept until the next tick: a timer must not die in its own callback.
        m_spent = std::move(m_timer);
        // The next call is scheduled before tick runs, so a skipped tick or a slow read does not
        // stop the polling.
        arm();
        tick();
    });
}

bool DeliveryInvoiceStatePanel::isPaused() const {
    // A supplied function replaces the default test entirely; the application and window states
    // are then not looked at.
    if (m_paused) {
        return m_paused();
    }
    // Merely losing focus is no pause: an inactive application whose window is still open goes on
    // polling.
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) {
        return true;
    }
    const QWidget *top = window();
    return top && top->isMinimized();
}

void DeliveryInvoiceStatePanel::tick() {
    // A skipped tick is not made up for later. With the default interval, a panel that becomes
    // visible again can wait up to 15 seconds for its next automatic read.
    if (!isVisible() || m_loading || !m_pageCurrent || isPaused()) {
        return;
    }
    reload();
}

void DeliveryInvoiceStatePanel::reload() {
    // A second call during a read is dropped, not queued, so a manual refresh and a tick cannot
    // overlap. The failure flag is left alone here, so an earlier failure message stays until a
    // read succeeds.
    if (m_loading || !m_inputs.repository) {
        return;
    }
    const ResumeToken current = m_requests.next();
    m_loading = true;
    rebuild();
    spawnGuarded(
        current, read(current),
        [this](const QString &) {
            // Whatever the reason, nothing of the delivery product is kept.
            m_state.reset();
            m_lastCheck.reset();
            m_failed = true;
        },
        [this] {
            m_loading = false;
            rebuild();
        });
}

QCoro::Task<void> DeliveryInvoiceStatePanel::read(ResumeToken current) {
    QCoro::Task<DeliveryInvoiceState> reading = m_inputs.repository->read(m_inputs.workspaceId, m_inputs.invoiceId);
    QCoro::Task<DeliveryInvoiceState> bounded =
        withTimeout(std::move(reading), m_inputs.readTimeout, u"Suivi Pellik sans réponse."_s, m_clock);
    // The fields below are written only once the whole state has arrived in time; an exception
    // leaves them to the failure handler.
    DeliveryInvoiceState state = co_await resumeIn(current, std::move(bounded));
    m_state = std::make_unique<DeliveryInvoiceState>(std::move(state));
    // The check time comes from the injected clock at the end of the read, not from its start.
    m_lastCheck = QDateTime::fromMSecsSinceEpoch(m_clock.now().millisecondsSinceEpoch());
    m_failed = false;
}

void DeliveryInvoiceStatePanel::rebuild() {
    // The button loses its handler while a read runs, in line with the loading check in reload.
    m_refresh->setOnPressed(m_loading ? std::function<void()>() : std::function<void()>([this] { reload(); }));
    m_bar->setVisible(m_loading);
    // The counter gives each build a new key, so the slot is never handed one it was given before.
    m_content->present(QString::number(++m_builds), [this](QWidget *parent) { return buildContent(parent); });
}

QWidget *DeliveryInvoiceStatePanel::buildContent(QWidget *parent) const {
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (m_lastCheck) {
        // The stored time has millisecond precision, so after this conversion the formatter always
        // writes three fraction digits.
        const Instant checked = Instant::fromMicrosecondsSinceEpoch(m_lastCheck->toMSecsSinceEpoch() * 1000);
        // The cast drops any part of a second: 15000 ms is shown as 15 s, and 1500 ms would be
        // shown as 1 s.
        const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(m_inputs.refreshInterval).count();
        column->addWidget(ledgraPlainLabel(u"Dernier contrôle : "_s + formatDeliveryInvoiceTime(checked) +
                                               u" · contrôle automatique "_s + QString::number(seconds) + u" s"_s,
                                           content, {.objectName = u"deliveryLastCheck"_s,
                                                     .font = LedgraTypography::font(LedgraTextRole::bodySmall),
                                                     .role = LedgraRole::note}));
    }
    if (m_failed) {
        column->addWidget(ledgraPlainLabel(u"Suivi indisponible ou accès refusé. Aucun montant Pellik conservé."_s,
                                           content, {.objectName = u"deliveryStateFailure"_s,
                                                     .role = LedgraRole::error}));
    }
    if (m_state) {
        const DeliveryInvoiceState &state = *m_state;
        column->addWidget(ledgraPlainLabel(u"Facture : "_s + state.documentStatus() + u" · paiement : "_s +
                                               state.paymentStatus(),
                                           content, {.objectName = u"deliveryInvoiceStatuses"_s}));
        column->addWidget(ledgraPlainLabel(
            u"Solde Ledgra : "_s + formatDeliveryInvoiceMoney(state.invoiceRemaining(), state.currency()), content,
            {.objectName = u"deliveryLedgraBalance"_s}));
        column->addWidget(ledgraPlainLabel(u"Le solde vient des paiements Ledgra. Une déclaration d’espèces ne "
                                           u"constitue pas un dépôt reçu."_s,
                                           content, {.objectName = u"deliveryBalanceNote"_s,
                                                     .role = LedgraRole::note}));
        if (state.deliveries().isEmpty()) {
            column->addWidget(ledgraPlainLabel(u"Aucune livraison Pellik associée à cette facture."_s, content,
                                               {.objectName = u"deliveryNone"_s, .role = LedgraRole::note}));
        }
        for (const DeliveryInvoiceRow &row : state.deliveries()) {
            // The card copies what it needs into its labels while it is built and keeps no
            // reference to the row, so replacing m_state later does not affect it.
            column->addWidget(new DeliveryInvoiceStatusCard(row, state.currency(), content));
        }
    }
    return content;
}

QString DeliveryInvoiceStatePanel::shownText() const {
    return deliveryShownText(m_content->child());
}

} // namespace ledgra
