/*
 * Settles the case where an invoice number is already taken: it asks whether to use a new number
 * or replace the existing invoice, then carries out the answer. recoverVeyraInvoiceCollision()
 * shows the dialog, then either runs the replacement dialog or rereads the source and issues the
 * draft again. An empty recovery means nothing was done, whether by cancelling or because the
 * asking widget went away; problems are thrown. replaceVeyraSourceInvoice() skips the question and
 * goes straight to replacement for drafts whose source reference names a bill.
 */
#include "features/invoice_screens/presentation/veyra_invoice_collision.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "features/invoice_screens/presentation/veyra_invoice_replace_dialog.h"
#include "features/invoice_screens/application/invoice_issue_flow.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"
#include "features/invoices/data/supabase_veyra_invoice_replacement_repository.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Marks the source references that name a bill; what follows it is the bill number.
const QString kTelluraPrefix = u"tellura:"_s;

} // namespace

// When replacement is not offered its button stays visible with the reason, so the user learns why
// it cannot be chosen. The order of adding also decides the stacked order used by resizeEvent().
VeyraInvoiceCollisionDialog::VeyraInvoiceCollisionDialog(bool replaceOffered, const QString &number,
                                                         QWidget *anchor)
    : LedgraDialog(u"La facture "_s + number + u" existe déjà"_s, anchor, kContentWidth) {
    setObjectName(u"veyraInvoiceCollisionDialog"_s);
    body()->addWidget(ledgraPlainLabel(
        u"Créez une facture avec le prochain numéro disponible, ou remplacez cette facture avec conservation de son "
        u"historique. Le remplacement est réservé au propriétaire."_s,
        this));

    m_cancel = new LedgraActionButton(ledgraIcon(u"close"_s), u"Annuler"_s, LedgraActionStyle::text, this);
    m_cancel->setObjectName(u"veyra-collision-cancel"_s);
    m_cancel->setOnPressed([this] { reject(); });
    actions()->addWidget(m_cancel);
    m_replace = new LedgraActionButton(ledgraIcon(u"history"_s), u"Remplacer la facture"_s,
                                       LedgraActionStyle::outlined, this);
    m_replace->setObjectName(u"veyra-collision-replace"_s);
    if (replaceOffered) {
        m_replace->setOnPressed([this] { choose(VeyraInvoiceCollisionChoice::replace); });
    } else {
        m_replace->setDisabledReason(u"Réservé au propriétaire"_s);
    }
    actions()->addWidget(m_replace);
    m_newNumber = new LedgraActionButton(ledgraIcon(u"note_add"_s), u"Créer avec un nouveau numéro"_s,
                                         LedgraActionStyle::filled, this);
    m_newNumber->setObjectName(u"veyra-collision-new-number"_s);
    m_newNumber->setOnPressed([this] { choose(VeyraInvoiceCollisionChoice::newNumber); });
    actions()->addWidget(m_newNumber);
}

// Checks the button's state as well, so a direct call cannot choose a replacement that a click
// could not. The choice is stored before accept(), because the handler for accepted reads it.
void VeyraInvoiceCollisionDialog::choose(VeyraInvoiceCollisionChoice choice) {
    if (choice == VeyraInvoiceCollisionChoice::replace && !m_replace->isEnabled()) {
        return;
    }
    m_choice = choice;
    accept();
}

void VeyraInvoiceCollisionDialog::resizeEvent(QResizeEvent *event) {
    LedgraDialog::resizeEvent(event);
    // Three labelled choices side by side, or one under the other in a narrow
    // window: a choice this weighty keeps its words.
    int needed = 2 * actions()->spacing() + 2 * kPadding;
    // Three buttons have two gaps between them, and the padding counts once per side. With a
    // spacing of 8, a padding of 20 and hints of 100, 180 and 240, the row needs 16 + 40 + 520 =
    // 576, so a width of 560 stacks them.
    for (const LedgraActionButton *button : {m_cancel, m_replace, m_newNumber}) {
        needed += button->sizeHint().width();
    }
    // BottomToTop puts the button added last on top, so the new number comes first and cancelling
    // last. The direction is set only when it changes, which avoids a needless new layout on each
    // resize.
    const QBoxLayout::Direction direction =
        needed > width() ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight;
    if (actions()->direction() != direction) {
        actions()->setDirection(direction);
    }
}

