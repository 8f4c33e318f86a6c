/*
 * Loads, edits and saves the presentation of the draft's brand, as a full card with three sections
 * or as the composer's thin loader row. Methods change the state members and call render(), which
 * brings the widgets in line with them. load() and save() are coroutines: after waiting for the
 * repository they compare the draft's scope with the one they began with, and drop the answer if
 * it has changed. Edits return from the sections through change(), and each accepted presentation
 * is also handed to the draft controller.
 */
#include "features/invoices/presentation/document_presentation_card.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "core/platform/ledgra_desktop_document_dialogs.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_focus_order.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/documents/domain/document_brand_coordinates.h"
#include "features/documents/presentation/document_brand_assets.h"
#include "features/documents/presentation/document_brand_details.h"
#include "features/documents/presentation/document_brand_print_fields.h"
#include "features/invoices/application/document_draft_presentation.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <algorithm>

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// The positions are the values of m_tab: render() tests for 0, 1 and 2, and save() goes to 0 to
// show the details. Reordering the keys means changing those places too.
const QStringList kTabKeys{QStringLiteral("details"), QStringLiteral("images"), QStringLiteral("fields")};

// Returned by value, so a coroutine can keep it across a wait and compare it with the draft's
// scope afterwards.
std::optional<DocumentPresentationRepository::Scope> scopeOf(const InvoiceDraftController &controller) {
    const std::optional<InvoiceDraftTarget> &target = controller.draft().target();
    if (!target) {
        return std::nullopt;
    }
    return DocumentPresentationRepository::Scope{target->workspaceId(), target->businessProfileId(),
                                                 target->storeId()};
}

// No source, no preparation, no customer and only blank lines.
bool isUntouched(const InvoiceDraft &draft) {
    if (draft.sourceReference() || draft.preparationStamp() || !draft.customerName().isEmpty()) {
        return false;
    }
    const QList<InvoiceLineDraft> &lines = draft.lines();
    // A draft without lines counts as untouched, since all_of holds for an empty list. Only the
    // description and the price are looked at: a line with another quantity but no text and a
    // price of 0 is still blank.
    return std::all_of(lines.cbegin(), lines.cend(), [](const InvoiceLineDraft &line) {
        return line.description().isEmpty() && line.unitPriceMinor() == 0;
    });
}

} // namespace

