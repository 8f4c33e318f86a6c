/*
 * Asks for a reason, then runs one invoice replacement at a time and reports the outcome to the
 * awaiting caller. The replace button and the reason field both lead to submit(), which checks the
 * text, marks the dialog busy and starts run() under the token of m_alive. run() awaits the
 * injected operation and accepts the dialog; an exception instead ends in setError(), leaving the
 * dialog open. The free functions create the dialog and turn its result code into an optional
 * bool. Widget state follows from isBusy() and m_errorText through refresh().
 */
#include "features/invoice_screens/presentation/veyra_invoice_replace_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/invoices/data/supabase_veyra_invoice_replacement_repository.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kReasonRequired = u"Une justification est obligatoire."_s;

} // namespace

// The base class is initialised before the members, so the title reads targetBill while it is
// still intact; the parameter is moved into m_targetBill only afterwards.
VeyraInvoiceReplaceDialog::VeyraInvoiceReplaceDialog(InvoiceDraft draft, VeyraInvoiceReplaceOperation replace,
                                                     QString targetBill, QWidget *anchor)
    : LedgraDialog(u"Remplacer la facture "_s + targetBill, anchor, kContentWidth), m_draft(std::move(draft)),
      m_operation(std::move(replace)), m_targetBill(std::move(targetBill)) {
    setObjectName(u"veyraInvoiceReplaceDialog"_s);
    body()->addWidget(ledgraPlainLabel(
        u"L’état précédent et les changements seront conservés dans l’historique. La date d’origine sera préservée. "
        u"Une augmentation de l’avance exige un paiement séparé ; une facture émise exige un avoir."_s,
        this));
    // Plain digits of minor units, as the backend compares them.
    body()->addWidget(ledgraPlainLabel(u"Avance déclarée : %1 FCFA · Reste : %2 FCFA"_s.arg(
                                           QString::number(m_draft.installmentPaidMinor()),
                                           QString::number(m_draft.installmentRemainingMinor())),
                                       this, {.objectName = u"veyra-replace-amounts"_s}));
    m_reason = new LedgraFieldRow({.objectName = u"veyra-replace-reason"_s,
                                   .label = u"Motif du remplacement"_s,
                                   .maxLength = kMaximumReasonLength},
                                  this);
    // This signal can arrive whatever the state of the replace button, so submit() does its own
    // busy check.
    connect(m_reason, &LedgraFieldRow::submitted, this, [this] { submit(); });
    body()->addWidget(m_reason);
    m_progress = new LedgraThinBar(this);
    m_progress->setObjectName(u"veyra-replace-progress"_s);
    body()->addWidget(m_progress);
    m_error = ledgraPlainLabel({}, this, {.objectName = u"veyra-replace-error"_s, .role = LedgraRole::error});
    body()->addWidget(m_error);

    m_cancel = new LedgraActionButton(ledgraIcon(u"close"_s), u"Annuler"_s, LedgraActionStyle::text, this);
    m_cancel->setObjectName(u"veyra-replace-cancel"_s);
    // kCancelled is 2, apart from QDialog's Rejected (0) and Accepted (1), so the caller can tell
    // this button from the dialog being closed another way. Nothing happens while a replacement
    // runs.
    m_cancel->setOnPressed([this] {
        if (!isBusy()) {
            done(kCancelled);
        }
    });
    actions()->addWidget(m_cancel);
    m_replace = new LedgraActionButton(ledgraIcon(u"history"_s), u"Remplacer et conserver l’historique"_s,
                                       LedgraActionStyle::filled, this);
    m_replace->setObjectName(u"veyra-replace-confirm"_s);
    m_replace->setOnPressed([this] { submit(); });
    actions()->addWidget(m_replace);
    // refresh() dereferences the reason, progress, error and button pointers, so it has to come
    // after all of them are created.
    refresh();
}

// The token given to the running replacement is invalidated while the members still exist, because
// run() and the callbacks in submit() use `this` after a suspension.
VeyraInvoiceReplaceDialog::~VeyraInvoiceReplaceDialog() {
    m_alive.invalidate();
}

