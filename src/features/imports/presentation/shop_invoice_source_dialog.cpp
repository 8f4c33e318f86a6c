/*
 * Shows the dialog in which a shop order and a destination become an invoice draft, and reports
 * the draft to whoever awaits show(). Opening it starts a preparation if a target and reference
 * are known; choosing another target loads a summary instead, and the buttons then start a
 * preparation. Both kinds of work run as coroutines under a ticket from the shared m_epoch, so
 * starting one or changing target retires the one before it. State lives in members, and refresh()
 * carries it to the widgets after each change.
 */
#include "features/imports/presentation/shop_invoice_source_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_scroll.h"
#include "core/widgets/ledgra_flow_layout.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/catalog/presentation/shop_product_links_page.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/presentation/shop_order_review_card.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// The buttons are created in one order and laid out in another: the flow layout shows prepare,
// restore, close.
ShopPreparationActions::ShopPreparationActions(std::function<void()> onPrepare, std::function<void()> onRestore,
                                               std::function<void()> onClose, QWidget *parent)
    : QWidget(parent) {
    setObjectName(u"shopPreparationActions"_s);
    // Wraps in a narrow window rather than squeezing the labels away.
    auto *row = new LedgraFlowLayout(this, 8);
    m_close = new LedgraActionButton(QIcon(), u"Fermer"_s, LedgraActionStyle::text, this);
    m_close->setObjectName(u"shopSourceClose"_s);
    m_close->setOnPressed(std::move(onClose));
    m_restore = new LedgraActionButton(ledgraIcon(u"history"_s), u"Recharger le brouillon"_s,
                                       LedgraActionStyle::outlined, this);
    m_restore->setObjectName(u"shopSourceRestore"_s);
    m_restore->setOnPressed(std::move(onRestore));
    m_prepare = new LedgraActionButton(ledgraIcon(u"check"_s), u"Préparer et vérifier"_s, LedgraActionStyle::filled,
                                       this);
    m_prepare->setObjectName(u"shopSourcePrepare"_s);
    m_prepare->setOnPressed(std::move(onPrepare));
    row->addWidget(m_prepare);
    row->addWidget(m_restore);
    row->addWidget(m_close);
}

// Closing needs no target, so it depends on busy alone, while the other two also need something to
// prepare.
void ShopPreparationActions::update(bool canPrepare, bool busy) {
    m_prepare->setEnabled(canPrepare && !busy);
    m_restore->setEnabled(canPrepare && !busy);
    m_close->setEnabled(!busy);
}

namespace {

// The links page as a dialog filling the window.
class ShopProductLinksDialog final : public LedgraDialog {
public:
    ShopProductLinksDialog(QWidget *anchor, const InvoiceDraftTarget &target,
                           std::shared_ptr<ShopProductLinksRepository> links)
        : LedgraDialog(u"Correspondances produits"_s, anchor, 960) {
        setObjectName(u"shopProductLinksDialog"_s);
        setFillsWindow(true);
        // Static storage lets it outlive the page that receives it, and one instance can serve all
        // dialogs.
        static SystemSecureRandom random; // stateless
        auto *page = new ShopProductLinksPage({.targets = {target},
                                               .repository = std::move(links),
                                               .ports = {systemClock(), random},
                                               .onBack = [this] { reject(); }},
                                              this);
        body()->addWidget(page, 1);
    }
};

} // namespace