// The built-in countries are set from the start, so the details form has a list even if the remote
// one is never read.
DocumentPresentationCard::DocumentPresentationCard(DocumentPresentationCardInputs inputs, LedgraOpenFileDialog *files,
                                                   QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_files(files), m_countries(builtInBrandCountries()) {
    setObjectName(QStringLiteral("document-presentation-card"));
    // m_files is used without a null check when the images section is made. The card owns the
    // dialog only when it creates it here; one passed in stays the caller's and must outlive the
    // card.
    if (!m_files) {
        m_ownFiles = std::make_unique<LedgraDesktopOpenFileDialog>();
        m_files = m_ownFiles.get();
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new LedgraCard(QStringLiteral("Marque et modèles PDF / POS"), this);
    m_card->setObjectName(QStringLiteral("brand-card"));
    outer->addWidget(m_card);
    QVBoxLayout *body = m_card->body();

    // The composer's embedded loader shows only a thin row: a bar while it
    // reads, or the failure as a button that reads again.
    m_embedded = new QWidget(this);
    m_embedded->setObjectName(QStringLiteral("brand-loader"));
    auto *embeddedRow = new QVBoxLayout(m_embedded);
    embeddedRow->setContentsMargins(0, 0, 0, 0);
    m_embeddedProgress = new LedgraThinBar(m_embedded);
    m_embeddedProgress->setObjectName(QStringLiteral("brand-loader-progress"));
    embeddedRow->addWidget(m_embeddedProgress);
    m_embeddedRetry = new QPushButton(kLoadFailed, m_embedded);
    m_embeddedRetry->setObjectName(QStringLiteral("brand-loader-retry"));
    // Inside a dialog, Return pressed in a text field must not set off this button.
    m_embeddedRetry->setAutoDefault(false);
    ledgraSetRole(m_embeddedRetry, LedgraRole::textButton);
    connect(m_embeddedRetry, &QPushButton::clicked, this, [this] { reload(); });
    embeddedRow->addWidget(m_embeddedRetry, 0, Qt::AlignLeft);
    outer->addWidget(m_embedded);

    m_subtitle = ledgraPlainLabel({}, m_card, {.objectName = QStringLiteral("brand-card-subtitle"), .role = LedgraRole::note});
    body->addWidget(m_subtitle);

    // The chips stay usable while busy: they only choose what is shown.
    m_chips = new LedgraChipGroup(LedgraChipGroup::Mode::exclusive, m_card);
    m_chips->setObjectName(QStringLiteral("brand-sections"));
    m_chips->addChip(kTabKeys[0], QStringLiteral("Coordonnées et politiques"), ledgraIcon(QStringLiteral("storefront")));
    m_chips->addChip(kTabKeys[1], QStringLiteral("Logo, QR, cachet et signature"), ledgraIcon(QStringLiteral("image")));
    m_chips->addChip(kTabKeys[2], QStringLiteral("Informations à imprimer"), ledgraIcon(QStringLiteral("print")));
    // A change of section reports the chip that is switched off as well, so only the checked one
    // selects a tab.
    connect(m_chips, &LedgraChipGroup::toggled, this, [this](const QString &key, bool checked) {
        if (checked) {
            selectTab(int(kTabKeys.indexOf(key)));
        }
    });
    body->addWidget(m_chips);

    m_progress = new LedgraThinBar(m_card);
    body->addWidget(m_progress);
    m_messageLine = new LedgraStatusLine(m_card);
    m_messageLine->setObjectName(QStringLiteral("brand-card-message"));
    body->addWidget(m_messageLine);

    m_sections = new QWidget(m_card);
    auto *sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(LedgraCard::kSpacing);
    m_detailsSlot = new KeyedSlot(m_sections);
    m_detailsSlot->setObjectName(QStringLiteral("brand-details-slot"));
    m_assetsSlot = new KeyedSlot(m_sections);
    m_assetsSlot->setObjectName(QStringLiteral("brand-assets-slot"));
    m_printSlot = new KeyedSlot(m_sections);
    m_printSlot->setObjectName(QStringLiteral("brand-print-slot"));
    m_formsErrorLabel = ledgraPlainLabel({}, m_sections,
                                         {.objectName = QStringLiteral("brand-forms-error"), .role = LedgraRole::error});
    sections->addWidget(m_detailsSlot);
    sections->addWidget(m_assetsSlot);
    sections->addWidget(m_printSlot);
    sections->addWidget(m_formsErrorLabel);
    body->addWidget(m_sections);

    auto *actions = new LedgraActionBar(m_card, 8);
    actions->setObjectName(QStringLiteral("brand-card-actions"));
    m_actions = actions;
    m_save = new LedgraActionButton(ledgraIcon(QStringLiteral("save")),
                                    QStringLiteral("Enregistrer la marque et les choix par défaut"),
                                    LedgraActionStyle::filled, actions);
    m_save->setObjectName(QStringLiteral("brand-save"));
    m_save->setOnPressed([this] { saveNow(); });
    actions->addWidget(m_save);
    m_reload = new LedgraActionButton(ledgraIcon(QStringLiteral("download")), QStringLiteral("Recharger la marque"),
                                      LedgraActionStyle::text, actions);
    m_reload->setObjectName(QStringLiteral("brand-reload"));
    m_reload->setOnPressed([this] { reload(); });
    actions->addWidget(m_reload);
    body->addWidget(actions);

    // Nothing has been read yet, so this first pass keeps the sections and the actions hidden
    // until load() stores a presentation.
    render();
    scheduleLoad();
}

DocumentPresentationCard::~DocumentPresentationCard() {
    // A load may still be waiting for its answer; its ticket is withdrawn so that it does not
    // carry on with a card that is being destroyed.
    m_loads.invalidate();
}

void DocumentPresentationCard::setInputs(DocumentPresentationCardInputs inputs) {
    // Both comparisons need the old inputs, so they come before the move.
    const bool rewired = inputs.repository != m_inputs.repository || inputs.editsBrand != m_inputs.editsBrand;
    const bool revised = inputs.revision != m_inputs.revision;
    m_inputs = std::move(inputs);
    // Another repository or mode reloads whatever the state. A new revision alone does not reload
    // over unsaved edits or a running operation: going from 4 to 5 while m_dirty is set leaves the
    // form as it is.
    if (rewired || (revised && !m_dirty && !m_busy)) {
        scheduleLoad();
    }
    render();
}

// The load waits for the next frame, so that the card is drawn first.
void DocumentPresentationCard::scheduleLoad() {
    // Several requests before the timer fires end in a single load.
    if (m_loadScheduled) {
        return;
    }
    m_loadScheduled = true;
    // The card is the timer's context object, so the call is dropped if the card is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before reload(), so that a request made while the load runs can be scheduled
        // again.
        m_loadScheduled = false;
        reload();
    });
}

