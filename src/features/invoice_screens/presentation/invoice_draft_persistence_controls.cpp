/*
 * Shows the bar that fits the origin of the current draft: a shop bar, a preparation bar or
 * nothing. The controller's changed signal leads to choose, which asks kindFor for the kind and
 * swaps the child widget only when that kind differs or its bar is absent. The lock and price
 * flags live in one shared object, so they outlast each bar.
 */
#include "features/invoice_screens/presentation/invoice_draft_persistence_controls.h"

#include "features/invoice_screens/presentation/invoice_preparation_bar.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_preparation_codec.h"

#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// Both values are stored before the single signal, so a listener never sees one new and one old.
// Unchanged values emit nothing.
void InvoiceDraftPersistenceFlags::set(bool locked, bool canChangePrice) {
    if (locked == m_locked && canChangePrice == m_canChangePrice) {
        return;
    }
    m_locked = locked;
    m_canChangePrice = canChangePrice;
    emit changed();
}

InvoiceDraftPersistenceControls::InvoiceDraftPersistenceControls(InvoiceDraftPersistenceInputs inputs,
                                                                 QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_flags(new InvoiceDraftPersistenceFlags(this)) {
    setObjectName(u"invoiceDraftPersistenceControls"_s);
    auto *rows = new QVBoxLayout(this);
    // Its own gap to the body: none while it shows nothing.
    rows->setContentsMargins(0, 0, 0, 8);
    connect(m_inputs.controller, &InvoiceDraftController::changed, this, [this] { choose(); });
    choose();
}

// The shop test comes first and needs a catalogue loader. Without one, a "vantro:" draft falls
// through to the codec test and gets a preparation bar if the codec supports it, otherwise none.
InvoiceDraftPersistenceControls::Kind
InvoiceDraftPersistenceControls::kindFor(const InvoiceDraft &draft, const InvoiceIssueComposition *composition) {
    if (composition && composition->loadShopCatalog &&
        (draft.hasSourcePrefix("shop_order:youcan:"_L1) || draft.hasSourcePrefix("vantro:"_L1))) {
        return Kind::shop;
    }
    if (!composition || !InvoicePreparationCodec::supports(draft)) {
        return Kind::none;
    }
    return Kind::preparation;
}

// The shop bar is given the flags object itself, but the preparation bar received only a copy of
// the lock when it was built, so it has to be told here.
void InvoiceDraftPersistenceControls::setState(bool locked, bool canChangePrice) {
    m_flags->set(locked, canChangePrice);
    if (auto *bar = preparationBar()) {
        bar->setLocked(locked);
    }
}

InvoicePreparationBar *InvoiceDraftPersistenceControls::preparationBar() const {
    return m_kind == Kind::preparation ? qobject_cast<InvoicePreparationBar *>(m_child.data()) : nullptr;
}

QWidget *InvoiceDraftPersistenceControls::shopBar() const {
    return m_kind == Kind::shop ? m_child.data() : nullptr;
}

// The choice follows the draft's origin; a draft of the same origin keeps its bar.
void InvoiceDraftPersistenceControls::choose() {
    const Kind kind = kindFor(m_inputs.controller->draft(), m_inputs.composition);
    // A kind without its bar is tried again: when shopDraftBar is empty, a shop draft leaves
    // m_child null and each change comes back through here.
    if (kind == m_kind && (m_child || kind == Kind::none)) {
        return;
    }
    // A bar that runs a call stays: its own checks drop what no longer fits.
    if (auto *bar = preparationBar(); bar && bar->isBusy()) {
        return;
    }
    m_kind = kind;
    // The old bar may be further up the call stack, having caused the change itself, so it is
    // deleted later and hidden now to leave the screen at once.
    if (m_child) {
        m_child->hide();
        m_child->deleteLater();
        m_child = nullptr;
    }
    // May be null, but kindFor gives shop or preparation only with a composition, so both branches
    // below can use it.
    const InvoiceIssueComposition *composition = m_inputs.composition;
    if (kind == Kind::shop && m_inputs.shopDraftBar) {
        m_child = m_inputs.shopDraftBar({.controller = m_inputs.controller,
                                         .shopPreparations = composition->shopPreparations,
                                         .loadShopCatalog = composition->loadShopCatalog,
                                         .reportBusy = m_inputs.reportBusy,
                                         .onReplaceDraft = m_inputs.onReplaceDraft,
                                         .flags = m_flags},
                                        this);
    } else if (kind == Kind::preparation) {
        m_child = new InvoicePreparationBar({.controller = m_inputs.controller,
                                             .repository = composition->preparations,
                                             .targets = composition->targets,
                                             .reportBusy = m_inputs.reportBusy,
                                             .onReplaceDraft = m_inputs.onReplaceDraft,
                                             .locked = m_flags->locked()},
                                            this);
    }
    if (m_child) {
        layout()->addWidget(m_child);
    }
    setVisible(m_child != nullptr);
}

} // namespace ledgra