// Gives none for any result but acceptance, including a dialog that ended without a result. The
// handler writes into a local of this coroutine, which stays in place while ask() is awaited.
QCoro::Task<std::optional<VeyraInvoiceCollisionChoice>> showVeyraInvoiceCollision(QWidget *context,
                                                                                  bool replaceOffered,
                                                                                  QString number) {
    auto *dialog = new VeyraInvoiceCollisionDialog(replaceOffered, number, context);
    // Read before the dialog goes: ask() deletes it on the next turn.
    std::optional<VeyraInvoiceCollisionChoice> choice;
    QObject::connect(dialog, &QDialog::accepted, dialog, [&choice, dialog] { choice = dialog->choice(); });
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    if (result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return choice;
}

QCoro::Task<VeyraInvoiceCollisionRecovery> recoverVeyraInvoiceCollision(
    QWidget *context, const InvoiceIssueComposition &composition, std::optional<InvoiceCreationContext> numberContext,
    InvoiceDraft draft) {
    // Becomes null if the widget is destroyed during an await, which the raw context pointer would
    // not show; it is checked before the later steps go on.
    QPointer<QWidget> asking(context);
    std::optional<QString> number;
    if (numberContext) {
        // The legacy number takes precedence over the ordinary one, and a blank result counts as
        // none.
        number = numberContext->legacyNextNumber ? numberContext->legacyNextNumber : numberContext->nextNumber;
        if (number && number->trimmed().isEmpty()) {
            number.reset();
        }
    }
    // Stops before any question is asked. Past this point the target is present, and so is
    // numberContext, since number is set only from it; both are dereferenced below without another
    // check.
    if (!draft.target() || !number) {
        throw VeyraInvoiceActionFailure(u"Actualisez le numéro avant de continuer."_s);
    }
    // Held across the awaits: the composition is not touched after the first.
    const std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering = composition.numbering;
    const std::shared_ptr<LedgraRemoteTransport> transport = composition.transport;
    const InvoiceIssueOperation issue = composition.issue;
    QCoro::Task<std::optional<VeyraInvoiceCollisionChoice>> asked =
        showVeyraInvoiceCollision(context, numberContext->canChangePrice, *number);
    const std::optional<VeyraInvoiceCollisionChoice> choice = co_await std::move(asked);
    // Cancelling and losing the asking widget end alike, with an empty recovery and no request
    // sent.
    if (!choice || !asking) {
        co_return VeyraInvoiceCollisionRecovery{};
    }
    if (!numbering) {
        throw VeyraInvoiceActionFailure(u"Action indisponible. Vérifiez vos droits et actualisez la facture."_s);
    }
    if (*choice == VeyraInvoiceCollisionChoice::replace) {
        auto repository = std::make_shared<SupabaseVeyraInvoiceReplacementRepository>(numbering->transport());
        QCoro::Task<std::optional<bool>> replacing =
            showVeyraInvoiceReplacement(context, draft, std::move(repository), *number);
        const std::optional<bool> replaced = co_await std::move(replacing);
        // True only when the optional holds true: a dismissed dialog and a false answer both lead
        // to the empty recovery below.
        if (replaced == true) {
            co_return VeyraInvoiceCollisionRecovery{.replacedNumber = *number};
        }
        co_return VeyraInvoiceCollisionRecovery{};
    }

    // A new number only for the source the draft was priced on.
    SupabaseVeyraInvoiceCreationRepository creation(numbering->transport());
    QCoro::Task<InvoiceCreationContext> reading = creation.read(*draft.target(), draft.sourceReference());
    const InvoiceCreationContext fresh = co_await std::move(reading);
    // Compares the hash just read with the one the draft expects, before anything is issued. A
    // difference stops the flow, since the draft's prices would rest on a source that has changed.
    if (fresh.sourceSha256 != draft.expectedSourceSha256()) {
        throw VeyraInvoiceActionFailure(u"La source a changé. Rechargez-la avant une nouvelle émission."_s);
    }
    if (!asking) {
        // The composer went meanwhile: nobody would see the invoice.
        co_return VeyraInvoiceCollisionRecovery{};
    }
    if (!issue) {
        throw VeyraInvoiceActionFailure(u"Action indisponible. Vérifiez vos droits et actualisez la facture."_s);
    }
    // The same draft, so the same invoice id and key: never a second invoice.
    std::optional<IssueInvoiceResult> result;
    // Keeps the exception so it can be classified after the catch block. An unconfirmed outcome,
    // where the invoice may or may not exist, becomes its own exception type for the caller; other
    // failures are rethrown unchanged. Without a failure, result is set, so the dereference at the
    // end holds.
    std::exception_ptr failure;
    try {
        QCoro::Task<IssueInvoiceResult> issuing = issue(draft);
        result = co_await std::move(issuing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (classifyInvoiceIssueFailure(failure).kind == InvoiceIssueFailure::Kind::unconfirmed) {
            throw VeyraInvoiceReissueUnconfirmed(invoice_issue_texts::kUnconfirmed);
        }
        std::rethrow_exception(failure);
    }
    co_return VeyraInvoiceCollisionRecovery{.issued = *result};
}

// Returns false without showing a dialog when the composition, its numbering or a suitable
// reference is missing. It also returns false when the user leaves the dialog, so the caller
// cannot tell these cases apart.
QCoro::Task<bool> replaceVeyraSourceInvoice(QWidget *context, const InvoiceIssueComposition *composition,
                                            InvoiceDraft draft) {
    const std::optional<QString> &reference = draft.sourceReference();
    if (!composition || !composition->numbering || !reference || !reference->startsWith(kTelluraPrefix)) {
        co_return false;
    }
    // Copied out before draft is moved below, because reference points into the draft. For
    // example, "tellura:A-12" gives "A-12".
    const QString bill = reference->mid(kTelluraPrefix.size());
    auto repository = std::make_shared<SupabaseVeyraInvoiceReplacementRepository>(composition->numbering->transport());
    QCoro::Task<std::optional<bool>> replacing =
        showVeyraInvoiceReplacement(context, std::move(draft), std::move(repository), bill);
    const std::optional<bool> replaced = co_await std::move(replacing);
    co_return replaced == true;
}

} // namespace ledgra
