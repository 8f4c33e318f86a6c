/*
 * Shows the brand settings of one target at a time in a scrolling column: a target selector, the
 * presentation card, the purchase invoice status and the numbering. The constructor builds the
 * fixed frame with empty slots, and render() fills them from m_inputs and from the target held by
 * the draft controller. setInputs() and chooseTarget() change that state first and then call
 * render(). Slot keys decide whether a card is kept or built anew, so a refresh for the same
 * target does not throw away the presentation card.
 */
#include "features/invoices/presentation/document_brand_page.h"

#include "core/async/guarded_boundary.h"
#include "core/domain/clock.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_focus_order.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_page_heading.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/documents/presentation/commerce_invoice_status_card.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/presentation/document_presentation_card.h"
#include "features/invoices/presentation/invoice_numbering_settings_card.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QComboBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kMargin = 24;
constexpr int kGap = 16;

QFont headingFont() {
    QFont font = LedgraTypography::font(LedgraTextRole::titleLarge);
    font.setBold(true);
    return font;
}

} // namespace

// The order matters: the controller must exist before a target is set, and the slots before
// render() fills them. The argument has been moved from, so the body reads m_inputs.
DocumentBrandPage::DocumentBrandPage(DocumentBrandPageInputs inputs, LedgraOpenFileDialog *files, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_files(files) {
    setObjectName(QStringLiteral("documentBrandPage"));
    const InvoiceIssueComposition *composition = m_inputs.composition;
    // The clock and the random source are chosen here once. A composition that arrives later
    // through setInputs() changes the repository and the numbering, but not these two.
    LedgraClock &clock = composition && composition->clock ? *composition->clock : systemClock();
    SecureRandomSource &random =
        composition && composition->random ? *composition->random : static_cast<SecureRandomSource &>(m_systemRandom);
    // A child of the page: it goes with it.
    m_controller = new InvoiceDraftController(clock, random, std::nullopt, this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("brand-page-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("brand-page-content"));
    scroll->setWidget(content);
    // QScrollArea::setWidget() turns on the content's background fill, so both fills are switched
    // off after that call and not before it.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kGap);
    column->addWidget(new LedgraPageHeading(
        ledgraPlainLabel(QStringLiteral("Brand"), nullptr,
                         {.objectName = QStringLiteral("brand-page-title"), .font = headingFont()}),
        content));
    column->addWidget(ledgraPlainLabel(QStringLiteral("Configurez votre marque et les informations imprimées. Vos "
                                                      "nouvelles factures reprennent ces préférences automatiquement."),
                                       content, {.objectName = QStringLiteral("brand-page-intro")}));

    m_scope = new LedgraSelectField({.objectName = QStringLiteral("brand-scope"), .label = QStringLiteral("Marque et boutique")},
                                    content);
    m_scope->comboBox()->view()->setTextElideMode(Qt::ElideRight);
    connect(m_scope, &LedgraSelectField::chosen, this, [this](const QString &key) { chooseTarget(key); });
    column->addWidget(m_scope);

    m_card = new KeyedSlot(content);
    m_card->setObjectName(QStringLiteral("brand-presentation-slot"));
    column->addWidget(m_card);
    m_status = new KeyedSlot(content);
    m_status->setObjectName(QStringLiteral("brand-status-slot"));
    column->addWidget(m_status);
    // With the column's spacing on either side, the status and the numbering stand 16 + 8 + 16 =
    // 40 pixels apart. The gap is a widget so that render() can hide it together with them.
    m_gap = new QWidget(content);
    m_gap->setFixedHeight(8);
    column->addWidget(m_gap);
    m_numbering = new KeyedSlot(content);
    m_numbering->setObjectName(QStringLiteral("brand-numbering-slot"));
    column->addWidget(m_numbering);
    // Takes the spare height, so that the cards stay at the top of a tall window.
    column->addStretch(1);

    // Must precede the first render(), which takes the target from the controller to choose the
    // keys of the cards.
    if (!m_inputs.targets.isEmpty()) {
        m_controller->updateTarget(m_inputs.targets.constFirst());
    }
    render();
}

DocumentBrandPage::~DocumentBrandPage() = default;

void DocumentBrandPage::setInputs(DocumentBrandPageInputs inputs) {
    m_inputs = std::move(inputs);
    const std::optional<InvoiceDraftTarget> current = currentTarget();
    // Targets are compared by key, not by their whole value. With B chosen, new targets B and C
    // keep B, while A and C move the page to A. An empty list leaves the controller's target
    // alone.
    const bool kept = current && std::any_of(m_inputs.targets.cbegin(), m_inputs.targets.cend(),
                                             [&](const InvoiceDraftTarget &t) { return t.key() == current->key(); });
    if (!m_inputs.targets.isEmpty() && !kept) {
        // A refusal is shown as a message and render() still follows, so the page shows the target
        // the controller really holds.
        runGuarded([this] { m_controller->updateTarget(m_inputs.targets.constFirst()); },
                   [this](const QString &message) { ledgraShowMessage(this, message); });
    }
    render();
}

// Takes the same path as any new inputs, so the presentation card gets the revision through
// render() and the chosen target is kept by its key.
void DocumentBrandPage::setRevision(qint64 revision) {
    DocumentBrandPageInputs next = m_inputs;
    next.revision = revision;
    setInputs(std::move(next));
}

// A key that no target holds is ignored, without a message or a redraw.
void DocumentBrandPage::chooseTarget(const QString &key) {
    for (const InvoiceDraftTarget &target : std::as_const(m_inputs.targets)) {
        if (target.key() == key) {
            runGuarded([this, &target] { m_controller->updateTarget(target); },
                       [this](const QString &message) { ledgraShowMessage(this, message); });
            // Needed after a failure too: it puts the selector back on the controller's target
            // instead of leaving the refused choice on show.
            render();
            return;
        }
    }
}

std::optional<InvoiceDraftTarget> DocumentBrandPage::currentTarget() const {
    return m_controller->draft().target();
}

DocumentPresentationCard *DocumentBrandPage::presentationCard() const {
    return qobject_cast<DocumentPresentationCard *>(m_card->child());
}

// Callers must expect null: render() clears this slot when there is no target, no composition or
// no repository. The same holds for numberingCard().
CommerceInvoiceStatusCard *DocumentBrandPage::statusCard() const {
    return qobject_cast<CommerceInvoiceStatusCard *>(m_status->child());
}

InvoiceNumberingSettingsCard *DocumentBrandPage::numberingCard() const {
    return qobject_cast<InvoiceNumberingSettingsCard *>(m_numbering->child());
}

// Can be called again at any time: it brings the selector, the cards and their visibility in line
// with the present state, whatever was shown before.
void DocumentBrandPage::render() {
    const std::optional<InvoiceDraftTarget> target = currentTarget();
    const InvoiceIssueComposition *composition = m_inputs.composition;

    QList<LedgraSelectField::Entry> entries;
    for (const InvoiceDraftTarget &each : std::as_const(m_inputs.targets)) {
        entries.append({each.key(), each.contextLabel()});
    }
    // Entries go in before the current value, so that the chosen key is already in the list when
    // it is selected.
    m_scope->setEntries(entries);
    m_scope->setCurrentValue(target ? std::optional<QString>(target->key()) : std::nullopt);
    m_scope->setVisible(!m_inputs.targets.isEmpty());

    const DocumentPresentationCardInputs cardInputs{
        .controller = m_controller,
        .repository = composition ? composition->presentationRepository : nullptr,
        .editsBrand = true,
        .revision = m_inputs.revision};
    bool made = false;
    // The key is the target, so choosing another shop builds a new card with its own state. The
    // function runs only when a card has to be made; otherwise the card kept receives the new
    // inputs below.
    m_card->present(target ? target->key() : kLocal, [&](QWidget *parent) -> QWidget * {
        made = true;
        return new DocumentPresentationCard(cardInputs, m_files, parent);
    });
    if (!made) {
        presentationCard()->setInputs(cardInputs);
    }

    const bool scoped = target && composition && composition->presentationRepository;
    if (scoped) {
        const QString workspaceId = target->workspaceId().value();
        LedgraRemoteTransport &transport = composition->presentationRepository->transport();
        // Keyed by the workspace alone: two shops of one workspace share this card. The numbering
        // below is keyed by the whole target and is rebuilt for each of them.
        m_status->present(QStringLiteral("commerce-") + workspaceId, [&](QWidget *parent) -> QWidget * {
            made = true;
            return new CommerceInvoiceStatusCard(workspaceId, transport, parent);
        });
        m_numbering->present(QStringLiteral("numbering-") + target->key(), [&](QWidget *parent) -> QWidget * {
            made = true;
            return new InvoiceNumberingSettingsCard(*target, composition->numbering, parent);
        });
    } else {
        // Hiding alone would leave cards bound to a target or a transport that the page no longer
        // uses.
        m_status->clear();
        m_numbering->clear();
    }
    m_status->setVisible(scoped);
    m_gap->setVisible(scoped);
    m_numbering->setVisible(scoped);
    if (made) {
        // A card made later would otherwise come last by Tab.
        QWidget *previous = ledgraChainFocusAfter(m_scope->comboBox(), m_card);
        // Each call returns the widget from which the next one goes on, which gives the order
        // selector, presentation, status, numbering.
        previous = ledgraChainFocusAfter(previous, m_status);
        ledgraChainFocusAfter(previous, m_numbering);
    }
}

} // namespace ledgra
