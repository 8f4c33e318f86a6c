#pragma once

#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/invoice_screens/presentation/invoice_composer_page.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace ledgra {

class LedgraActionButton;

enum class VeyraInvoiceCollisionChoice { replace, newNumber };

// The re-issue with a new number went out without a definite answer: the
// invoice may exist, so the composer holds the draft for the same issue.
class VeyraInvoiceReissueUnconfirmed : public LedgraException {
public:
    using LedgraException::LedgraException;
};

// How a collision ended: none, a re-issue with the next free number, or the
// historical invoice replaced.
using VeyraInvoiceCollisionRecovery = InvoiceCollisionOutcome;

// The invoice number exists already: replace that invoice (owner only) or
// create with the next free number.
class VeyraInvoiceCollisionDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 640;

    VeyraInvoiceCollisionDialog(bool replaceOffered, const QString &number, QWidget *anchor);

    const std::optional<VeyraInvoiceCollisionChoice> &choice() const noexcept { return m_choice; }
    LedgraActionButton *cancelButton() const { return m_cancel; }
    LedgraActionButton *replaceButton() const { return m_replace; }
    LedgraActionButton *newNumberButton() const { return m_newNumber; }

    void choose(VeyraInvoiceCollisionChoice choice);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    LedgraActionButton *m_cancel;
    LedgraActionButton *m_replace;
    LedgraActionButton *m_newNumber;
    std::optional<VeyraInvoiceCollisionChoice> m_choice;
};

// The choice, none when the dialog was closed without one.
QCoro::Task<std::optional<VeyraInvoiceCollisionChoice>> showVeyraInvoiceCollision(QWidget *context,
                                                                                  bool replaceOffered,
                                                                                  QString number);

// The composer's recovery of an issue refused because the number exists.
// VeyraInvoiceActionFailure "Actualisez le numéro avant de continuer." without
// a number, "La source a changé. Rechargez-la avant une nouvelle émission."
// when the source moved; VeyraInvoiceReissueUnconfirmed when the re-issue's
// outcome is unknown, its other failures unchanged. The re-issue sends the
// same draft: same invoice id and idempotency key.
QCoro::Task<VeyraInvoiceCollisionRecovery> recoverVeyraInvoiceCollision(
    QWidget *context, const InvoiceIssueComposition &composition, std::optional<InvoiceCreationContext> numberContext,
    InvoiceDraft draft);

// Replaces the invoice of the draft's own historical bill; false, without a
// dialog, for a draft without a "tellura:" source or without numbering.
QCoro::Task<bool> replaceVeyraSourceInvoice(QWidget *context, const InvoiceIssueComposition *composition,
                                            InvoiceDraft draft);

} // namespace ledgra
