/*
 * Builds the invoice composer page and drives a draft from its first target and author through to
 * an issued invoice. The draft controller owns the draft, and its changed signal leads to
 * refresh(), which derives buttons, messages and locks again from the page's flags. A number
 * context arrives through the reference card and receiveNumberContext(), and requestIssue()
 * refuses to start without one. runIssue() then makes the remote call, sorts failures into
 * collision, unconfirmed or other, and ends in succeed() when an invoice exists. Coroutines resume
 * through tokens, so that their results are dropped once the page or the read they belong to is
 * out of date.
 */
#include "features/invoice_screens/presentation/invoice_composer_page.h"

#include "features/invoice_screens/presentation/invoice_creation_reference_card.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_status_line.h"
#include "features/documents/data/document_presentation_repository.h"
#include "features/invoice_screens/application/invoice_issue_flow.h"
#include "features/invoice_screens/presentation/invoice_composer_sections.h"
#include "features/invoice_screens/presentation/invoice_document_actions.h"
#include "features/invoice_screens/presentation/veyra_invoice_collision.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_section_controller.h"
#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMaximumWidth = 1920;

// A button acts only while it has an action; off, it tells why.
void arm(LedgraActionButton *button, std::function<void()> action, bool enabled, std::optional<QString> reason) {
    // Read before the button changes, since Qt takes the focus away from a widget that gets
    // disabled and hasFocus() would then answer false.
    QWidget *focused = button->hasFocus() ? button : nullptr;
    button->setDisabledReason(enabled ? std::nullopt : std::move(reason));
    button->setOnPressed(enabled ? std::move(action) : std::function<void()>());
    if (focused && !enabled) {
        // Keep the focus near: the page itself takes it back when the button comes back.
        focused->parentWidget()->setFocus(Qt::OtherFocusReason);
    }
}

// A draft without a source reference is not a shop draft. The answer decides whether
// receiveNumberContext() may overwrite the expected source hash.
bool isShopSource(const InvoiceDraft &draft) {
    const std::optional<QString> &reference = draft.sourceReference();
    return reference && (reference->startsWith("shop_order:"_L1) || reference->startsWith("vantro:"_L1));
}

// Both parts are needed: a training draft with no reference, or a "tellura:" reference on another
// template, keeps the ordinary issue label.
bool isTelluraTraining(const InvoiceDraft &draft) {
    return draft.templateType() == InvoiceTemplateType::training && draft.sourceReference() &&
           draft.sourceReference()->startsWith("tellura:"_L1);
}

// Clears the shell's section lock however the issue ends, also once the page is gone.
struct SectionsBusyRelease {
    // A QPointer, because the coroutine holding this struct can outlive the section controller;
    // the destructor then finds null and does nothing.
    QPointer<InvoiceSectionController> sections;
    ~SectionsBusyRelease() {
        if (sections) {
            sections->setBusy(false);
        }
    }
};

// Both parameters are taken by value so that they live in the coroutine frame: the repository
// works on the transport by reference, and the shared pointer keeps it alive across the
// suspension. The draft must have a target, which is dereferenced without a check.
QCoro::Task<InvoiceCreationContext> readCreationContext(std::shared_ptr<LedgraRemoteTransport> transport,
                                                        InvoiceDraft draft) {
    SupabaseVeyraInvoiceCreationRepository repository(*transport);
    QCoro::Task<InvoiceCreationContext> reading = repository.read(*draft.target(), draft.sourceReference());
    co_return co_await std::move(reading);
}

} // namespace

// Without a transport the returned source has no readNumberContext, and mountReferenceCard() tests
// for that before it offers a read to the card. The lambda shares ownership of the transport, so
// the source may outlive the composition's own pointer.
InvoiceComposerContextSource invoiceComposerContextOf(const InvoiceIssueComposition &composition) {
    InvoiceComposerContextSource source;
    if (std::shared_ptr<LedgraRemoteTransport> transport = composition.transport) {
        source.readNumberContext = [transport](InvoiceDraft draft) {
            return readCreationContext(transport, std::move(draft));
        };
    }
    // The brand is read by the body's brand loader.
    return source;
}