// Does not look at m_busy, unlike saveNow(): a newer load may start while another waits, each with
// its own ticket. The sink catches what load() itself lets out, and clears m_busy so that the
// buttons do not stay disabled.
void DocumentPresentationCard::reload() {
    spawnGuarded(m_alive.token(), load(), ErrorSink([this](const QString &) {
                     m_message = kLoadFailed;
                     m_busy = false;
                     render();
                 }));
}

void DocumentPresentationCard::saveNow() {
    // One save at a time, and none while a load is about to replace what would be saved.
    if (m_busy) {
        return;
    }
    spawnGuarded(m_alive.token(), save(), ErrorSink([this](const QString &) {
                     m_message = kSaveFailed;
                     m_busy = false;
                     render();
                 }));
}

void DocumentPresentationCard::selectTab(int tab) {
    // Also stops the -1 that indexOf() gives for an unknown key, which would otherwise be used as
    // an index in render().
    if (tab < 0 || tab >= kTabKeys.size()) {
        return;
    }
    m_tab = tab;
    render();
}

QCoro::Task<void> DocumentPresentationCard::load() {
    // Ties the waits below to this load: when the ticket is no longer valid, they end in
    // ResumeAbandoned.
    const ResumeToken ticket = m_loads.next();
    InvoiceDraftController &controller = *m_inputs.controller;
    m_busy = true;
    m_message.reset();
    render();
    // The scope, the repository and the mode are copied before the first wait, because setInputs()
    // may replace m_inputs meanwhile. The shared pointer also keeps the repository alive until the
    // read ends.
    const std::optional<DocumentPresentationRepository::Scope> scope = scopeOf(controller);
    const std::shared_ptr<DocumentPresentationRepository> repository = m_inputs.repository;
    const bool brand = m_inputs.editsBrand;
    bool loaded = false;
    try {
        std::optional<DocumentPresentationRepository::ReadResult> read;
        if (repository && scope) {
            QCoro::Task<DocumentPresentationRepository::ReadResult> reading = repository->read(*scope);
            read = co_await resumeIn(ticket, std::move(reading));
            if (scopeOf(controller) != scope) {
                // The draft moved to another shop meanwhile: this card is on
                // its way out and its answer belongs to nobody.
                co_return;
            }
        }
        // An untouched draft takes the template of the brand's stored model.
        if (!brand && read && isUntouched(controller.draft())) {
            // Comes before the card's own state is touched: an unknown model name throws to the
            // handler below, which reports the failure and leaves the earlier presentation and
            // edits in place.
            const std::optional<InvoiceTemplateType> type = invoiceTemplateTypeFromName(read->presentation.model());
            if (!type) {
                throw FormatException(QStringLiteral("Modèle de facture inconnu."));
            }
            controller.updateTemplate(*type);
        }
        m_dirty = false;
        // Part of the details form's key in render(), so raising it makes the next render() build
        // the form anew from the loaded values.
        ++m_loadGeneration;
        // With an answer, its own right counts. Without a repository it is true, although render()
        // then hides the save button; with a repository but no target nothing was read, and it is
        // false.
        m_canManage = read ? read->canManage : repository == nullptr;
        const std::optional<DocumentPresentation> stored =
            read ? std::optional<DocumentPresentation>(read->presentation) : std::nullopt;
        DocumentPresentation next = documentDraftPresentation(controller.draft(), stored, brand);
        if (brand) {
            // Web addresses typed into the address move to the website
            // entries; the tidied form waits to be saved.
            const DocumentPresentation separated = separateBrandWebsites(next);
            if (separated.brand() != next.brand()) {
                m_dirty = true;
            }
            next = separated;
        }
        m_presentation = next;
        controller.updatePresentation(next);
        loaded = true;
    } catch (const ResumeAbandoned &) {
        // This handler must stand before the general one, or an abandoned load would write a
        // failure message over the state of the load or card that took over.
        throw;
    } catch (...) {
        m_message = kLoadFailed;
    }
    // Kept outside the try block: a failure to read the forms has its own message and does not
    // turn a good load into a failed one. m_busy stays set meanwhile, and this load draws its
    // result once both parts are in.
    if (loaded && brand && repository && scope) {
        co_await readForms(ticket, repository, *scope);
    }
    m_busy = false;
    render();
}

