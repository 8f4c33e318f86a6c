/*
 * Builds the body of the invoice composer: entry tabs, section cards and a PDF preview, side by
 * side when the page is wide and stacked when it is narrow. The cards work on one shared
 * InvoiceDraftController; its changed signal, like that of the section controller, leads to
 * InvoiceComposerSections::sync(), which reads the draft again, pushes it into the children and
 * ends with arrange() for heights and visibility. Most widgets are made once in the constructor
 * and then shown or hidden, so they outlive a change of section. The preview panel is made at
 * first need, and the brand card is made per shop. Slots are plain containers found by object
 * name, so those names are part of the wiring.
 */
#include "features/invoice_screens/presentation/invoice_composer_sections.h"
#include "features/invoice_screens/presentation/invoice_customer_card.h"
#include "features/invoice_screens/presentation/invoice_lines_card.h"
#include "features/invoice_screens/presentation/invoice_payment_terms_card.h"
#include "features/invoice_screens/presentation/invoice_quorel_details_card.h"
#include "features/invoice_screens/presentation/invoice_settings_card.h"
#include "features/invoice_screens/presentation/invoice_shop_cards.h"
#include "features/invoice_screens/presentation/invoice_retail_controls.h"
#include "features/invoice_screens/presentation/invoice_summary_card.h"
#include "features/invoices/presentation/document_presentation_card.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "features/invoice_screens/presentation/invoice_author_editors.h"
#include "features/invoices/application/invoice_issue_composition.h"

#include "core/domain/clock.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_hiding_stack.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_menu_button.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_section_controller.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// This order is the order of the buttons on screen and also their index: present() pairs
// m_buttons[i] with kTabs[i], so the constructor has to append one button per entry, in this
// order.
constexpr std::array<InvoiceEntryTab, 4> kTabs{InvoiceEntryTab::client, InvoiceEntryTab::products,
                                               InvoiceEntryTab::payment, InvoiceEntryTab::discount};