// The order of the steps matters: the controller comes before the widgets that take its pointer,
// the body before the reference card that sits in one of its slots, and the card before
// loadContext(), which uses it. The section controller is read from m_inputs because the parameter
// has already been moved from.
InvoiceComposerPage::InvoiceComposerPage(InvoiceComposerInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_sections(m_inputs.sections) {
    setObjectName(u"invoiceComposerPage"_s);
    const InvoiceIssueComposition *composition = m_inputs.composition;
    if (!m_inputs.recoverCollision) {
        m_inputs.recoverCollision = recoverVeyraInvoiceCollision;
    }
    if (!m_inputs.replaceSource) {
        m_inputs.replaceSource = [](QWidget *anchor, const InvoiceIssueComposition &composition, InvoiceDraft draft) {
            return replaceVeyraSourceInvoice(anchor, &composition, std::move(draft));
        };
    }
    // A context handed in by the host wins over one built from the composition; with neither,
    // m_context stays empty and no context is read through it.
    if (m_inputs.context) {
        m_context = *m_inputs.context;
    } else if (composition) {
        m_context = invoiceComposerContextOf(*composition);
    }

    // 1-3. The controller, then the workspace's first target and its only author.
    LedgraClock &clock = composition && composition->clock ? *composition->clock : systemClock();
    SystemSecureRandom systemRandom;
    SecureRandomSource &random =
        composition && composition->random ? *composition->random : static_cast<SecureRandomSource &>(systemRandom);
    m_controller = std::make_unique<InvoiceDraftController>(clock, random, m_inputs.initialDraft);
    // A target already in the initial draft is kept. Otherwise the first one of the workspace is
    // taken, so the order of composition->targets decides when a workspace has several.
    if (!m_controller->draft().target() && m_inputs.workspaceId && composition) {
        for (const InvoiceDraftTarget &target : composition->targets) {
            if (target.workspaceId() == *m_inputs.workspaceId) {
                m_controller->updateTarget(target);
                break;
            }
        }
    }
    if (const std::optional<InvoiceDraftTarget> &target = m_controller->draft().target();
        target && !m_controller->draft().author() && composition) {
        QList<InvoiceAuthorOption> candidates;
        for (const InvoiceAuthorOption &author : composition->authors) {
            if (author.workspaceId() == target->workspaceId()) {
                candidates.append(author);
            }
        }
        // Only an unambiguous choice is made for the user: with one author in the workspace it is
        // set, with none or two the draft stays without an author.
        if (candidates.size() == 1) {
            m_controller->updateAuthor(candidates.constFirst());
        }
    }

    // The scrolling column, at most 1920 px wide and centred.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"invoiceComposerScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *canvas = new QWidget(scroll);
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(canvas);
    column->setMaximumWidth(kMaximumWidth);
    centring->addStretch(0);
    // The column alone has a stretch, so it takes the width first, and the two spacers share what
    // exceeds its maximum: a canvas 2120 px wide leaves 100 px on each side.
    centring->addWidget(column, 1);
    centring->addStretch(0);
    scroll->setWidget(canvas);

    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(24, 20, 24, 24);
    rows->setSpacing(0);

    const QColor ink = palette().color(QPalette::ButtonText);
    m_back = new LedgraActionButton(ledgraIcon(u"chevron_left"_s, ink), u"Revenir au contexte"_s,
                                    LedgraActionStyle::text, column);
    m_back->setObjectName(u"back-to-context"_s);
    auto *backRow = new QHBoxLayout();
    backRow->addWidget(m_back);
    backRow->addStretch(1);
    rows->addLayout(backRow);

    m_resumeQuorel = new LedgraActionButton(ledgraIcon(u"content_paste"_s, ink), u"Reprendre Quorel"_s,
                                            LedgraActionStyle::outlined, column);
    m_resumeQuorel->setObjectName(u"resume-quorel"_s);
    m_resumeShop = new LedgraActionButton(ledgraIcon(u"storefront"_s, ink), u"Reprendre depuis Shop"_s,
                                          LedgraActionStyle::outlined, column);
    m_resumeShop->setObjectName(u"resume-shop"_s);
    m_issue = new LedgraActionButton(ledgraIcon(u"check_circle"_s, ink), u"Émettre la facture Ledgra"_s,
                                     LedgraActionStyle::filled, column);
    m_issue->setObjectName(u"issue-invoice"_s);
    InvoiceDocumentActionsInputs outputs{.leading = {m_resumeQuorel, m_resumeShop}, .trailing = {m_issue}};
    if (m_inputs.documents.isAvailable()) {
        const InvoiceComposerDocuments documents = m_inputs.documents;
        outputs.exportPdf = documents.exportPdf;
        outputs.print = documents.printDraft;
    }
    // Without a section controller there is no preview to go to, so showPreview stays empty.
    if (m_sections) {
        outputs.showPreview = [this] { m_sections->select(InvoiceSection::preview); };
    }
    m_documentActions = new InvoiceDocumentActions(std::move(outputs), m_controller->draft(), column);
    rows->addWidget(m_documentActions);
    // Run after the actions widget is built, so that the search finds its own buttons as well as
    // the resume and issue buttons handed to it. The event filter is what makes Enter press them.
    // The back button lies outside that widget and gets the same treatment below.
    for (LedgraActionButton *button : m_documentActions->findChildren<LedgraActionButton *>()) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
    }
    m_back->setFocusPolicy(Qt::StrongFocus);
    m_back->installEventFilter(this);
    m_blockReason = new LedgraStatusLine(column);
    m_blockReason->setObjectName(u"invoiceIssueBlockReason"_s);
    m_blockReason->setAlignment(Qt::AlignRight);
    rows->addWidget(m_blockReason);
    rows->addSpacing(6);

    m_provenance = new LedgraStatusLine(column);
    m_provenance->setObjectName(u"invoiceProvenance"_s);
    m_outcome = new LedgraStatusLine(column);
    m_outcome->setObjectName(u"invoiceIssueOutcome"_s);
    QFont bold = m_outcome->font();
    bold.setBold(true);
    m_outcome->setFont(bold);
    m_error = new LedgraStatusLine(column);
    m_error->setObjectName(u"invoiceIssueError"_s);
    m_contextStatus = new LedgraStatusLine(column);
    m_contextStatus->setObjectName(u"invoiceContextStatus"_s);
    for (LedgraStatusLine *line : {m_provenance, m_outcome, m_error, m_contextStatus}) {
        rows->addWidget(line);
    }
    rows->addSpacing(8);
    // The controls report their work through reportBusy, which ends in setPreparationBusy() and
    // locks the rest of the page meanwhile.
    m_persistence = new InvoiceDraftPersistenceControls(
        {.controller = m_controller.get(),
         .composition = composition,
         .reportBusy = [this](bool busy) { setPreparationBusy(busy); },
         .onReplaceDraft = m_inputs.onReplaceDraft,
         .shopDraftBar = m_inputs.shopDraftBar},
        column);
    rows->addWidget(m_persistence);
    m_body = new InvoiceComposerSections({.controller = m_controller.get(),
                                          .sections = m_sections.data(),
                                          .composition = composition,
                                          .clock = &clock,
                                          .previewPdf = m_inputs.documents.previewPdf,
                                          .pickers = m_inputs.pickers,
                                          .clipboard = m_inputs.clipboard,
                                          .avatars = invoiceAvatarSource(m_inputs.images)},
                                         column);
    m_body->measureWidthOf(this);
    rows->addWidget(m_body);
    rows->addStretch(1);

    setTabOrder(m_back, m_resumeQuorel);

    // Wraps a button handler so that a failure in it becomes the text of the page's error line.
    // The handler is moved into the closure, which outlives this constructor, while boundary
    // itself does not.
    const auto boundary = [this](std::function<void()> handler) {
        return [this, handler = std::move(handler)] {
            runGuarded(handler, [this](const QString &text) {
                m_issueError = text;
                refresh();
            });
        };
    };
    m_back->setOnPressed(boundary([this] {
        if (m_sections) {
            m_sections->select(m_returnSection);
        }
    }));
    m_resumeQuorelAction = boundary([this] {
        if (m_inputs.onCreateFromQuorel) {
            m_inputs.onCreateFromQuorel();
        }
    });
    m_resumeShopAction = boundary([this] {
        if (m_inputs.onCreateFromShop) {
            m_inputs.onCreateFromShop();
        }
    });

    // Connected after the default target and author were set, so those first updates do not reach
    // onDraftChanged; the host hears of later changes only. The host is told before the page
    // redraws.
    connect(m_controller.get(), &InvoiceDraftController::changed, this, [this] {
        if (m_inputs.onDraftChanged) {
            m_inputs.onDraftChanged(m_controller->draft());
        }
        refresh();
    });
    if (m_sections) {
        connect(m_sections, &InvoiceSectionController::changed, this, [this] { refresh(); });
    }
    // A draft reopened while its earlier issue is still unconfirmed shows that message from the
    // start, and the issue button then offers a retry.
    if (isHeld()) {
        m_issueError = invoice_issue_texts::kUnconfirmed;
    }
    // This first refresh runs before the reference card exists, which is why refresh() tests
    // m_reference. loadContext() makes no such test and must stay after mountReferenceCard().
    refresh();
    mountReferenceCard();
    loadContext();
    setFocusProxy(m_issue);
}