// Returns as soon as the dialog is open instead of waiting for it; with no repository nothing
// opens.
void openShopProductLinksDialog(QWidget *context, const InvoiceDraftTarget &target,
                                std::shared_ptr<ShopProductLinksRepository> links) {
    if (!links) {
        return;
    }
    auto *dialog = new ShopProductLinksDialog(context, target, std::move(links));
    // open() does not block and nobody awaits this dialog, so it has to delete itself once
    // finished.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

QCoro::Task<std::optional<InvoiceDraft>>
ShopInvoiceSourceDialog::show(QWidget *context, const ImportPageComposition &imports,
                              std::optional<QString> sourceReference, WorkspaceId shopWorkspace,
                              std::optional<InvoiceDraftTarget> target, ShopOrderDialogHooks hooks) {
    QPointer<ShopInvoiceSourceDialog> dialog = new ShopInvoiceSourceDialog(
        context, imports, std::move(sourceReference), std::move(shopWorkspace), std::move(target), std::move(hooks));
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
    const std::optional<int> result = co_await std::move(asking);
    // The pointer is tested as well because the dialog, a child of its anchor, may have been
    // destroyed during the wait; reading draft() would then be invalid.
    if (result != QDialog::Accepted || !dialog) {
        co_return std::nullopt;
    }
    co_return dialog->draft();
}

ShopInvoiceSourceDialog::ShopInvoiceSourceDialog(QWidget *anchor, const ImportPageComposition &imports,
                                                 std::optional<QString> sourceReference, WorkspaceId shopWorkspace,
                                                 std::optional<InvoiceDraftTarget> target, ShopOrderDialogHooks hooks)
    : LedgraDialog(u"Facture depuis Shop / YouCan"_s, anchor, kContentWidth), m_imports(imports),
      m_shopWorkspace(std::move(shopWorkspace)), m_hooks(std::move(hooks)), m_givenReference(sourceReference),
      m_reference(std::move(sourceReference)) {
    setObjectName(u"shopInvoiceSourceDialog"_s);
    // Only targets of the shop's own workspace are offered, so an order cannot be prepared here
    // for another workspace.
    for (const InvoiceDraftTarget &offered : m_imports.targets) {
        if (offered.workspaceId() == m_shopWorkspace) {
            m_offered.append(offered);
        }
    }
    // A requested target is matched by key and replaced by the offered one. If it is not on offer,
    // nothing is preselected, even when a single other target is: falling back would silently
    // change the destination. The lone target is taken only when none was requested.
    if (target) {
        for (const InvoiceDraftTarget &offered : std::as_const(m_offered)) {
            if (offered.key() == target->key()) {
                m_target = offered;
                break;
            }
        }
    } else if (m_offered.size() == 1) {
        m_target = m_offered.constFirst();
    }
    build();
    refresh();
}

// Coroutines may still be suspended with this dialog's address in their callbacks; invalidating
// their tickets keeps them from writing to it when they resume.
ShopInvoiceSourceDialog::~ShopInvoiceSourceDialog() {
    m_epoch.invalidate();
}

void ShopInvoiceSourceDialog::build() {
    auto *content = new QWidget();
    content->setObjectName(u"shopInvoiceSourceContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);

    m_targets = new LedgraSelectField({.objectName = u"shopSourceTarget"_s, .label = u"Destination Ledgra"_s}, content);
    QList<LedgraSelectField::Entry> entries;
    const QFontMetrics metrics(font());
    for (const InvoiceDraftTarget &offered : std::as_const(m_offered)) {
        // Only the displayed label is shortened; the entry is still identified by its full key, so
        // two labels that elide alike remain distinct choices.
        entries.append({offered.key(), metrics.elidedText(offered.workspaceName() + u" · "_s + offered.storeName(),
                                                          Qt::ElideRight, kContentWidth - 60)});
    }
    m_targets->setEntries(entries);
    connect(m_targets, &LedgraSelectField::chosen, this, &ShopInvoiceSourceDialog::chooseTarget);
    column->addWidget(m_targets);

    m_summary = new KeyedSlot(content);
    m_summary->setObjectName(u"shopSourceSummary"_s);
    column->addWidget(m_summary);

    column->addWidget(ledgraPlainLabel(u"Vérifiez puis modifiez le brouillon. Enregistrez vos saisies dans son "
                                       u"bandeau."_s,
                                       content, {.objectName = u"shopSourceHelp"_s, .role = LedgraRole::note}));
    m_progress = new LedgraThinBar(content);
    m_progress->setObjectName(u"shopSourceProgress"_s);
    column->addWidget(m_progress);
    m_errorLabel = ledgraPlainLabel({}, content, {.objectName = u"shopSourceError"_s, .role = LedgraRole::error});
    column->addWidget(m_errorLabel);
    m_resolve = new LedgraActionButton(ledgraIcon(u"link"_s), u"Résoudre les correspondances"_s,
                                       LedgraActionStyle::outlined, content);
    m_resolve->setObjectName(u"shopSourceResolve"_s);
    m_resolve->setOnPressed([this] {
        // Checked again at the press, since the target is optional and the shop sources may be
        // absent from the composition.
        if (m_hooks.openProductLinks && m_target && m_imports.shopSources) {
            m_hooks.openProductLinks(this, *m_target, m_imports.shopSources->productLinks());
        }
    });
    column->addWidget(m_resolve, 0, Qt::AlignLeft);
    column->addStretch(1);

    auto *scroll = new LedgraDialogScroll(content, this);
    scroll->setObjectName(u"shopSourceScroll"_s);
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (window) {
        // The cap follows the height of the parent's window when the dialog is built and never
        // drops below 160, so a very low window still leaves room to scroll.
        scroll->setMaximumHeight(qMax(160, int(window->height() * kMaxHeightShare)));
    }
    body()->addWidget(scroll, 1);

    // Prepare passes false for preferSaved and so starts from a fresh preview, ignoring a saved
    // draft; reload passes restore and fails if none is saved. Only the automatic start prefers a
    // saved draft and accepts its absence.
    m_actions = new ShopPreparationActions([this] { prepare(false, false); }, [this] { prepare(false, true); },
                                           [this] { reject(); }, this);
    body()->addWidget(m_actions);
}

// The guard for dereferencing m_target and m_reference: both coroutines do so unchecked and rely
// on their starters having called this.
bool ShopInvoiceSourceDialog::canPrepare() const {
    return m_target && m_reference && !m_reference->isEmpty();
}

// Call it after changing the target, busy, error or resolvable state; the widgets do not follow
// those members by themselves.
void ShopInvoiceSourceDialog::refresh() {
    m_targets->setCurrentValue(m_target ? std::optional<QString>(m_target->key()) : std::nullopt);
    m_targets->setEnabled(!m_busy);
    m_progress->setVisible(m_busy);
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_resolve->setVisible(m_resolvable && m_target);
    m_resolve->setEnabled(!m_busy && m_hooks.openProductLinks);
    m_actions->update(canPrepare(), m_busy);
    setBusy(m_busy);
}

// A zero timer runs the step from the event loop after the current handler has returned. With this
// as its context, a pending step is dropped if the dialog is destroyed first.
void ShopInvoiceSourceDialog::afterFrame(std::function<void()> step) {
    QTimer::singleShot(0, this, std::move(step));
}

void ShopInvoiceSourceDialog::showEvent(QShowEvent *event) {
    LedgraDialog::showEvent(event);
    // A dialog can be shown more than once, for instance after being hidden; the flag keeps a
    // later show from starting another preparation.
    if (m_started) {
        return;
    }
    m_started = true;
    if (canPrepare()) {
        afterFrame([this] { prepare(true, false); });
    }
}

void ShopInvoiceSourceDialog::prepare(bool preferSaved, bool restore) {
    if (!canPrepare() || m_busy) {
        return;
    }
    // Taking the next ticket retires earlier ones. Busy is set and shown before the coroutine
    // starts, so a second press is turned away by the test above.
    const ResumeToken ticket = m_epoch.next();
    m_busy = true;
    m_error.clear();
    m_resolvable = false;
    refresh();
    // The sink can stay empty because runPreparation() catches failures itself and turns them into
    // m_error.
    spawnGuarded(ticket, runPreparation(preferSaved, restore, ticket), ErrorSink([](const QString &) {}));
}

QCoro::Task<void> ShopInvoiceSourceDialog::runPreparation(bool preferSaved, bool restore, ResumeToken ticket) {
    ShopInvoicePreparation p;
    p.imports = &m_imports;
    p.context = this;
    // Gives the preparation its stop signal: after a target change or the dialog's destruction it
    // returns no draft, and asks no further question.
    p.isCurrent = [ticket] { return ticket.isLive(); };
    p.onRevision = [this, ticket](const QString &revision) {
        if (ticket.isLive()) {
            m_revision = revision;
        }
    };
    p.onSnapshot = [this, ticket](const Json &snapshot) {
        if (ticket.isLive()) {
            m_snapshot = snapshot;
            // The counter gives each snapshot a key not used before, so a reloaded order is not
            // mistaken for the card already in the slot.
            m_summary->present(QString::number(++m_summaryKey),
                               [&snapshot](QWidget *parent) { return new ShopOrderReviewCard(snapshot, parent); });
        }
    };
    p.preferSaved = preferSaved;
    p.restore = restore;
    p.sourceReference = *m_reference;
    p.target = *m_target;
    p.askAddress = m_hooks.askAddress;
    std::optional<InvoiceDraft> draft;
    try {
        QCoro::Task<std::optional<InvoiceDraft>> preparing = prepareShopInvoiceDraft(std::move(p));
        // Resuming through the ticket is what allows the lines after it to touch members: once the
        // ticket is dead, control leaves through ResumeAbandoned instead.
        draft = co_await resumeIn(ticket, std::move(preparing));
    } catch (const ResumeAbandoned &) {
        // Leaves m_busy alone on purpose of ownership: the dialog may be gone, or a newer request
        // may have set the flag for itself.
        co_return;
    } catch (const ShopPreparationFailure &failure) {
        // Decides whether the button to the product links appears: unlinked products set it, a
        // stale or missing saved draft does not.
        m_resolvable = failure.resolvable();
        m_error = failure.message();
    } catch (...) {
        m_resolvable = false;
        m_error = kPreparationFailed;
    }
    m_busy = false;
    // No draft and no error is a normal outcome, as when the address question is cancelled: the
    // dialog stays open with its buttons enabled again. The draft must be stored before accept(),
    // since show() reads it afterwards.
    if (draft) {
        m_draft = std::move(draft);
        refresh();
        accept();
        co_return;
    }
    refresh();
}

void ShopInvoiceSourceDialog::chooseTarget(const QString &key) {
    // Picking the same target again is ignored while its work runs, but reloads the summary when
    // idle.
    if (m_busy && m_target && m_target->key() == key) {
        return;
    }
    std::optional<InvoiceDraftTarget> chosen;
    for (const InvoiceDraftTarget &offered : std::as_const(m_offered)) {
        if (offered.key() == key) {
            chosen = offered;
        }
    }
    // A key that is not on offer leaves no target, which disables preparing and makes the summary
    // load below return at once.
    m_target = chosen;
    m_snapshot.reset();
    m_revision.reset();
    m_error.clear();
    // Retires whatever was running for the former target. That coroutine will no longer clear
    // m_busy, so it is cleared here; otherwise loadSummaryNow() would refuse to start.
    m_epoch.next();
    m_busy = false;
    m_resolvable = false;
    // Goes back to the reference the dialog was opened with.
    m_reference = m_givenReference;
    m_summary->clear();
    refresh();
    afterFrame([this] { loadSummaryNow(); });
}

// Shows the order for the new target without making a draft, so the user has to press a button to
// go on. The conditions are tested again because this runs a turn after chooseTarget().
void ShopInvoiceSourceDialog::loadSummaryNow() {
    if (!canPrepare() || m_busy) {
        return;
    }
    const ResumeToken ticket = m_epoch.next();
    m_busy = true;
    // The former order is removed before the call, so a failed load leaves an empty summary beside
    // the error rather than outdated details.
    m_snapshot.reset();
    m_summary->clear();
    refresh();
    spawnGuarded(ticket, loadSummary(ticket), ErrorSink([](const QString &) {}));
}

QCoro::Task<void> ShopInvoiceSourceDialog::loadSummary(ResumeToken ticket) {
    try {
        QCoro::Task<Json> previewing = m_imports.shopSources->preview(*m_target, *m_reference);
        const Json snapshot = co_await resumeIn(ticket, std::move(previewing));
        m_snapshot = snapshot;
        m_summary->present(QString::number(++m_summaryKey),
                           [&snapshot](QWidget *parent) { return new ShopOrderReviewCard(snapshot, parent); });
    } catch (const ResumeAbandoned &) {
        co_return;
    } catch (...) {
        // A failed summary does not block the rest: busy is cleared below and the target is kept,
        // so preparing can still be tried.
        m_error = kSummaryFailed;
    }
    m_busy = false;
    refresh();
}

} // namespace ledgra