// Text shown to the user; keys and object names come from invoiceEntryTabName() instead, so a
// label can be reworded without touching a lookup.
QString tabLabel(InvoiceEntryTab tab) {
    switch (tab) {
    case InvoiceEntryTab::client:
        return u"Client"_s;
    case InvoiceEntryTab::products:
        return u"Produits"_s;
    case InvoiceEntryTab::payment:
        return u"Paiement"_s;
    case InvoiceEntryTab::discount:
        return u"Remise"_s;
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler that
    // checks switches can point out a tab added without a label.
    return {};
}

QString tabIcon(InvoiceEntryTab tab) {
    switch (tab) {
    case InvoiceEntryTab::client:
        return u"person_outline"_s;
    case InvoiceEntryTab::products:
        return u"shopping_bag"_s;
    case InvoiceEntryTab::payment:
        return u"payments"_s;
    case InvoiceEntryTab::discount:
        return u"percent"_s;
    }
    return {};
}

// Focus leaves the field first, so that it commits what it holds before it hides.
void releaseFocusWithin(QWidget *root) {
    // The focus widget is null when no widget of the application has focus. isAncestorOf() is
    // false for root itself, so a root that holds the focus keeps it; only descendants lose it.
    QWidget *focused = QApplication::focusWidget();
    if (focused && root->isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

} // namespace

// These names are keys, not display text: content() and present() find the stack pages by them,
// and they end the object names, as in "entry-tab-client" for the button and
// "entry-tab-content-client" for its page. They must stay distinct, or two tabs would share a
// page.
QString invoiceEntryTabName(InvoiceEntryTab tab) {
    switch (tab) {
    case InvoiceEntryTab::client:
        return u"client"_s;
    case InvoiceEntryTab::products:
        return u"products"_s;
    case InvoiceEntryTab::payment:
        return u"payment"_s;
    case InvoiceEntryTab::discount:
        return u"discount"_s;
    }
    return {};
}

// ---- InvoiceEntryTabs ----

InvoiceEntryTabs::InvoiceEntryTabs(QWidget *parent) : QWidget(parent) {
    setObjectName(u"invoiceEntryTabs"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *box = new QFrame(this);
    box->setObjectName(u"invoiceEntryTabBar"_s);
    ledgraSetRole(box, LedgraRole::card);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new LedgraActionBar(box, 4);
    const QColor ink = palette().color(QPalette::ButtonText);
    for (InvoiceEntryTab tab : kTabs) {
        auto *button = new LedgraActionButton(ledgraIcon(tabIcon(tab), ink), tabLabel(tab), LedgraActionStyle::text, bar);
        button->setObjectName(u"entry-tab-"_s + invoiceEntryTabName(tab));
        button->setOnPressed([this, tab] { select(tab); });
        // Lets eventFilter() turn Return and Enter into a click on the tab.
        button->installEventFilter(this);
        bar->addWidget(button);
        m_buttons.append(button);
    }
    boxLayout->addWidget(bar);
    column->addWidget(box);

    // A frame made to act like a button: strong focus makes it reachable by Tab and click, and
    // eventFilter() supplies the activation that a QFrame lacks. It stays hidden until
    // setAmountsError() is given an error.
    m_errorRow = new QFrame(this);
    m_errorRow->setObjectName(u"invoiceAmountsErrorRow"_s);
    ledgraSetRole(m_errorRow, LedgraRole::failure);
    m_errorRow->setFocusPolicy(Qt::StrongFocus);
    m_errorRow->setCursor(Qt::PointingHandCursor);
    m_errorRow->installEventFilter(this);
    auto *errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(12, 8, 12, 8);
    auto *icon = new QLabel(m_errorRow);
    icon->setPixmap(ledgraIcon(u"error_outline"_s, palette().color(QPalette::Text)).pixmap(20, 20));
    errorLayout->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_errorText = ledgraPlainLabel({}, m_errorRow, {.objectName = u"invoiceAmountsErrorText"_s, .role = LedgraRole::error});
    texts->addWidget(m_errorText);
    texts->addWidget(ledgraPlainLabel(u"Ouvrir Paiement pour corriger"_s, m_errorRow, {.role = LedgraRole::note}));
    errorLayout->addLayout(texts, 1);
    m_errorRow->hide();
    column->addWidget(m_errorRow);

    m_stack = new LedgraHidingStack(this);
    m_stack->setObjectName(u"invoiceEntryTabContents"_s);
    for (InvoiceEntryTab tab : kTabs) {
        // All four pages are made now rather than when first shown, because the composer body
        // fills them through content() while it is being built.
        m_stack->ensurePage(invoiceEntryTabName(tab), [tab](QWidget *parent) {
            auto *page = new QWidget(parent);
            page->setObjectName(u"entry-tab-content-"_s + invoiceEntryTabName(tab));
            auto *rows = new QVBoxLayout(page);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(12);
            return page;
        });
    }
    column->addWidget(m_stack);
    // Comes last because it needs the buttons and the pages. It shows the initial tab without
    // emitting currentChanged, which select() alone does.
    present();
}

QWidget *InvoiceEntryTabs::content(InvoiceEntryTab tab) const {
    return m_stack->page(invoiceEntryTabName(tab));
}

// Focus is released before the comparison, so pressing the tab that is already current still makes
// the edited field commit. For a real change, m_current is stored before the signal goes out, so a
// receiver that reads the tabs finds the new state.
void InvoiceEntryTabs::select(InvoiceEntryTab tab) {
    releaseFocusWithin(m_stack);
    if (tab == m_current) {
        return;
    }
    m_current = tab;
    present();
    emit currentChanged(tab);
}

// Called on each sync() of the body, so an unchanged error has to leave early or assistive tools
// would be told again at every edit.
void InvoiceEntryTabs::setAmountsError(const std::optional<QString> &error) {
    const QString text = error.value_or(QString());
    // Text alone is not enough: an error holding an empty string matches the empty label but must
    // still open the row. isVisibleTo(this) ignores hidden ancestors, so the comparison also holds
    // while the composer is not on screen.
    if (text == m_errorText->text() && m_errorRow->isVisibleTo(this) == error.has_value()) {
        return;
    }
    m_errorText->setText(text);
    m_errorRow->setAccessibleName(text);
    m_errorRow->setVisible(error.has_value());
    if (error) {
        // Sent once the row has its name and is visible, so that the change is announced for a row
        // the user can reach. Clearing the error sends nothing from here.
        QAccessibleEvent event(m_errorRow, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void InvoiceEntryTabs::present() {
    for (qsizetype index = 0; index < m_buttons.size(); ++index) {
        const bool selected = kTabs[size_t(index)] == m_current;
        m_buttons[index]->setKind(selected ? LedgraActionStyle::tonal : LedgraActionStyle::text);
        // The tonal style shows the selection by looks alone; the description says it to a screen
        // reader, and is emptied on the other tabs.
        m_buttons[index]->setAccessibleDescription(selected ? u"sélectionné"_s : QString());
    }
    auto *shown = m_stack->showPage(invoiceEntryTabName(m_current), [](QWidget *parent) { return new QWidget(parent); });
    Q_UNUSED(shown);
}

// Serves two kinds of watched widget: the error row, which opens the payment tab on a mouse
// release or on Return, Enter or Space, and the tab buttons, which gain Return and Enter.
// Returning true consumes the event; the rest goes on to the base class.
bool InvoiceEntryTabs::eventFilter(QObject *watched, QEvent *event) {
    const auto isEnter = [event] {
        // Must come before the cast below: other event types are not QKeyEvent objects.
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    };
    if (watched == m_errorRow) {
        if (event->type() == QEvent::MouseButtonRelease || isEnter()) {
            select(InvoiceEntryTab::payment);
            return true;
        }
    } else if (auto *button = qobject_cast<LedgraActionButton *>(watched); button && isEnter() &&
                                                                         event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Space is left to the button's own key handling; clicking here as well would activate the
        // tab twice.
        if (key != Qt::Key_Space) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- InvoicePreviewPanel ----

InvoicePreviewPanel::InvoicePreviewPanel(LedgraClock &clock, InvoicePreviewRender render, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_render(std::move(render)) {
    setObjectName(u"invoicePreviewPanel"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new LedgraCard(u"Aperçu PDF · A4"_s, this);
    m_card->setObjectName(u"invoicePreviewCard"_s);
    m_format = new LedgraMenuButton(ledgraIcon(u"description"_s, palette().color(QPalette::ButtonText)), {},
                                    u"Format de l’aperçu"_s, m_card);
    m_format->setObjectName(u"invoicePreviewFormat"_s);
    for (InvoiceDocumentFormat format :
         {InvoiceDocumentFormat::a4, InvoiceDocumentFormat::pos80, InvoiceDocumentFormat::pos58}) {
        m_format->addCheckableEntry(invoiceDocumentFormatName(format), invoiceDocumentFormatLabel(format));
    }
    // Only reports the choice. The title and the ticked entry change in sync(), once the draft
    // itself carries the new format, so the draft stays the one source of what is shown. A key
    // that matches none of the three formats emits nothing.
    connect(m_format, &LedgraMenuButton::chosen, this, [this](const QString &key) {
        for (InvoiceDocumentFormat format :
             {InvoiceDocumentFormat::a4, InvoiceDocumentFormat::pos80, InvoiceDocumentFormat::pos58}) {
            if (invoiceDocumentFormatName(format) == key) {
                emit formatChosen(format);
            }
        }
    });
    m_card->addTrailing(m_format);
    m_noPresentation = ledgraPlainLabel(kNoPresentation, m_card,
                                        {.objectName = u"invoicePreviewNoPresentation"_s, .role = LedgraRole::note});
    m_card->body()->addWidget(m_noPresentation);
    outer->addWidget(m_card);
}

// The height is kept even when no preview exists, because sync() hands m_height to the one it
// makes later.
void InvoicePreviewPanel::setPreviewHeight(int height) {
    m_height = height;
    if (m_exact) {
        m_exact->setPreviewHeight(height);
    }
}

// Needs both a presentation in the draft and a render function. The note depends on the
// presentation alone, so a draft that has one but no renderer shows neither note nor pages.
void InvoicePreviewPanel::sync(const InvoiceDraft &draft, const std::optional<QString> &proposedNumber) {
    m_card->setTitle(u"Aperçu PDF · "_s + invoiceDocumentFormatLabel(draft.documentFormat()));
    m_format->setCheckedKey(invoiceDocumentFormatName(draft.documentFormat()));
    const bool showable = draft.presentation().has_value() && bool(m_render);
    m_noPresentation->setVisible(!draft.presentation());
    if (!showable) {
        if (m_exact) {
            // Deletion waits for the event loop, in case a call from the preview is still on the
            // stack. The pointer is cleared at once so that setPreviewHeight() and the next sync()
            // treat the preview as gone.
            m_exact->deleteLater();
            m_exact = nullptr;
        }
        return;
    }
    if (!m_exact) {
        // A new preview receives the draft and the number through its constructor, hence the
        // return before update().
        m_exact = new DocumentExactPreview(m_clock, m_render, draft, proposedNumber, m_height, m_card);
        m_card->body()->addWidget(m_exact);
        return;
    }
    m_exact->update(draft, proposedNumber);
}

// ---- InvoiceComposerSections ----

InvoiceComposerSections::InvoiceComposerSections(InvoiceComposerSectionsInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    // The controller is required: it is used below and in sync() without a check. The composition,
    // the section controller and the clock may be null, and each has its own fallback: no target
    // selector or catalog, the edit section, and the system clock.
    setObjectName(u"invoiceComposerBody"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Both stay mounted: the number context and the brand are read in every section.
    m_referenceSlot = makeSlot(u"invoiceReferenceCardSlot"_s, this);
    column->addWidget(m_referenceSlot);
    QWidget *presentationSlot = makeSlot(u"invoicePresentationCardSlot"_s, this);
    m_brand = new KeyedSlot(presentationSlot);
    m_brand->setObjectName(u"invoiceBrandLoader"_s);
    presentationSlot->layout()->addWidget(m_brand);
    column->addWidget(presentationSlot);

    // The form: the entry column, then the card of the selected section.
    m_form = new QWidget();
    m_form->setObjectName(u"invoiceComposerForm"_s);
    auto *formRows = new QVBoxLayout(m_form);
    formRows->setContentsMargins(0, 0, 0, 0);
    formRows->setSpacing(12);
    m_entry = new QWidget(m_form);
    m_entry->setObjectName(u"invoiceComposerEntry"_s);
    auto *entryRows = new QVBoxLayout(m_entry);
    entryRows->setContentsMargins(0, 0, 0, 0);
    entryRows->setSpacing(10);
    // The order of the names is the order on screen, above the tabs. Later code fetches these
    // slots with slot(), so a name changed here has to change there too.
    for (const QString &name : {u"invoiceTargetSelectorSlot"_s, u"invoiceAuthorSectionSlot"_s,
                                u"invoiceProvenanceSlot"_s, u"invoiceShopCardsSlot"_s}) {
        entryRows->addWidget(makeSlot(name, m_entry));
    }
    QWidget *authorSlot = slot(u"invoiceAuthorSectionSlot"_s);
    m_author = new InvoiceAuthorSection(m_inputs.controller, m_inputs.composition, m_inputs.avatars, authorSlot);
    authorSlot->layout()->addWidget(m_author);
    m_tabs = new InvoiceEntryTabs(m_entry);
    entryRows->addWidget(m_tabs);
    formRows->addWidget(m_entry);

    // Slots of one tab stack in the order of the calls, which puts the retail controls above the
    // invoice lines.
    const auto addTo = [this](InvoiceEntryTab tab, const QString &name) {
        QWidget *page = m_tabs->content(tab);
        QWidget *slot = makeSlot(name, page);
        page->layout()->addWidget(slot);
        return slot;
    };
    QWidget *customer = addTo(InvoiceEntryTab::client, u"invoiceCustomerCardSlot"_s);
    QWidget *retailSlot = addTo(InvoiceEntryTab::products, u"invoiceRetailControlsSlot"_s);
    // Starts with an empty catalog loader; sync() hands over the real one when the draft may scan
    // products.
    m_retail = new InvoiceRetailControls(m_inputs.controller, {}, retailSlot);
    retailSlot->layout()->addWidget(m_retail);
    QWidget *linesSlot = addTo(InvoiceEntryTab::products, u"invoiceLinesCardSlot"_s);
    m_lines = new InvoiceLinesCard({.controller = m_inputs.controller,
                                    .loadCatalog = m_inputs.composition ? m_inputs.composition->loadCatalog
                                                                        : InvoiceCatalogLoader()},
                                   linesSlot);
    linesSlot->layout()->addWidget(m_lines);
    QWidget *paymentSlot = addTo(InvoiceEntryTab::payment, u"invoicePaymentTermsSlot"_s);
    LedgraClock &clock = m_inputs.clock ? *m_inputs.clock : systemClock();
    m_paymentTerms = new InvoicePaymentTermsCard(m_inputs.controller, clock, m_inputs.pickers, paymentSlot);
    paymentSlot->layout()->addWidget(m_paymentTerms);
    QWidget *summarySlot = addTo(InvoiceEntryTab::discount, u"invoiceSummaryCardSlot"_s);
    m_summary = new InvoiceSummaryCard(m_inputs.controller, summarySlot);
    summarySlot->layout()->addWidget(m_summary);
    m_customerCard = new InvoiceCustomerCard(m_inputs.controller, clock, m_inputs.pickers, m_inputs.clipboard, customer);
    customer->layout()->addWidget(m_customerCard);

    m_sectionCards = new QWidget(m_form);
    auto *cardRows = new QVBoxLayout(m_sectionCards);
    cardRows->setContentsMargins(0, 0, 0, 0);
    m_customerSection = makeSlot(u"invoiceCustomerSectionSlot"_s, m_sectionCards);
    // A second customer card on the same controller: the first sits in the client tab, this one in
    // the client section. A widget has one parent, so two are made, and sync() must treat both
    // alike or they would show different states.
    m_customerSectionCard =
        new InvoiceCustomerCard(m_inputs.controller, clock, m_inputs.pickers, m_inputs.clipboard, m_customerSection);
    m_customerSection->layout()->addWidget(m_customerSectionCard);
    m_settingsSection = makeSlot(u"invoiceSettingsCardSlot"_s, m_sectionCards);
    m_quorelSection = makeSlot(u"invoiceQuorelDetailsSlot"_s, m_sectionCards);
    m_noQuorel = ledgraPlainLabel(u"Aucune information importée pour cette facture."_s, m_sectionCards,
                                  {.objectName = u"invoiceNoQuorelDetails"_s, .role = LedgraRole::note});
    // The cast gives the braced list a single element type, QWidget *, which the loop needs for
    // deduction.
    for (QWidget *card : {m_customerSection, m_settingsSection, m_quorelSection, static_cast<QWidget *>(m_noQuorel)}) {
        cardRows->addWidget(card);
    }
    formRows->addWidget(m_sectionCards);
    formRows->addStretch(1);

    // The settings and details sections, the shop selector and the shop cards.
    m_settingsCard = new InvoiceSettingsCard(m_inputs.controller, m_settingsSection);
    m_settingsSection->layout()->addWidget(m_settingsCard);
    m_detailsCard = new InvoiceQuorelDetailsCard(m_quorelSection);
    m_quorelSection->layout()->addWidget(m_detailsCard);
    // Without a composition there are no targets to offer; the slot then stays empty and sync()
    // hides it.
    if (m_inputs.composition) {
        QWidget *targetSlot = slot(u"invoiceTargetSelectorSlot"_s);
        InvoiceDraftController *controller = m_inputs.controller;
        m_targetSelector = new InvoiceTargetSelector(
            m_inputs.composition->targets, [controller](InvoiceDraftTarget target) { controller->updateTarget(target); },
            targetSlot);
        targetSlot->layout()->addWidget(m_targetSelector);
    }
    // Where the draft came from, closed until asked for.
    QWidget *provenanceSlot = slot(u"invoiceProvenanceSlot"_s);
    m_provenance = new LedgraExpandableRow(ledgraIcon(u"info_outline"_s), u"Informations de provenance"_s, {}, provenanceSlot);
    m_provenance->setObjectName(u"invoiceProvenanceRow"_s);
    m_provenanceCard = new InvoiceQuorelDetailsCard(m_provenance->content());
    m_provenanceCard->setObjectName(u"invoiceProvenanceDetails"_s);
    m_provenance->body()->addWidget(m_provenanceCard);
    provenanceSlot->layout()->addWidget(m_provenance);
    QWidget *shopSlot = slot(u"invoiceShopCardsSlot"_s);
    // The cast holds because makeSlot() gives each slot a QVBoxLayout.
    static_cast<QVBoxLayout *>(shopSlot->layout())->setSpacing(10);
    m_shopComparison = new InvoiceShopProductComparison(shopSlot);
    shopSlot->layout()->addWidget(m_shopComparison);
    m_shopAddressMapping = new InvoiceShopAddressMapping(shopSlot);
    shopSlot->layout()->addWidget(m_shopAddressMapping);

    m_formScroll = new QScrollArea();
    m_formScroll->setObjectName(u"invoice-form-scroll"_s);
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setFrameShape(QFrame::NoFrame);
    m_formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_previewHolder = new QWidget();
    m_previewHolder->setObjectName(u"invoicePreviewHolder"_s);
    auto *holderLayout = new QVBoxLayout(m_previewHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);

    // Only the layout changes at the breakpoint: the scroll keeps the form while wide.
    const auto wide = [this](QVBoxLayout *root, const QList<QWidget *> &) {
        auto *row = new QHBoxLayout();
        row->setSpacing(8);
        // setWidget() moves the form into the scroll area, which then owns it, until the narrow
        // layout takes it out again.
        if (m_formScroll->widget() != m_form) {
            m_formScroll->setWidget(m_form);
        }
        // Stretch 11 to 10 gives the preview slightly more room: of 1058 pixels, 8 go to the
        // spacing and the remaining 1050 split into 550 for the preview and 500 for the form, as
        // far as the minimum sizes allow.
        row->addWidget(m_previewHolder, 11);
        row->addWidget(m_formScroll, 10);
        root->addLayout(row);
    };
    const auto narrow = [this](QVBoxLayout *root, const QList<QWidget *> &) {
        // The form has to leave the scroll area before it joins the root layout, otherwise the
        // scroll area would go on treating it as its own widget. takeWidget() also drops the
        // parent, which hides the form; arrange() sets its visibility again after the switch.
        if (m_formScroll->widget() == m_form) {
            m_formScroll->takeWidget();
        }
        m_formScroll->hide();
        root->addWidget(m_previewHolder);
        root->addWidget(m_form);
    };
    m_workspace = new LedgraBreakpointSwitch(kSplitBreakpoint, {m_previewHolder, m_formScroll, m_form}, wide, narrow, this);
    m_workspace->setObjectName(u"invoiceComposerWorkspace"_s);
    // A full sync() rather than arrange(), since becoming wide may call for a preview that was not
    // made yet. An arrangement chosen before this connection exists is covered by the sync() at
    // the end of the constructor.
    connect(m_workspace, &LedgraBreakpointSwitch::arrangementChanged, this, [this] { sync(); });
    column->addWidget(m_workspace);
    column->addStretch(1);

    connect(m_inputs.controller, &InvoiceDraftController::changed, this, [this] { sync(); });
    if (m_inputs.sections) {
        connect(m_inputs.sections, &InvoiceSectionController::changed, this, [this] { sync(); });
    }
    // Has to stay last: sync() uses nearly all the widgets made above without checking them.
    sync();
}

InvoiceComposerSections::~InvoiceComposerSections() = default;

// Also records the slot in m_slots, which is what lets slot() find it and sync() hide it while it
// is empty.
QWidget *InvoiceComposerSections::makeSlot(const QString &objectName, QWidget *parent) {
    auto *slot = new QWidget(parent);
    slot->setObjectName(objectName);
    auto *rows = new QVBoxLayout(slot);
    rows->setContentsMargins(0, 0, 0, 0);
    m_slots.append(slot);
    return slot;
}

// Returns null for an unknown name, and the callers in this class use the result unchecked, so the
// name must match one given to makeSlot() exactly.
QWidget *InvoiceComposerSections::slot(const QString &objectName) const {
    for (QWidget *slot : m_slots) {
        if (slot->objectName() == objectName) {
            return slot;
        }
    }
    return nullptr;
}

// Width alone is not enough: in the preview section a wide page shows the preview without the form
// beside it.
bool InvoiceComposerSections::isSplit() const {
    return m_workspace->isWide() && currentSection() != InvoiceSection::preview;
}

// Covers the form and the preview. The reference and brand slots sit outside the workspace and are
// not disabled by this.
void InvoiceComposerSections::setLocked(bool locked) {
    m_workspace->setEnabled(!locked);
}

// The author section gets the count directly, while the brand card gets it through the inputs
// built in sync(); m_revision therefore has to be stored before that call.
void InvoiceComposerSections::setRevision(qint64 revision) {
    if (revision == m_revision) {
        return;
    }
    m_revision = revision;
    m_author->setRefreshCount(revision);
    sync();
}

// Three states: yes, no, and no answer yet. The last is kept apart here, but sync() treats it as
// no when the draft has a target.
void InvoiceComposerSections::setCanChangePrice(std::optional<bool> contextAnswer) {
    if (contextAnswer == m_contextCanChangePrice) {
        return;
    }
    m_contextCanChangePrice = contextAnswer;
    sync();
}

void InvoiceComposerSections::setCreationContext(const std::optional<InvoiceCreationContext> &context) {
    // Passed on each time, before the price answer is compared: a new context with the same
    // canChangePrice ends in the early return of setCanChangePrice(), and the payment card must
    // still learn of it.
    m_paymentTerms->setCreationContext(context);
    setCanChangePrice(context ? std::optional<bool>(context->canChangePrice) : std::nullopt);
}

void InvoiceComposerSections::setProposedNumber(const std::optional<QString> &number) {
    if (number == m_proposedNumber) {
        return;
    }
    m_proposedNumber = number;
    sync();
}

void InvoiceComposerSections::measureWidthOf(QWidget *page) {
    m_workspace->measureWidthOf(page);
    // Another widget to measure may change what isWide() answers, and with it whether a preview is
    // needed.
    sync();
}

// Makes the panel once and keeps it; from then on arrange() only shows or hides its holder.
// Callers still have to sync the panel, since it starts without a draft.
void InvoiceComposerSections::ensurePreview() {
    if (m_preview) {
        return;
    }
    LedgraClock &clock = m_inputs.clock ? *m_inputs.clock : systemClock();
    m_preview = new InvoicePreviewPanel(clock, m_inputs.previewPdf, m_previewHolder);
    auto *holder = static_cast<QVBoxLayout *>(m_previewHolder->layout());
    holder->addWidget(m_preview);
    holder->addStretch(1);
    // Closes the loop for the format: the choice goes into the draft through the controller, and
    // the panel follows when the body syncs.
    connect(m_preview, &InvoicePreviewPanel::formatChosen, this,
            [this](InvoiceDocumentFormat format) { m_inputs.controller->updateDocumentFormat(format); });
}

InvoiceSection InvoiceComposerSections::currentSection() const {
    return m_inputs.sections ? m_inputs.sections->section() : InvoiceSection::edit;
}

// The height of the top-level window, not of this widget. arrange() sets heights inside this
// widget, so measuring the widget itself would feed its own result back into the next pass.
int InvoiceComposerSections::windowHeight() const {
    return window()->height();
}

// Brings the whole body in line with the draft and the section, and may run at any time after
// construction. The preview is ensured first so that the later steps can fill and measure it;
// arrange() comes last because it relies on that.
void InvoiceComposerSections::sync() {
    const InvoiceDraft &draft = m_inputs.controller->draft();
    const InvoiceSection section = currentSection();
    const bool showPreview = section == InvoiceSection::preview;
    if (showPreview || m_workspace->isWide()) {
        ensurePreview();
    }
    m_referenceSlot->setVisible(section == InvoiceSection::numbering);
    // The entry column also counts as visible in the preview section, where arrange() hides the
    // entire form around it.
    m_entry->setVisible(section == InvoiceSection::edit || section == InvoiceSection::preview);
    m_customerSection->setVisible(section == InvoiceSection::client);
    m_settingsSection->setVisible(section == InvoiceSection::settings);
    const bool hasAnswers = !draft.sourceAnswers().isEmpty();
    m_quorelSection->setVisible(section == InvoiceSection::quorel && hasAnswers);
    m_noQuorel->setVisible(section == InvoiceSection::quorel && !hasAnswers);

    // A slot that nothing fills yet takes no room (nor its spacing).
    const QWidget *provenance = slot(u"invoiceProvenanceSlot"_s);
    for (QWidget *slot : std::as_const(m_slots)) {
        // The slots left out follow the section or the source answers. Counting children would
        // show them everywhere, since for example the customer section holds its card from the
        // start.
        if (slot != m_referenceSlot && slot != m_customerSection && slot != m_settingsSection &&
            slot != m_quorelSection && slot != provenance) {
            slot->setVisible(slot->layout()->count() > 0);
        }
    }
    m_settingsCard->sync();
    m_detailsCard->sync(draft.sourceAnswers());
    m_provenanceCard->sync(draft.sourceAnswers());
    slot(u"invoiceProvenanceSlot"_s)->setVisible(hasAnswers);
    if (m_targetSelector) {
        // A shop order's draft stays on its shop.
        m_targetSelector->sync(draft, draft.sourceAnswers().contains("shop_product_comparison"));
        // isHidden() tells whether the selector itself was hidden. isVisible() would also be false
        // because of a hidden parent, so a slot hidden once would never come back. The shop cards
        // slot below uses the same test.
        slot(u"invoiceTargetSelectorSlot"_s)->setVisible(!m_targetSelector->isHidden());
    }
    m_shopComparison->sync(draft);
    m_shopAddressMapping->sync(draft);
    slot(u"invoiceShopCardsSlot"_s)->setVisible(!m_shopComparison->isHidden() || !m_shopAddressMapping->isHidden());
    // The brand of the draft's shop, read into the draft; another shop starts it again.
    const QString brandKey = draft.target() ? draft.target()->key() : u"local"_s;
    const DocumentPresentationCardInputs brandInputs{
        .controller = m_inputs.controller,
        .repository = m_inputs.composition ? m_inputs.composition->presentationRepository : nullptr,
        .editsBrand = false,
        .revision = m_revision};
    // Tells whether present() ran the factory. A new card already has the current inputs from its
    // constructor; one kept for the same key gets them through setInputs(), which is how a new
    // revision reaches it.
    bool madeBrand = false;
    m_brand->present(brandKey, [&](QWidget *parent) {
        madeBrand = true;
        return new DocumentPresentationCard(brandInputs, nullptr, parent);
    });
    if (!madeBrand) {
        if (auto *card = qobject_cast<DocumentPresentationCard *>(m_brand->child())) {
            card->setInputs(brandInputs);
        }
    }
    m_tabs->setAmountsError(m_inputs.controller->declaredAmountsError());
    for (InvoiceCustomerCard *card : {m_customerCard, m_customerSectionCard}) {
        card->setIdentityLocked(invoiceCustomerIdentityLocked(draft));
        card->sync();
    }
    m_paymentTerms->sync();
    // Prices are free without a target; with one, the creation context decides.
    const bool canChangePrice = !draft.target() || m_contextCanChangePrice.value_or(false);
    // A draft with a target whose context has not arrived yet yields false, so its prices stay
    // locked until the answer is known. The lines and the summary get the same value, each before
    // its own sync().
    m_lines->setCanChangePrice(canChangePrice);
    m_lines->sync();
    m_summary->setCanChangePrice(canChangePrice);
    m_summary->sync();
    // Retail drafts only; shop orders bring their products, so no scan.
    m_retail->setVisible(draft.templateType() == InvoiceTemplateType::retail);
    const bool scans = m_inputs.composition && !isShopSourcedDraft(draft);
    // The loader is replaced only when the answer changes, not at every edit of the draft. The
    // composition is part of the condition because loadCatalog is read through it.
    if (scans != m_retailScans) {
        m_retailScans = scans;
        m_retail->setCatalogLoader(scans ? m_inputs.composition->loadCatalog : InvoiceCatalogLoader());
    }
    m_retail->sync();
    if (m_preview) {
        m_preview->sync(draft, m_proposedNumber);
    }
    arrange();
}

// Sets sizes and visibility without reading the draft, which lets resize and show events call it
// without a full sync().
void InvoiceComposerSections::arrange() {
    const bool showPreview = currentSection() == InvoiceSection::preview;
    const bool wide = m_workspace->isWide();
    const int window = windowHeight();
    // Leaves 260 pixels of the window for what surrounds the preview, within limits: a window of
    // 900 gives 640, one of 500 is raised to 360, and one of 1400 is cut to 1000.
    const int previewHeight = std::clamp(window - 260, 360, 1000);
    m_previewHolder->setVisible(m_preview && (showPreview || wide));
    if (wide && !showPreview) {
        const int rowHeight = std::clamp(window - 190, 420, 1100);
        // A fixed height makes the form scroll inside its own area instead of stretching the row.
        // A window of 900 gives a row of 710 and, below, a preview of 614.
        m_workspace->setFixedHeight(rowHeight);
        m_formScroll->show();
        m_form->show();
        if (m_preview) {
            // The card's title row and padding stand above the pages.
            m_preview->setPreviewHeight(std::max(200, rowHeight - 96));
        }
    } else {
        // setFixedHeight() sets both the minimum and the maximum, so both must be released when
        // leaving the split layout, or the stacked form would keep the old row height.
        m_workspace->setMinimumHeight(0);
        m_workspace->setMaximumHeight(QWIDGETSIZE_MAX);
        // Wide, the form hides with its scroll; narrow, it stands alone.
        m_formScroll->setVisible(false);
        m_form->setVisible(!showPreview);
        if (m_preview) {
            m_preview->setPreviewHeight(previewHeight);
        }
    }
}

void InvoiceComposerSections::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange();
}

// The window may have changed since the last pass, for instance when the body was built before it
// was placed in one, so the heights are worked out again on showing.
void InvoiceComposerSections::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    arrange();
}

} // namespace ledgra