// The tokens are invalidated first, while the members still exist, so that a coroutine resumed
// later gives up instead of touching the page.
InvoiceComposerPage::~InvoiceComposerPage() {
    m_alive.invalidate();
    m_contextReads.next();
    // Disconnect before the controller goes, so that no change reaches the host.
    if (m_controller) {
        m_controller->disconnect(this);
    }
}

const InvoiceDraft &InvoiceComposerPage::draft() const {
    return m_controller->draft();
}

// Looks up the draft's operation id in the set supplied by the host. Without a set or without an
// id the draft counts as not held.
bool InvoiceComposerPage::isHeld() const {
    const std::optional<QString> &id = m_controller->draft().issueOperationId();
    return m_inputs.unconfirmedIssues && id && m_inputs.unconfirmedIssues->contains(*id);
}

// An empty result means that the issue button may act. Saving or preparing counts as amounts not
// ready, so a draft with correct amounts is still blocked while m_preparationBusy is set.
std::optional<QString> InvoiceComposerPage::blockReason() const {
    const bool amountsReady = !m_controller->declaredAmountsError() && !m_preparationBusy;
    const bool hasTargets = m_inputs.composition && !m_inputs.composition->targets.isEmpty();
    return invoiceIssueBlockReason(m_controller->draft(),
                                   {.issuing = m_issuing, .amountsReady = amountsReady, .compositionHasTargets = hasTargets});
}

