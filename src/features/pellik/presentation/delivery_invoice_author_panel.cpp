/*
 * Shows who physically took charge of one invoice's goods, or a failure row with a refresh button.
 * The first show event, changed inputs and that button all lead to reload, which draws a new
 * request token and starts the coroutine read. The outcome lands in m_authors or m_failed, and
 * rebuild then draws the content afresh from those fields. Nothing is read before the first show
 * unless reload is called from outside, and no timer repeats the read.
 */
#include "features/pellik/presentation/delivery_invoice_author_panel.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/with_timeout.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/pellik/data/delivery_invoice_authors.h"
#include "features/pellik/presentation/delivery_invoice_money.h"
#include "features/pellik/presentation/delivery_invoice_status_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

DeliveryInvoiceAuthorPanel::DeliveryInvoiceAuthorPanel(Inputs inputs, LedgraClock &clock, QWidget *parent)
    : LedgraCard({}, parent), m_inputs(std::move(inputs)), m_clock(clock) {
    setObjectName(u"deliveryInvoiceAuthorPanel"_s);
    m_bar = new LedgraThinBar(this);
    m_bar->setObjectName(u"deliveryAuthorLoading"_s);
    body()->addWidget(m_bar);
    m_content = new KeyedSlot(this);
    body()->addWidget(m_content);
    // This first build runs before any read, so the bar is hidden and the content is an empty
    // widget.
    rebuild();
}

// The read and its handlers use this panel, so one more token is drawn to outdate a read still
// under way before the members go.
DeliveryInvoiceAuthorPanel::~DeliveryInvoiceAuthorPanel() { (void)m_requests.next(); }

void DeliveryInvoiceAuthorPanel::setInputs(Inputs inputs) {
    // Transports are compared rather than the authors objects, so a new object over the same
    // transport causes no second read. A missing authors object counts as a null transport.
    const bool same = inputs.workspaceId == m_inputs.workspaceId && inputs.invoiceId == m_inputs.invoiceId &&
                      (inputs.authors ? inputs.authors->transport() : nullptr) ==
                          (m_inputs.authors ? m_inputs.authors->transport() : nullptr);
    m_inputs = std::move(inputs);
    // Before the first show the inputs are just stored, and showEvent later reads with the latest
    // ones.
    if (!same && m_started) {
        // The old invoice's authors must go before reload, whose rebuild would otherwise draw them
        // under the new invoice while it loads.
        m_authors.reset();
        reload();
    }
}

void DeliveryInvoiceAuthorPanel::showEvent(QShowEvent *event) {
    LedgraCard::showEvent(event);
    // Qt sends a show event each time the panel reappears; the flag keeps the automatic read to
    // the first one.
    if (!m_started) {
        m_started = true;
        reload();
    }
}

void DeliveryInvoiceAuthorPanel::reload() {
    if (!m_inputs.authors) {
        return;
    }
    // A new read replaces one under way: only the latest shows.
    const ResumeToken current = m_requests.next();
    m_loading = true;
    // Clearing the failure takes its row away at once, while authors already read stay visible
    // under the loading bar.
    m_failed = false;
    rebuild();
    spawnGuarded(
        current, read(current),
        [this](const QString &) {
            m_authors.reset();
            m_failed = true;
        },
        [this] {
            m_loading = false;
            rebuild();
        });
}

QCoro::Task<void> DeliveryInvoiceAuthorPanel::read(ResumeToken current) {
    QCoro::Task<QList<DeliveryPhysicalAuthor>> reading =
        m_inputs.authors->read(m_inputs.workspaceId, m_inputs.invoiceId);
    QCoro::Task<QList<DeliveryPhysicalAuthor>> bounded =
        withTimeout(std::move(reading), kReadTimeout, u"Auteur de livraison sans réponse."_s, m_clock);
    // An exception from this wait skips the assignment below, so a failed read never leaves a
    // partial list.
    QList<DeliveryPhysicalAuthor> authors = co_await resumeIn(current, std::move(bounded));
    m_authors = std::move(authors);
}

void DeliveryInvoiceAuthorPanel::rebuild() {
    m_bar->setVisible(m_loading);
    // The button lives in the content about to be replaced. The pointer is cleared first, and
    // buildContent sets it again only for the failure row.
    m_refresh = nullptr;
    m_content->present(QString::number(++m_builds), [this](QWidget *parent) { return buildContent(parent); });
}

QWidget *DeliveryInvoiceAuthorPanel::buildContent(QWidget *parent) {
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (m_failed) {
        auto *row = new QHBoxLayout();
        row->addWidget(ledgraPlainLabel(u"Auteur de livraison indisponible ou accès refusé."_s, content,
                                        {.objectName = u"deliveryAuthorFailure"_s, .role = LedgraRole::error}),
                       1);
        m_refresh = new LedgraActionButton(ledgraIcon(u"refresh"_s), {}, LedgraActionStyle::text, content);
        m_refresh->setObjectName(u"refresh-delivery-author"_s);
        m_refresh->setToolTip(u"Actualiser l’auteur de livraison"_s);
        m_refresh->setAccessibleName(u"Actualiser l’auteur de livraison"_s);
        m_refresh->setOnPressed([this] { reload(); });
        row->addWidget(m_refresh);
        column->addLayout(row);
        return content;
    }
    // Unset means there is no result to show yet; an empty list means a read succeeded and found
    // nobody, which gets its own text below.
    if (!m_authors) {
        return content;
    }
    QFont title = LedgraTypography::font(LedgraTextRole::titleSmall);
    title.setWeight(QFont::DemiBold);
    column->addWidget(ledgraPlainLabel(u"Auteur de livraison"_s, content,
                                       {.objectName = u"deliveryAuthorTitle"_s, .font = title}));
    if (m_authors->isEmpty()) {
        column->addWidget(ledgraPlainLabel(u"Aucune prise en charge physique enregistrée."_s, content,
                                           {.objectName = u"deliveryAuthorNone"_s, .role = LedgraRole::note}));
    }
    int index = 0;
    for (const DeliveryPhysicalAuthor &author : *m_authors) {
        QStringList parts{author.displayName};
        if (author.authorCodeCurrent) {
            parts.append(u"Code actuel : "_s + *author.authorCodeCurrent);
        }
        parts.append(u"Prise en charge : "_s + formatDeliveryInvoiceTime(author.pickedUpAt));
        // A line reads "name · Code actuel : code · Prise en charge : time", without the middle
        // part when there is no current code. Object names count from deliveryAuthor-0 in list
        // order.
        column->addWidget(ledgraPlainLabel(parts.join(u" · "_s), content,
                                           {.objectName = u"deliveryAuthor-"_s + QString::number(index++)}));
    }
    column->addWidget(ledgraPlainLabel(u"Historique physique distinct de l’auteur figé de la facture."_s, content,
                                       {.objectName = u"deliveryAuthorNote"_s,
                                        .font = LedgraTypography::font(LedgraTextRole::bodySmall),
                                        .role = LedgraRole::note}));
    return content;
}

QString DeliveryInvoiceAuthorPanel::shownText() const {
    return deliveryShownText(m_content->child());
}

} // namespace ledgra
