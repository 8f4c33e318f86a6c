/*
 * Lets the user find a form submission by e-mail, phone or invoice number, and returns the invoice
 * draft made from it. The controller holds the shops, catalogue and results; its change signal
 * leads to controllerChanged, which informs the automatic draft and redraws through refresh.
 * Searches start from the button, the field, a pause in typing, a new filter, a clipboard read or
 * the end of bootstrap. Opening a submission stores the draft and accepts the dialog; release then
 * stops the timer, the controller and the waiting tasks.
 */
#include "features/imports/presentation/quorel_fast_invoice_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/clock.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_scroll.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_menu_button.h"
#include "core/widgets/ledgra_status_line.h"
#include "features/imports/application/connected_import_controller.h"
#include "features/imports/application/quorel_auto_draft.h"
#include "features/imports/application/quorel_fast_invoice_bootstrap.h"
#include "features/imports/domain/invoice_source_identifiers.h"
#include "features/imports/presentation/quorel_submission_result_tile.h"
#include "features/invoices/presentation/invoice_catalog_picker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFormTitleWidth = 300;

QLabel *caption(const QString &text, QWidget *parent) {
    return ledgraPlainLabel(text, parent, {.role = LedgraRole::fieldLabel});
}

// The callback is taken by value, so the coroutine keeps its own copy while the read is pending.
// Without a callback the result is an empty text, the same as an empty clipboard.
QCoro::Task<QString> freshRead(QuorelFastInvoiceDialog::ClipboardRead read) {
    if (!read) {
        co_return QString();
    }
    QCoro::Task<QString> reading = read();
    co_return co_await std::move(reading);
}

// Wraps a list already in memory as the task a catalogue loader has to return. The list is a
// by-value parameter, so it lives as long as the coroutine.
QCoro::Task<QList<ConnectedImportCatalogItem>> fixedCatalog(QList<ConnectedImportCatalogItem> articles) {
    co_return articles;
}

bool isTarget(const InvoiceDraftTarget &target, const QString &key) {
    return target.key() == key;
}

} // namespace

QCoro::Task<std::optional<InvoiceDraft>>
QuorelFastInvoiceDialog::show(QWidget *context, const ImportPageComposition &imports,
                              std::optional<SharedResult<QString>> pendingRead, std::optional<WorkspaceId> workspaceId,
                              ClipboardRead readClipboard) {
    // The guarded pointer becomes null if the dialog is destroyed during the wait; the caller then
    // gets no draft, as after a cancel.
    QPointer<QuorelFastInvoiceDialog> dialog = new QuorelFastInvoiceDialog(
        context, imports, std::move(pendingRead), std::move(workspaceId), std::move(readClipboard));
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
    const std::optional<int> result = co_await std::move(asking);
    // ask() deletes the dialog on the next turn: it is still there now.
    if (result != QDialog::Accepted || !dialog) {
        co_return std::nullopt;
    }
    co_return dialog->draft();
}

QuorelFastInvoiceDialog::QuorelFastInvoiceDialog(QWidget *anchor, const ImportPageComposition &imports,
                                                 std::optional<SharedResult<QString>> pendingRead,
                                                 std::optional<WorkspaceId> workspaceId, ClipboardRead readClipboard)
    : LedgraDialog(u"Créer depuis Quorel"_s, anchor, kContentWidth), m_workspaceId(std::move(workspaceId)),
      m_readClipboard(std::move(readClipboard)), m_clock(imports.clock ? imports.clock : &systemClock()),
      m_autoDraft(std::make_unique<QuorelAutoDraft>(*m_clock)) {
    setObjectName(u"quorelFastInvoiceDialog"_s);
    setClosesOnOutsidePress(true);
    // Without the factory there is nothing to search with, so construction stops before a task or
    // a connection exists.
    if (!imports.createQuorelImportController) {
        throw StateException(u"Reprise Quorel indisponible."_s);
    }
    m_controller = imports.createQuorelImportController();
    // With a workspace given, shops of other workspaces are left out of the filter, and
    // chooseTarget cannot reach them either.
    for (const InvoiceDraftTarget &target : m_controller->targets()) {
        if (!m_workspaceId || target.workspaceId() == *m_workspaceId) {
            m_shops.append(target);
        }
    }
    // The widgets must exist before the signal is connected and before refresh, since both paths
    // write to them. The tasks come last because a QCoro task runs at once up to its first
    // suspension and may already touch the field.
    build();
    connect(m_controller.get(), &ConnectedImportController::changed, this,
            &QuorelFastInvoiceDialog::controllerChanged);
    refresh();

    spawn(bootstrap());
    // A read begun before the dialog opened is reused; otherwise one starts here. It runs beside
    // bootstrap and either may end first: a text that arrives early is searched by bootstrap once
    // the controller is ready, a later one by takeClipboard itself.
    if (m_field->text().isEmpty()) {
        spawn(takeClipboard(pendingRead ? *pendingRead : SharedResult<QString>::start(freshRead(m_readClipboard))));
    }
}