QString InvoiceComposerPage::documentMessage() const {
    return m_documentActions->lastMessage();
}

// An empty context also counts: it clears the proposed number and, except for shop drafts, the
// expected source hash. Shop drafts keep the hash they came with. m_numberContext is assigned
// before the controller is updated, because a change signal runs refresh(), which reads it. The
// closing refresh() covers the shop case, where the controller is not touched.
void InvoiceComposerPage::receiveNumberContext(std::optional<InvoiceCreationContext> context) {
    m_numberContext = std::move(context);
    m_body->setProposedNumber(m_numberContext ? std::optional<QString>(m_numberContext->proposedNumber()) : std::nullopt);
    m_body->setCreationContext(m_numberContext);
    if (!isShopSource(m_controller->draft())) {
        m_controller->updateExpectedSourceSha256(m_numberContext ? m_numberContext->sourceSha256 : std::nullopt);
    }
    refresh();
}

// While this is set, refresh() hides the resume buttons and locks the body, blockReason() counts
// the amounts as not ready, and the reference card gets no replace action.
void InvoiceComposerPage::setPreparationBusy(bool busy) {
    m_preparationBusy = busy;
    refresh();
}

// An unchanged revision returns early, so that a host may repeat the call without starting another
// read.
void InvoiceComposerPage::setWorkspaceRevision(qint64 revision) {
    if (revision == m_inputs.workspaceRevision) {
        return;
    }
    m_inputs.workspaceRevision = revision;
    m_body->setRevision(revision);
    loadContext();
}