// The parameters are taken by value because a coroutine outlives the call's arguments. The shared
// pointer keeps the repository, and with it the transport used below, alive through both waits.
QCoro::Task<void> DocumentPresentationCard::readForms(ResumeToken ticket,
                                                     std::shared_ptr<DocumentPresentationRepository> repository,
                                                     DocumentPresentationRepository::Scope scope) {
    // Only the forms read can fail; the countries fall back on the built-in list.
    try {
        DocumentQuorelFields fields(repository->transport());
        QCoro::Task<QList<DocumentFormOption>> reading =
            fields.loadForms(scope.workspaceId, scope.businessProfileId, scope.storeId);
        QList<DocumentFormOption> forms = co_await resumeIn(ticket, std::move(reading));
        QCoro::Task<QList<BrandCountry>> countriesReading = loadBrandCountries(repository->transport());
        QList<BrandCountry> countries = co_await resumeIn(ticket, std::move(countriesReading));
        // Stored together after both reads, so that a failure of either leaves the earlier forms
        // and countries as they were.
        m_forms = std::move(forms);
        m_countries = std::move(countries);
        m_formsError.reset();
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        m_formsError = kFormsFailed;
    }
}

QCoro::Task<void> DocumentPresentationCard::save() {
    DocumentBrandDetails *form = details();
    // The form is validated whichever section is open, and a failure switches to the details so
    // that the member sees the fields at fault. Before the form exists there is nothing to check.
    if (form && !form->validate()) {
        m_tab = 0;
        m_message = kCheckDetails;
        render();
        co_return;
    }
    const std::optional<DocumentPresentationRepository::Scope> scope = scopeOf(*m_inputs.controller);
    const std::shared_ptr<DocumentPresentationRepository> repository = m_inputs.repository;
    if (!scope || !repository || !m_presentation) {
        co_return;
    }
    // Uses the card's lifetime token and not a load ticket, so a reload that starts meanwhile does
    // not abandon the save.
    const ResumeToken alive = m_alive.token();
    m_busy = true;
    m_message.reset();
    render();
    try {
        // The same limits as any stored presentation: a violation fails here.
        const DocumentPresentation normalised = DocumentPresentation::fromJson(m_presentation->toJson());
        QCoro::Task<DocumentPresentation> saving = repository->save(*scope, normalised);
        const DocumentPresentation stored = co_await resumeIn(alive, std::move(saving));
        if (scopeOf(*m_inputs.controller) != scope) {
            co_return; // saved; the draft has moved to another shop, whose card shows it
        }
        // The stored copy replaces the card's, with its revision and any tidying by the server,
        // but the answers stay those the card holds now.
        m_presentation = stored.withAnswers(m_presentation->answers()).withModel(stored.model());
        m_dirty = false;
        m_inputs.controller->updatePresentation(*m_presentation);
        m_message = kSaved;
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        // The member's edits stay, still unsaved.
        m_message = kSaveFailed;
    }
    m_busy = false;
    render();
}

// Sections hand over a whole presentation and not just the changed field. A call that comes while
// the card is not editable is dropped, and the draft stays as it was.
void DocumentPresentationCard::change(const DocumentPresentation &presentation) {
    if (!editable()) {
        return;
    }
    m_presentation = presentation;
    m_dirty = true;
    // Passes the new value to the sections in place, so that the next edit made in another one
    // starts from it and does not undo this change.
    render();
    m_inputs.controller->updatePresentation(presentation);
}

// Null until render() has had a presentation to show; save() relies on that test.
DocumentBrandDetails *DocumentPresentationCard::details() const {
    return qobject_cast<DocumentBrandDetails *>(m_detailsSlot->child());
}

DocumentBrandAssets *DocumentPresentationCard::assets() const {
    return qobject_cast<DocumentBrandAssets *>(m_assetsSlot->child());
}

// Null whenever another section is open, since render() clears this slot then.
DocumentBrandPrintFields *DocumentPresentationCard::printFields() const {
    return qobject_cast<DocumentBrandPrintFields *>(m_printSlot->child());
}