// Covers a dialog destroyed without passing through done; after done this call returns at once.
QuorelFastInvoiceDialog::~QuorelFastInvoiceDialog() {
    release();
}

// Creates the lasting widgets once. Texts, enabled states and visibility that depend on the search
// are left to refresh, and the two keyed slots receive their content there.
void QuorelFastInvoiceDialog::build() {
    auto *content = new QWidget();
    content->setObjectName(u"quorelFastInvoiceContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);

    column->addWidget(ledgraPlainLabel(
        u"Ledgra lit le numéro WhatsApp ou l’adresse e-mail copié dès le clic, puis recherche dans Quorel et "
        u"l’historique Tellura de votre workspace. Les espaces sont ignorés. Un e-mail, un numéro complet, ses 5 à "
        u"8 derniers chiffres ou un numéro de facture historique peuvent être recherchés. Les suggestions et les "
        u"factures historiques exigent votre choix ; aucune facture n’est émise par cette recherche."_s,
        content, {.objectName = u"quorelHelp"_s, .role = LedgraRole::note}));

    // Filters: the shop, the form, the article.
    auto *filters = new QHBoxLayout();
    filters->setSpacing(12);
    m_shopColumn = new QWidget(content);
    auto *shopColumn = new QVBoxLayout(m_shopColumn);
    shopColumn->setContentsMargins(0, 0, 0, 0);
    shopColumn->setSpacing(4);
    shopColumn->addWidget(caption(u"Boutique"_s, m_shopColumn));
    m_shopFilter = new LedgraMenuButton(ledgraIcon(u"storefront"_s), u"Choisir une boutique"_s, u"Boutique"_s,
                                        m_shopColumn);
    m_shopFilter->setObjectName(u"quorelShopFilter"_s);
    m_shopFilter->setAutoRaise(false);
    for (const InvoiceDraftTarget &target : std::as_const(m_shops)) {
        m_shopFilter->addCheckableEntry(target.key(), target.storeName());
    }
    // The task takes its own copy of the key, because it goes on after the signal's argument is
    // gone.
    connect(m_shopFilter, &LedgraMenuButton::chosen, this, [this](const QString &key) { spawn(chooseTarget(key)); });
    shopColumn->addWidget(m_shopFilter, 0, Qt::AlignLeft);
    filters->addWidget(m_shopColumn, 1);

    auto *formColumnWidget = new QWidget(content);
    auto *formColumn = new QVBoxLayout(formColumnWidget);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(4);
    formColumn->addWidget(caption(u"Formulaire Quorel"_s, formColumnWidget));
    m_formSlot = new KeyedSlot(formColumnWidget);
    m_formSlot->setObjectName(u"quorelFormFilterSlot"_s);
    formColumn->addWidget(m_formSlot, 0, Qt::AlignLeft);
    filters->addWidget(formColumnWidget, 1);
    column->addLayout(filters);

    column->addWidget(caption(u"Produit canonique de la facture"_s, content));
    auto *article = new QHBoxLayout();
    article->setSpacing(8);
    m_articleButton = new LedgraActionButton(ledgraIcon(u"search"_s), u"Aucun — reprendre le libellé Quorel"_s,
                                             LedgraActionStyle::outlined, content);
    m_articleButton->setObjectName(u"quorelArticleButton"_s);
    article->addWidget(m_articleButton);
    m_clearArticle = new LedgraActionButton(ledgraIcon(u"close"_s), u"Retirer la sélection du produit"_s,
                                            LedgraActionStyle::text, content);
    m_clearArticle->setObjectName(u"quorelClearArticle"_s);
    // Clearing runs guarded, so an exception from the controller ends as a message in the dialog
    // instead of passing through the press handler.
    m_clearArticle->setOnPressed([this] {
        runGuarded([this] { m_controller->selectCatalogItem(std::nullopt); },
                   [this](const QString &message) { showFailure(message); });
    });
    article->addWidget(m_clearArticle);
    article->addStretch(1);
    column->addLayout(article);

    m_catalogError = new LedgraStatusLine(content);
    m_catalogError->setObjectName(u"quorelCatalogError"_s);
    column->addWidget(m_catalogError);

    m_field = new LedgraFieldRow({.objectName = u"quorelIdentifierField"_s,
                                  .label = u"E-mail, numéro WhatsApp ou facture historique"_s,
                                  .maxLength = 320},
                                 content);
    auto *clipboard = new QToolButton(content);
    clipboard->setObjectName(u"quorelReadClipboard"_s);
    clipboard->setIcon(ledgraIcon(u"content_paste"_s));
    clipboard->setIconSize(QSize(20, 20));
    clipboard->setAutoRaise(true);
    clipboard->setToolTip(u"Lire le presse-papiers"_s);
    clipboard->setAccessibleName(u"Lire le presse-papiers"_s);
    clipboard->setFocusPolicy(Qt::StrongFocus);
    clipboard->setCursor(Qt::PointingHandCursor);
    connect(clipboard, &QToolButton::clicked, this, &QuorelFastInvoiceDialog::rereadClipboard);
    m_field->addTrailing(clipboard);
    m_clipboardButton = clipboard;
    connect(m_field, &LedgraFieldRow::textEdited, this, &QuorelFastInvoiceDialog::fieldEdited);
    connect(m_field, &LedgraFieldRow::submitted, this, &QuorelFastInvoiceDialog::search);
    column->addWidget(m_field);

    m_searchButton = new LedgraActionButton(ledgraIcon(u"search"_s), u"Rechercher"_s, LedgraActionStyle::filled,
                                            content);
    m_searchButton->setObjectName(u"quorelSearchButton"_s);
    column->addWidget(m_searchButton, 0, Qt::AlignLeft);

    m_messageLine = new LedgraStatusLine(content);
    m_messageLine->setObjectName(u"quorelMessage"_s);
    column->addWidget(m_messageLine);

    m_resultSlot = new KeyedSlot(content);
    m_resultSlot->setObjectName(u"quorelResults"_s);
    column->addWidget(m_resultSlot);

    m_moreButton = new LedgraActionButton(ledgraIcon(u"expand_more"_s), u"Afficher plus de résultats"_s,
                                          LedgraActionStyle::text, content);
    m_moreButton->setObjectName(u"quorelMoreResults"_s);
    column->addWidget(m_moreButton, 0, Qt::AlignLeft);
    column->addStretch(1);

    // The scroll area holds the whole column, while Cancel is added to the dialog's actions and so
    // does not scroll away with long results.
    auto *scroll = new LedgraDialogScroll(content, this);
    scroll->setObjectName(u"quorelFastInvoiceScroll"_s);
    body()->addWidget(scroll, 1);

    m_cancelButton = new LedgraActionButton(QIcon(), u"Annuler"_s, LedgraActionStyle::text, this);
    m_cancelButton->setObjectName(u"quorelCancel"_s);
    m_cancelButton->setOnPressed([this] { reject(); });
    actions()->addWidget(m_cancelButton);

    // Enter presses the focused button, as Space does.
    for (QWidget *button : {static_cast<QWidget *>(m_articleButton), static_cast<QWidget *>(m_clearArticle),
                            static_cast<QWidget *>(m_searchButton), static_cast<QWidget *>(m_moreButton),
                            static_cast<QWidget *>(m_cancelButton), m_clipboardButton,
                            static_cast<QWidget *>(m_shopFilter)}) {
        // The form menu is absent from this list because it is created later, inside its slot;
        // refreshForms gives it the same focus policy and event filter.
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
    }
}

// Starts a task under the dialog's lifetime token, which release invalidates, and sends its
// failure to the message line. Tasks of this dialog should start here, so that an exception is not
// lost.
void QuorelFastInvoiceDialog::spawn(QCoro::Task<void> task) {
    spawnGuarded(m_alive.token(), std::move(task), [this](const QString &message) { showFailure(message); });
}

// Loads the controller, settles on a shop of the right workspace, then runs the search that could
// not run before. Its waits go through resumeIn with the lifetime token, since the dialog may
// close while they last.
QCoro::Task<void> QuorelFastInvoiceDialog::bootstrap() {
    const ResumeToken alive = m_alive.token();
    ConnectedImportController *controller = m_controller.get();
    QCoro::Task<void> loading = controller->load();
    co_await resumeIn(alive, std::move(loading));
    // A load that did not end ready leaves no shop to choose and no search to run.
    if (controller->status() != ConnectedImportStatus::ready) {
        co_return;
    }
    const std::optional<InvoiceDraftTarget> &selected = controller->selectedTarget();
    // A selection that already fits the workspace is kept. One from another workspace is replaced
    // by the preferred target, if there is one.
    if (!selected || (m_workspaceId && selected->workspaceId() != *m_workspaceId)) {
        if (const std::optional<InvoiceDraftTarget> preferred =
                QuorelFastInvoiceBootstrap::preferredTarget(controller->targets(), m_workspaceId)) {
            QCoro::Task<void> selecting = controller->selectTarget(*preferred);
            co_await resumeIn(alive, std::move(selecting));
        }
    }
    // The field may have been filled during the load, when fieldEdited and search return without
    // doing anything; this is where that text gets its search.
    if (!m_field->text().isEmpty()) {
        search();
    }
}

QCoro::Task<void> QuorelFastInvoiceDialog::takeClipboard(SharedResult<QString> read) {
    const ResumeToken alive = m_alive.token();
    // Remembered to notice typing during the wait: if the field was empty and now holds "jean",
    // the clipboard text is dropped without a message.
    const QString before = m_field->text();
    QString text;
    try {
        QCoro::Task<QString> waiting = read.task();
        QCoro::Task<QString> guarded = resumeIn(alive, std::move(waiting));
        text = co_await std::move(guarded);
    } catch (const ResumeAbandoned &) {
        throw;
    } catch (...) {
        text.clear(); // a clipboard that cannot be read counts as empty
    }
    if (m_field->text() != before) {
        co_return; // typed meanwhile: the typed text stays
    }
    // A copied text that does not look like an identifier becomes empty here, so it is reported
    // like an empty clipboard and does not enter the field.
    text = InvoiceSourceIdentifiers::searchableClipboardText(text);
    if (text.isEmpty()) {
        setMessage(kClipboardMessage);
        co_return;
    }
    m_field->setText(text);
    // While the controller is still loading, the text just stays in the field and bootstrap
    // searches it at its end.
    if (m_controller->status() == ConnectedImportStatus::ready) {
        search();
    }
}

// Starts a new read instead of reusing the first one. The text in the field at the click is the
// one compared later, so a usable clipboard replaces it unless the user types during the read.
void QuorelFastInvoiceDialog::rereadClipboard() {
    if (m_closing) {
        return;
    }
    spawn(takeClipboard(SharedResult<QString>::start(freshRead(m_readClipboard))));
}

// Restarts the waiting time at each edit, so a search begins only after a pause of kDebounce.
void QuorelFastInvoiceDialog::fieldEdited() {
    m_debounce.reset();
    if (m_closing || m_controller->status() != ConnectedImportStatus::ready) {
        return;
    }
    // What was found belongs to the previous text. The search is invalidated and the automatic
    // draft is told that nothing is eligible before the new wait starts, so that an old result
    // does not open while the user types.
    m_controller->invalidateSearch();
    m_autoDraft->update(m_formFilter, m_field->text(), {}, false, m_results, std::nullopt);
    m_debounce = m_clock->schedule(kDebounce, [this] { search(); });
}

void QuorelFastInvoiceDialog::search() {
    if (m_closing || m_controller->status() != ConnectedImportStatus::ready) {
        return;
    }
    // Drops a pending timer, so that pressing Enter or the button just after typing is not
    // followed by a second, identical search.
    m_debounce.reset();
    spawn(m_controller->searchIdentifier(m_field->text(), m_formFilter));
}

// Repeats the search with the same field text and form filter; the last argument asks for further
// results instead of a fresh list.
void QuorelFastInvoiceDialog::searchMore() {
    if (m_closing) {
        return;
    }
    spawn(m_controller->searchIdentifier(m_field->text(), m_formFilter, true));
}

QCoro::Task<void> QuorelFastInvoiceDialog::chooseTarget(QString key) {
    const ResumeToken alive = m_alive.token();
    // The key is looked up among the dialog's own shops, and an unknown one changes nothing.
    const auto found = std::find_if(m_shops.cbegin(), m_shops.cend(),
                                    [&](const InvoiceDraftTarget &target) { return isTarget(target, key); });
    if (found == m_shops.cend()) {
        co_return;
    }
    // The results and the form filter belong to the shop being left. They are cleared and redrawn
    // before the wait, so that none of its submissions can be clicked while the selection changes.
    m_results.clear();
    m_formFilter.reset();
    refresh();
    QCoro::Task<void> selecting = m_controller->selectTarget(*found);
    co_await resumeIn(alive, std::move(selecting));
    // The same field text is searched again for the new shop, now without a form filter.
    search();
}

void QuorelFastInvoiceDialog::chooseForm(const QString &key) {
    if (m_closing) {
        return;
    }
    // The entry for all forms has an empty key, which is stored as no filter. The redraw comes
    // before the search so that the menu shows the choice at once.
    m_formFilter = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
    refresh();
    search();
}

QCoro::Task<void> QuorelFastInvoiceDialog::pickArticle() {
    const ResumeToken alive = m_alive.token();
    // A copy, not a reference: the controller's selection may change while the picker is open, and
    // the check after the wait needs the shop the picker was opened for.
    const std::optional<InvoiceDraftTarget> target = m_controller->selectedTarget();
    if (!target) {
        co_return;
    }
    // The picker lists the catalogue the controller has loaded and checked.
    const QList<ConnectedImportCatalogItem> catalog = m_controller->catalog();
    // The loader ignores the target it is given and returns the copied list, so opening the picker
    // loads nothing again.
    const InvoiceCatalogLoader feed = [catalog](InvoiceDraftTarget) { return fixedCatalog(catalog); };
    QCoro::Task<std::optional<ConnectedImportCatalogItem>> picking = InvoiceCatalogPicker::show(this, feed, *target);
    const std::optional<ConnectedImportCatalogItem> chosen = co_await resumeIn(alive, std::move(picking));
    // Another shop chosen meanwhile: that article belongs to no shop shown now.
    if (chosen && m_controller->selectedTarget() && isTarget(*m_controller->selectedTarget(), target->key())) {
        m_controller->selectCatalogItem(*chosen);
    }
}

// Called by a click on a result and by the automatic draft. The closing flag, set while the first
// call accepts, makes a second call return, so the stored draft is not replaced.
void QuorelFastInvoiceDialog::openSubmission(const ConnectedImportSubmission &submission) {
    if (m_closing) {
        return;
    }
    runGuarded(
        [this, &submission] {
            // The draft must be stored before accept, because show reads it once the dialog has
            // closed. If making it throws, accept is not reached and the dialog stays open with
            // the message.
            m_draft = m_controller->draftFor(submission);
            accept();
        },
        [this](const QString &message) { showFailure(message); });
}

void QuorelFastInvoiceDialog::controllerChanged() {
    if (m_closing) {
        return;
    }
    const ConnectedImportController &controller = *m_controller;
    m_results = controller.results();
    // Only about a search of what the field holds now.
    if (!m_field->text().isEmpty() && !controller.isSearching() && controller.lastIdentifier() == m_field->text()) {
        m_messageIsFailure = false;
        m_message = m_results.isEmpty() ? kNoMatch
                                        : QString::number(controller.exactCount()) +
                                              u" correspondance(s) exacte(s). Vérifiez la source et la personne."_s;
    }
    queueAutoDraft();
    refresh();
}

void QuorelFastInvoiceDialog::queueAutoDraft() {
    const ConnectedImportController &controller = *m_controller;
    const std::optional<InvoiceDraftTarget> &target = controller.selectedTarget();
    // A draft needs a chosen shop and a catalogue loaded without error, besides the controller's
    // own consent. The helper is informed at each change, also when this is false, so that it
    // learns when the conditions no longer hold.
    const bool eligible = target && !controller.isCatalogLoading() && !controller.catalogError() &&
                          controller.canAutoOpen() && controller.status() == ConnectedImportStatus::ready;
    m_autoDraft->update(
        m_formFilter, m_field->text(), [this](const ConnectedImportSubmission &submission) { openSubmission(submission); },
        eligible, controller.results(), target ? std::optional<QString>(target->key()) : std::nullopt);
}

void QuorelFastInvoiceDialog::setMessage(const QString &text, bool failure) {
    // Failures and clipboard results may still arrive during closing; they are dropped here.
    if (m_closing) {
        return;
    }
    m_message = text;
    m_messageIsFailure = failure;
    refresh();
}

void QuorelFastInvoiceDialog::showFailure(const QString &text) {
    setMessage(text, true);
}

QString QuorelFastInvoiceDialog::message() const {
    // Uses the line's own hidden flag, not its visibility: a child of a dialog not yet on screen
    // is not visible, yet its message already counts.
    return m_messageLine->isHidden() ? QString() : m_messageLine->text();
}

// Redraws the changing widgets from the controller's state and the dialog's own. Callers set their
// fields first and then call it; it starts no search, so it can be called after any change.
void QuorelFastInvoiceDialog::refresh() {
    const ConnectedImportController &controller = *m_controller;
    const bool loading = controller.status() == ConnectedImportStatus::loading;
    const std::optional<InvoiceDraftTarget> &target = controller.selectedTarget();

    // With fewer than two shops there is nothing to choose, so the whole column is hidden.
    m_shopColumn->setVisible(m_shops.size() >= 2);
    const auto shown = target ? std::find_if(m_shops.cbegin(), m_shops.cend(),
                                             [&](const InvoiceDraftTarget &shop) { return isTarget(shop, target->key()); })
                              : m_shops.cend();
    // The controller may have selected a shop outside this dialog's list, for example one of
    // another workspace. No entry is then checked and the button invites a choice.
    m_shopFilter->setCheckedKey(shown != m_shops.cend() ? shown->key() : QString());
    m_shopFilter->setText(shown != m_shops.cend() ? shown->storeName() : u"Choisir une boutique"_s);
    m_shopFilter->setEnabled(!loading);
    refreshForms();

    const bool catalogUsable = target && !controller.isCatalogLoading() && !controller.catalogError();
    const std::optional<ConnectedImportCatalogItem> &item = controller.selectedCatalogItem();
    m_articleButton->setLabel(item ? item->name() : u"Aucun — reprendre le libellé Quorel"_s);
    // The picker shows the catalogue already loaded, so the button has an action only while that
    // catalogue is complete and without error.
    if (!loading && catalogUsable) {
        m_articleButton->setOnPressed([this] { spawn(pickArticle()); });
    } else {
        m_articleButton->setOnPressed({});
    }
    m_clearArticle->setVisible(item.has_value());
    if (controller.catalogError()) {
        m_catalogError->showStatus(LedgraStatusLine::Kind::error, *controller.catalogError());
    } else {
        m_catalogError->clearStatus();
    }

    m_searchButton->setLabel(loading || controller.isSearching() ? u"Recherche…"_s : u"Rechercher"_s);
    // Only loading takes the action away. During a search the label changes but the button still
    // works, so a corrected text can be searched without waiting.
    if (loading) {
        m_searchButton->setOnPressed({});
    } else {
        m_searchButton->setOnPressed([this] { search(); });
    }

    // The controller's search error takes precedence over the dialog's own message, which shows
    // again once that error is gone.
    if (controller.searchError()) {
        m_messageLine->showStatus(LedgraStatusLine::Kind::error, *controller.searchError());
    } else if (m_message && !m_message->isEmpty()) {
        m_messageLine->showStatus(m_messageIsFailure ? LedgraStatusLine::Kind::error : LedgraStatusLine::Kind::muted,
                                  *m_message);
    } else {
        m_messageLine->clearStatus();
    }

    refreshResults();
    m_moreButton->setVisible(controller.nextOffset().has_value());
    if (controller.isSearching()) {
        m_moreButton->setOnPressed({});
    } else {
        m_moreButton->setOnPressed([this] { searchMore(); });
    }
    // Comes last because the two slots may just have received new widgets, which have no place in
    // the tab order yet.
    arrangeTabs();
}

void QuorelFastInvoiceDialog::refreshForms() {
    const ConnectedImportController &controller = *m_controller;
    // The key spells out what the entries are made of, so equal keys mean equal menus. The
    // separator keeps neighbours apart: "ab", "c" and "a", "bc" would otherwise join to the same
    // text.
    QStringList key;
    for (const InvoiceSourceForm &form : controller.forms()) {
        key << form.id << form.title;
        // Titles are kept from one list to the next, so a chosen form that a later list lacks
        // still shows its title. Its id is the fallback when no title was seen.
        m_formTitles.insert(form.id, form.title);
    }
    const QList<InvoiceSourceForm> forms = controller.forms();
    auto *button = qobject_cast<LedgraMenuButton *>(m_formSlot->present(key.join(QChar(0x1F)), [this, forms](QWidget *parent) {
        const QString all = u"Tous les formulaires et l’historique"_s;
        auto *menu = new LedgraMenuButton(ledgraIcon(u"assignment"_s), all, u"Formulaire Quorel"_s, parent);
        menu->setObjectName(u"quorelFormFilter"_s);
        menu->setAutoRaise(false);
        menu->setFocusPolicy(Qt::StrongFocus);
        menu->installEventFilter(this);
        menu->addCheckableEntry(QString(), all);
        const QFontMetrics metrics(menu->font());
        for (const InvoiceSourceForm &form : forms) {
            // Only the displayed title is shortened, to 300 pixels; the entry's key stays the full
            // id, which is what chooseForm receives.
            menu->addCheckableEntry(form.id, metrics.elidedText(form.title, Qt::ElideRight, kFormTitleWidth));
        }
        connect(menu, &LedgraMenuButton::chosen, this, &QuorelFastInvoiceDialog::chooseForm);
        return menu;
    }));
    if (!button) {
        return;
    }
    const QString current = m_formFilter.value_or(QString());
    // The checked entry and the label are set outside the builder, because the filter can change
    // while the list of forms stays the same.
    button->setCheckedKey(current);
    const QString title = m_formFilter ? m_formTitles.value(*m_formFilter, *m_formFilter)
                                       : u"Tous les formulaires et l’historique"_s;
    button->setText(QFontMetrics(button->font()).elidedText(title, Qt::ElideRight, kFormTitleWidth));
    button->setEnabled(controller.status() != ConnectedImportStatus::loading);
}

void QuorelFastInvoiceDialog::refreshResults() {
    const ConnectedImportController &controller = *m_controller;
    QStringList key;
    for (const ConnectedImportSubmission &submission : std::as_const(m_results)) {
        key << submission.sourceReference() << QuorelSubmissionResultTile::linesFor(submission);
    }
    // The builder and the click handlers work on copies: m_results is replaced when the controller
    // changes and cleared when another shop is chosen.
    const QList<ConnectedImportSubmission> results = m_results;
    QWidget *list = m_resultSlot->present(key.join(QChar(0x1F)), [this, results](QWidget *parent) {
        auto *tiles = new QWidget(parent);
        tiles->setObjectName(u"quorelResultList"_s);
        auto *column = new QVBoxLayout(tiles);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        for (const ConnectedImportSubmission &submission : results) {
            auto *tile = new QuorelSubmissionResultTile(submission, tiles);
            connect(tile, &QPushButton::clicked, this, [this, submission] { openSubmission(submission); });
            column->addWidget(tile);
        }
        return tiles;
    });
    // Applied to the tiles after the slot is filled, since searching and catalogue loading change
    // without a change in the results. A tile can be clicked only when its draft could be made:
    // shop chosen, catalogue usable, no search running.
    const bool tappable = controller.selectedTarget() && !controller.isCatalogLoading() &&
                          !controller.catalogError() && !controller.isSearching();
    const bool busy = controller.isCatalogLoading() || controller.isSearching();
    if (list) {
        for (QuorelSubmissionResultTile *tile : list->findChildren<QuorelSubmissionResultTile *>()) {
            tile->setEnabled(tappable);
            tile->setBusy(busy);
        }
    }
}

// Chains the controls in reading order, from the filters to the close button. Hidden ones may stay
// in the chain, because Qt passes over them when moving the focus.
void QuorelFastInvoiceDialog::arrangeTabs() {
    QList<QWidget *> order{m_shopFilter};
    if (QWidget *form = m_formSlot->child()) {
        order << form;
    }
    order << m_articleButton << m_clearArticle << m_field->editor() << m_clipboardButton << m_searchButton;
    if (QWidget *list = m_resultSlot->child()) {
        for (QuorelSubmissionResultTile *tile : list->findChildren<QuorelSubmissionResultTile *>()) {
            order << tile;
        }
    }
    order << m_moreButton << m_cancelButton << titleRow()->closeButton();
    // setTabOrder links just two widgets, so the chain is laid pair by pair from the front.
    for (qsizetype index = 1; index < order.size(); ++index) {
        QWidget::setTabOrder(order.at(index - 1), order.at(index));
    }
}

void QuorelFastInvoiceDialog::showEvent(QShowEvent *event) {
    LedgraDialog::showEvent(event);
    arrangeTabs();
    // The identifier field gets the focus, although the shop filter is first in the tab order, so
    // the user can type at once.
    m_field->editor()->setFocus(Qt::OtherFocusReason);
}

bool QuorelFastInvoiceDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (button->isEnabled()) {
                button->click();
            }
            // The key is consumed even for a disabled button. Passed on, Enter could reach the
            // dialog, where QDialog uses it to press a default button.
            return true;
        }
    }
    return LedgraDialog::eventFilter(watched, event);
}

// Ends the dialog's work once, whether done or the destructor calls it first.
void QuorelFastInvoiceDialog::release() {
    if (m_closing) {
        return;
    }
    // Set before the rest, so that a callback set off by the steps below finds the dialog closing
    // and returns.
    m_closing = true;
    m_debounce.reset();
    m_autoDraft->dispose();
    if (m_controller) {
        // Disconnected before it is disposed, so that a change signalled by the disposal does not
        // redraw a closing dialog.
        disconnect(m_controller.get(), nullptr, this, nullptr);
        m_controller->dispose();
    }
    // Tasks still waiting hold this token; invalidating it keeps them from resuming in the dialog.
    m_alive.invalidate();
}

// In Qt both accept and reject end here, so work stops before the result is delivered. The stored
// draft is left untouched for show to read.
void QuorelFastInvoiceDialog::done(int result) {
    release();
    LedgraDialog::done(result);
}

} // namespace ledgra