bool InvoiceComposerPage::eventFilter(QObject *watched, QEvent *event) {
    // Enter presses the focused action, as Space does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *button = qobject_cast<LedgraActionButton *>(watched);
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter) && button->isEnabled()) {
            button->click();
            // Returning true consumes the key press, so the button does not also handle it. Keys
            // on a disabled button go on to the base class.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InvoiceComposerPage::mountReferenceCard() {
    const InvoiceIssueComposition *composition = m_inputs.composition;
    std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering = composition ? composition->numbering : nullptr;
    InvoiceCreationContextRead read;
    // The card reads through m_context in two cases: the host gave its own context, or there is no
    // numbering repository. Otherwise read stays empty and the card gets the repository alone.
    if (m_context.readNumberContext && (m_inputs.context || !numbering)) {
        // A source handed in (or no numbering) reads for the card.
        read = [this](InvoiceDraftTarget, std::optional<QString>, bool) {
            // The card's arguments are ignored in favour of the controller's current draft, since
            // this source takes a whole draft.
            return m_context.readNumberContext(m_controller->draft());
        };
    }
    QWidget *slot = m_body->slot(u"invoiceReferenceCardSlot"_s);
    m_reference = new InvoiceCreationReferenceCard(
        std::move(numbering), [this](std::optional<InvoiceCreationContext> context) { receiveNumberContext(context); },
        std::move(read), slot);
    m_reference->setHistoryOutput({.printing = composition ? composition->printing : nullptr});
    slot->layout()->addWidget(m_reference);
}

void InvoiceComposerPage::syncReferenceCard() {
    const InvoiceDraft &draft = m_controller->draft();
    const std::optional<QString> &reference = draft.sourceReference();
    std::function<void()> replace;
    // The replace action is withheld during an issue or a save, so the source bill cannot be
    // exchanged under a running operation. It also needs the composition, which
    // replaceSourceBill() dereferences.
    if (m_inputs.replaceSource && m_inputs.composition && !m_issuing && !m_preparationBusy) {
        replace = [this] { replaceSourceBill(); };
    }
    m_reference->setInputs({.target = draft.target(),
                            .issuedNumber = m_issued ? std::optional<QString>(m_issued->invoiceNumber) : std::nullopt,
                            .sourceReference = reference,
                            .historicalSource = draft.templateType() == InvoiceTemplateType::training && reference &&
                                                reference->startsWith(u"tellura:"_s),
                            .reloadCount = m_contextReloads,
                            .replace = std::move(replace)});
}