void DocumentPresentationCard::render() {
    m_card->setVisible(m_inputs.editsBrand);
    m_embedded->setVisible(!m_inputs.editsBrand);
    m_embeddedProgress->setVisible(!m_inputs.editsBrand && m_busy);
    // Shown once a load has failed and nothing is running, so the bar and the button never appear
    // together.
    m_embeddedRetry->setVisible(!m_inputs.editsBrand && !m_busy && m_message.has_value());
    m_subtitle->setText(m_dirty ? QStringLiteral("Modifications de marque à enregistrer")
                                : QStringLiteral("Marque, QR codes et politiques propres à cet espace"));
    m_chips->setChecked(kTabKeys[m_tab], true);
    m_progress->setVisible(m_busy);
    if (m_message) {
        // The kind is told from the text: kSaved is the one success, and any other message is
        // drawn as an error.
        m_messageLine->showStatus(*m_message == kSaved ? LedgraStatusLine::Kind::success
                                                       : LedgraStatusLine::Kind::error,
                                  *m_message);
    } else {
        m_messageLine->clearStatus();
    }

    const bool shown = m_inputs.editsBrand && m_presentation.has_value();
    m_sections->setVisible(shown);
    m_actions->setVisible(shown);
    // Without a presentation there is nothing to dereference below. In the composer's mode the
    // sections are not built at all.
    if (!shown) {
        return;
    }
    const DocumentPresentation &presentation = *m_presentation;
    const bool enabled = editable();
    const auto onChanged = [this](const DocumentPresentation &next) { change(next); };

    const std::optional<InvoiceDraftTarget> &target = m_inputs.controller->draft().target();
    const std::optional<QString> workspaceId =
        target ? std::optional<QString>(target->workspaceId().value()) : std::nullopt;
    // Each load starts the details form afresh; the countries come with it.
    bool madeDetails = false;
    // Load generation 2 with 195 countries gives the key "2/195". Edits leave the key alone, so
    // the form is updated in place while the member types. The count matters when the form was
    // drawn before a longer country list came in: it is then built again with that list.
    m_detailsSlot->present(QString::number(m_loadGeneration) + u'/' + QString::number(m_countries.size()),
                           [&](QWidget *parent) -> QWidget * {
                               madeDetails = true;
                               return new DocumentBrandDetails(presentation, onChanged, enabled, m_countries,
                                                               workspaceId, parent);
                           });
    if (!madeDetails) {
        details()->setPresentation(presentation, enabled);
    }
    // Hidden, never dropped: its fields validate whichever section is shown.
    m_detailsSlot->setVisible(m_tab == 0);

    bool madeAssets = false;
    // Edits that keep the revision update this section in place; a load or a save that brings
    // another revision builds it anew.
    m_assetsSlot->present(QString::number(presentation.revision()), [&](QWidget *parent) -> QWidget * {
        madeAssets = true;
        return new DocumentBrandAssets(presentation, onChanged, enabled, *m_files, parent);
    });
    if (!madeAssets) {
        assets()->setPresentation(presentation, enabled);
    }
    m_assetsSlot->setVisible(m_tab == 1);

    // Made only while it is open and dropped afterwards, unlike the details, which save() has to
    // validate. Forms that arrive later reach an open section through setState().
    if (m_tab == 2) {
        bool madeFields = false;
        m_printSlot->present(QStringLiteral("fields"), [&](QWidget *parent) -> QWidget * {
            madeFields = true;
            return new DocumentBrandPrintFields(presentation, m_forms, onChanged, enabled, parent);
        });
        if (!madeFields) {
            printFields()->setState(presentation, m_forms, enabled);
        }
    } else {
        m_printSlot->clear();
    }
    m_printSlot->setVisible(m_tab == 2);
    m_formsErrorLabel->setVisible(m_tab == 2 && m_formsError.has_value());
    m_formsErrorLabel->setText(m_formsError.value_or(QString()));

    // Saving needs both the right to manage the brand and a repository to write to; while busy the
    // button stays visible but disabled.
    m_save->setVisible(m_canManage && m_inputs.repository != nullptr);
    m_save->setEnabled(!m_busy);
    m_reload->setEnabled(!m_busy);

    // Sections built after the actions would come last by Tab: chain them
    // between the chips and the actions whenever one was made.
    const QString chained = QString::number(presentation.revision()) + u'/' + presentation.model();
    // The pointer comparison notices that the print section was made or dropped, which has no flag
    // of its own here; the stored pointer is compared and not followed.
    if (madeDetails || madeAssets || m_printSlot->child() != m_chainedFields || chained != m_chained) {
        m_chained = chained;
        m_chainedFields = m_printSlot->child();
        // The chain starts at the last chip, runs through the sections and ends with the actions,
        // which is the order on screen.
        QWidget *previous = ledgraChainFocusAfter(m_chips->chip(kTabKeys.constLast()), m_sections);
        ledgraChainFocusAfter(previous, m_actions);
    }
}

} // namespace ledgra