QString VeyraInvoiceReplaceDialog::errorText() const {
    return m_errorText.value_or(QString());
}

void VeyraInvoiceReplaceDialog::submit() {
    if (isBusy()) {
        return;
    }
    const QString reason = m_reason->text();
    // Only the check trims: "  ab " counts as 2 characters and is refused, "abc" passes. The text
    // is handed on as typed.
    if (reason.trimmed().size() < kMinimumReasonLength) {
        setError(kReasonRequired);
        return;
    }
    // Busy is set before the old message is cleared, because setError() calls refresh() and that
    // call must already see the busy state to lock the controls.
    setBusy(true);
    setError(std::nullopt);
    // When the operation throws, run() never reaches its own setBusy(false). The last callback
    // then clears the flag and unlocks the controls, so the user can correct the reason and submit
    // again.
    spawnGuarded(
        m_alive.token(), run(reason),
        FailureSink([this](const std::exception_ptr &failure) { setError(VeyraInvoiceActionFailure::describe(failure)); }),
        [this] {
            setBusy(false);
            refresh();
        });
}

// The reason is taken by value: the coroutine keeps its own copy in its frame, which outlives the
// local string in submit(). A missing operation is thrown from inside the coroutine, so it reaches
// the same failure sink as an error from the operation itself.
QCoro::Task<void> VeyraInvoiceReplaceDialog::run(QString reason) {
    const ResumeToken alive = m_alive.token();
    if (!m_operation) {
        throw VeyraInvoiceActionFailure(u"Action indisponible. Vérifiez vos droits et actualisez la facture."_s);
    }
    // The repository trims the reason itself.
    QCoro::Task<void> replacing = m_operation(m_draft, m_targetBill, std::move(reason));
    co_await resumeIn(alive, std::move(replacing));
    setBusy(false);
    accept();
}

void VeyraInvoiceReplaceDialog::setError(std::optional<QString> error) {
    m_errorText = std::move(error);
    refresh();
}

// Must run after each change of the busy flag or the message, since nothing here observes them.
// The title's close button is locked along with the others while a replacement is pending.
void VeyraInvoiceReplaceDialog::refresh() {
    const bool busy = isBusy();
    m_reason->setEnabled(!busy);
    m_progress->setVisible(busy);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
    m_cancel->setEnabled(!busy);
    m_replace->setEnabled(!busy);
    titleRow()->setCloseEnabled(!busy);
}

QCoro::Task<std::optional<bool>> showVeyraInvoiceReplacement(QWidget *context, InvoiceDraft draft,
                                                             VeyraInvoiceReplaceOperation replace, QString targetBill) {
    auto *dialog = new VeyraInvoiceReplaceDialog(std::move(draft), std::move(replace), std::move(targetBill), context);
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    // Comparing an empty optional with a number gives false, so a dialog that ends without a
    // result falls through both tests to nullopt, as Rejected does.
    if (result == QDialog::Accepted) {
        co_return true;
    }
    if (result == VeyraInvoiceReplaceDialog::kCancelled) {
        co_return false;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> showVeyraInvoiceReplacement(
    QWidget *context, InvoiceDraft draft, std::shared_ptr<SupabaseVeyraInvoiceReplacementRepository> repository,
    QString targetBill) {
    VeyraInvoiceReplaceOperation replace;
    // Without a repository the operation stays empty. The dialog still opens, and run() reports
    // the action as unavailable on submit.
    if (repository) {
        replace = [repository](InvoiceDraft draft, QString bill, QString reason) -> QCoro::Task<void> {
            QCoro::Task<void> replacing = repository->replace(std::move(draft), std::move(bill), std::move(reason));
            co_await std::move(replacing);
        };
    }
    QCoro::Task<std::optional<bool>> shown =
        showVeyraInvoiceReplacement(context, std::move(draft), std::move(replace), std::move(targetBill));
    co_return co_await std::move(shown);
}

} // namespace ledgra