void InvoiceComposerPage::replaceSourceBill() {
    const InvoiceDraft draft = m_controller->draft();
    const InvoiceSourceReplacement replace = m_inputs.replaceSource;
    // The coroutine lambda captures nothing and gets its values as parameters: parameters are kept
    // in the coroutine frame, whereas captures would die with this temporary closure at the first
    // suspension.
    spawnGuarded(m_alive.token(), [](InvoiceComposerPage *page, InvoiceSourceReplacement replace,
                                     InvoiceDraft draft) -> QCoro::Task<void> {
        QCoro::Task<bool> running = replace(page, *page->m_inputs.composition, draft);
        const bool replaced = co_await resumeIn(page->m_alive.token(), std::move(running));
        const std::optional<QString> &reference = draft.sourceReference();
        if (replaced && reference && reference->startsWith(u"tellura:"_s)) {
            // Strips the eight characters of "tellura:", so "tellura:F-12" passes on "F-12". The
            // reference comes from the draft as it was when the replacement began.
            page->refreshAfterReplacement(reference->mid(8));
        }
    }(this, replace, draft), [this](const QString &text) {
        m_contextStatus->showStatus(LedgraStatusLine::Kind::error, text);
    });
}

// Can be called at any time and as often as needed, because it computes the display from the
// current state instead of adjusting what is shown. Code that changes a flag such as m_issuing or
// m_issueError must call it, or the page keeps its old look.
void InvoiceComposerPage::refresh() {
    namespace t = invoice_issue_texts;
    const InvoiceDraft &draft = m_controller->draft();
    if (m_reference) {
        syncReferenceCard();
    }
    const bool inPreview = m_sections && m_sections->section() == InvoiceSection::preview;
    const bool held = isHeld();
    m_back->setVisible(inPreview);

    // The resume buttons make another draft: never while saving, issuing or held.
    const bool resumable = !m_preparationBusy && !inPreview && !held;
    m_resumeQuorel->setVisible(resumable && bool(m_inputs.onCreateFromQuorel) && !m_issued);
    m_resumeShop->setVisible(resumable && bool(m_inputs.onCreateFromShop) && !m_issued);
    // The buttons stay visible but disabled during an issue, with the reason attached, whereas
    // saving, the preview or a held draft hides them.
    arm(m_resumeQuorel, m_resumeQuorelAction, !m_issuing, t::kIssuing);
    arm(m_resumeShop, m_resumeShopAction, !m_issuing, t::kIssuing);

    m_documentActions->sync(draft);
    m_documentActions->setOutputsShown(!m_issued);
    m_documentActions->setAvailable(m_inputs.documents.isAvailable(),
                                    m_inputs.documents.isAvailable()
                                        ? std::nullopt
                                        : std::optional<QString>(u"Documents indisponibles"_s));

    const bool issueShown = m_inputs.composition && !inPreview && !m_issued;
    m_issue->setVisible(issueShown);
    if (m_issuing) {
        m_issue->setLabel(u"Émission…"_s);
    } else if (held) {
        m_issue->setLabel(t::kRetry);
    } else {
        m_issue->setLabel(isTelluraTraining(draft) ? u"Émettre et publier dans Tellura"_s
                                                   : u"Émettre la facture Ledgra"_s);
    }
    const std::optional<QString> reason = blockReason();
    // An empty reason both enables the button and gives it its action; any reason disables it and
    // is attached as the explanation.
    arm(m_issue, [this] { requestIssue(); }, !reason, reason);
    // The reason line is left empty during an issue, when the button label already says so, and
    // when the button is hidden.
    if (reason && issueShown && !m_issuing) {
        m_blockReason->showStatus(LedgraStatusLine::Kind::muted, *reason);
    } else {
        m_blockReason->clearStatus();
    }

    m_provenance->showStatus(LedgraStatusLine::Kind::muted, invoiceDraftProvenance(draft));
    if (m_issued) {
        m_outcome->showStatus(LedgraStatusLine::Kind::success,
                              u"Facture "_s + m_issued->invoiceNumber + u" émise"_s);
    } else {
        m_outcome->clearStatus();
    }
    if (m_issueError) {
        m_error->showStatus(LedgraStatusLine::Kind::danger, *m_issueError);
    } else {
        m_error->clearStatus();
    }
    // Nothing in the body may change a draft that is being issued, issued or held.
    m_body->setLocked(m_issuing || m_issued || held || m_preparationBusy);
    if (m_persistence) {
        // With no number context yet, the second argument is false, so the price counts as not
        // changeable until a context allows it.
        m_persistence->setState(m_issuing || m_issued, m_numberContext && m_numberContext->canChangePrice);
    }
}

// The first test returns silently, as it covers states in which the button is not meant to act.
// The checks after it each leave a message, and the first that fails decides which one is shown.
void InvoiceComposerPage::requestIssue() {
    namespace t = invoice_issue_texts;
    const InvoiceIssueComposition *composition = m_inputs.composition;
    if (!composition || !composition->issue || m_issuing || m_preparationBusy || m_issued) {
        return;
    }
    // A copy, so that the draft sent, held and reported stays the same even if the controller's
    // draft changes later.
    const InvoiceDraft draft = m_controller->draft();
    if (!m_numberContext) {
        m_issueError = t::kNoNumberContext;
        refresh();
        return;
    }
    if (!draft.presentation()) {
        m_issueError = t::kNoPresentation;
        refresh();
        return;
    }
    if (const std::optional<QString> amounts = invoiceDeclaredAmountsError(draft)) {
        m_issueError = *amounts;
        refresh();
        return;
    }
    // Set before anything is started, so that a second press ends at the guard above.
    m_issuing = true;
    m_issued.reset();
    m_issueError.reset();
    refresh();
    if (m_sections) {
        // Must come before runIssue(draft) is called: a QCoro task starts at once, and one that
        // finished without suspending would release the lock before it was taken, leaving it on.
        m_sections->setBusy(true);
    }
    spawnGuarded(
        m_alive.token(), runIssue(draft),
        [this](const QString &text) {
            m_issueError = text;
            refresh();
        },
        [this] {
            // The failure paths of runIssue() leave m_issuing set; this reset is what lets
            // requestIssue() past its guard for another try.
            m_issuing = false;
            refresh();
        });
}

// The draft is taken by value and so lives in the coroutine frame, where the references passed to
// hold() and succeed() stay valid.
QCoro::Task<void> InvoiceComposerPage::runIssue(InvoiceDraft draft) {
    namespace t = invoice_issue_texts;
    const SectionsBusyRelease release{m_sections};
    const ResumeToken alive = m_alive.token();
    const InvoiceIssueComposition &composition = *m_inputs.composition;
    std::optional<IssueInvoiceResult> result;
    // The exception is stored and handled after the try block, because C++ forbids co_await inside
    // a catch handler and the collision recovery has to wait.
    std::exception_ptr failure;
    try {
        QCoro::Task<IssueInvoiceResult> call = composition.issue(draft);
        result = co_await resumeIn(alive, std::move(call));
    } catch (const ResumeAbandoned &) {
        // Passed on untouched: the token is no longer valid, so the members must not be used, not
        // even to show an error.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const InvoiceIssueFailure classified = classifyInvoiceIssueFailure(failure);
        if (classified.kind == InvoiceIssueFailure::Kind::numberCollision && m_inputs.recoverCollision) {
            InvoiceCollisionOutcome outcome;
            try {
                QCoro::Task<InvoiceCollisionOutcome> recovery =
                    m_inputs.recoverCollision(this, composition, m_numberContext, draft);
                outcome = co_await resumeIn(alive, std::move(recovery));
            } catch (const ResumeAbandoned &) {
                throw;
            } catch (const VeyraInvoiceReissueUnconfirmed &) {
                // The recovery may have issued the invoice without an answer coming back, so the
                // operation id is held and the page offers a retry of the same draft.
                hold(draft, true);
                m_issueError = t::kUnconfirmed;
                co_return;
            } catch (...) {
                m_issueError = VeyraInvoiceActionFailure::describe(std::current_exception());
                co_return;
            }
            // Nothing has been issued here. The draft takes the new reference and the context is
            // read again, and the user must press the issue button once more.
            if (outcome.replacedNumber) {
                refreshAfterReplacement(*outcome.replacedNumber);
                co_return;
            }
            // Neither a replacement nor an invoice came out of the recovery, so the draft stays as
            // it was and no error is set.
            if (!outcome.issued) {
                co_return;
            }
            result = outcome.issued;
        } else {
            const bool unconfirmed = classified.kind == InvoiceIssueFailure::Kind::unconfirmed;
            // Works both ways: an unconfirmed failure adds the operation id to the held set, any
            // other failure removes it, which unlocks the draft for changes.
            hold(draft, unconfirmed);
            // A collision reaches this branch only when there is no recovery function, and then
            // gets the general text instead of its own message.
            m_issueError = classified.kind == InvoiceIssueFailure::Kind::numberCollision ? t::kNotIssued
                                                                                         : classified.message;
            co_return;
        }
    }
    // The result is filled on this path, either by the issue call or by the recovery; the other
    // outcomes have returned above.
    succeed(*result, draft);
    // The host has replaced this page by now: only captured values from here on.
}

// The host's callback comes last and is copied to a local first, because it may destroy this page
// and m_inputs with it. Member access after the call would be invalid.
void InvoiceComposerPage::succeed(const IssueInvoiceResult &result, const InvoiceDraft &draft) {
    hold(draft, false);
    m_issued = result;
    m_issuing = false;
    refresh();
    const auto onIssued = m_inputs.onIssued;
    if (onIssued) {
        onIssued(result, draft);
    }
}

void InvoiceComposerPage::refreshAfterReplacement(const QString &number) {
    m_controller->adoptReplacementReference(number);
    // The old context describes the replaced bill. Until the card delivers a new one,
    // requestIssue() stops with its message about the missing number context.
    m_numberContext.reset();
    ++m_replacementCount;
    loadContext();
}

// Without a set from the host or without an operation id nothing is recorded, and isHeld() answers
// false for the same two cases.
void InvoiceComposerPage::hold(const InvoiceDraft &draft, bool held) {
    const std::optional<QString> &id = draft.issueOperationId();
    if (!m_inputs.unconfirmedIssues || !id) {
        return;
    }
    if (held) {
        m_inputs.unconfirmedIssues->insert(*id);
    } else {
        m_inputs.unconfirmedIssues->remove(*id);
    }
}

void InvoiceComposerPage::loadContext() {
    // Raised even when the draft has no target, and handed to the card by the next line, so that
    // the card can tell a requested reload from an ordinary sync.
    ++m_contextReloads;
    syncReferenceCard();
    const InvoiceDraft &draft = m_controller->draft();
    if (!draft.target()) {
        return;
    }
    // A new token puts the previous read out of date, so a slow answer to an earlier call cannot
    // overwrite a later one.
    const ResumeToken latest = m_contextReads.next();
    m_contextStatus->clearStatus();
    spawnGuarded(latest, readContext(latest, draft), [this](const QString &text) {
        m_contextStatus->showStatus(LedgraStatusLine::Kind::error, text);
    });
}

// Reads only a missing presentation; the number context comes through the reference card.
// loadContext() has checked the target that is dereferenced here. A source from
// invoiceComposerContextOf() has no readPresentation, and the coroutine then ends at once.
QCoro::Task<void> InvoiceComposerPage::readContext(ResumeToken latest, InvoiceDraft draft) {
    const InvoiceComposerContextSource source = m_context;
    if (source.readPresentation && !draft.presentation()) {
        QCoro::Task<std::optional<DocumentPresentation>> reading = source.readPresentation(*draft.target());
        const std::optional<DocumentPresentation> presentation = co_await resumeIn(latest, std::move(reading));
        // Tests the controller's current draft and not the parameter, because a presentation may
        // have been set during the wait and must not be overwritten.
        if (presentation && !m_controller->draft().presentation()) {
            m_controller->updatePresentation(*presentation);
        }
    }
}

} // namespace ledgra
