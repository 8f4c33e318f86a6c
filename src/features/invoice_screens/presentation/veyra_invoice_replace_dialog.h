#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class LedgraThinBar;
class SupabaseVeyraInvoiceReplacementRepository;

// Stores the replacement of `targetBill` with the draft's financial settings
// (SupabaseVeyraInvoiceReplacementRepository::replace).
using VeyraInvoiceReplaceOperation =
    std::function<QCoro::Task<void>(InvoiceDraft draft, QString targetBill, QString reason)>;

// Asks the owner why an issued historical invoice is replaced, then replaces
// it. A failure stays in the dialog with its message; the user may retry.
class VeyraInvoiceReplaceDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 520;
    static constexpr int kMaximumReasonLength = 500;
    static constexpr int kMinimumReasonLength = 3;
    // The result of "Annuler", beside Accepted (stored) and Rejected (closed).
    static constexpr int kCancelled = 2;

    VeyraInvoiceReplaceDialog(InvoiceDraft draft, VeyraInvoiceReplaceOperation replace, QString targetBill,
                              QWidget *anchor);
    ~VeyraInvoiceReplaceDialog() override;

    LedgraFieldRow *reasonField() const { return m_reason; }
    LedgraActionButton *cancelButton() const { return m_cancel; }
    LedgraActionButton *replaceButton() const { return m_replace; }
    QString errorText() const;

    void submit();

private:
    QCoro::Task<void> run(QString reason);
    void setError(std::optional<QString> error);
    void refresh();

    InvoiceDraft m_draft;
    VeyraInvoiceReplaceOperation m_operation;
    QString m_targetBill;
    LedgraFieldRow *m_reason;
    LedgraThinBar *m_progress;
    QLabel *m_error;
    LedgraActionButton *m_cancel;
    LedgraActionButton *m_replace;
    std::optional<QString> m_errorText;
    AliveGuard m_alive;
};

// True when the replacement is stored, false after "Annuler", none when the
// dialog was closed otherwise.
QCoro::Task<std::optional<bool>> showVeyraInvoiceReplacement(QWidget *context, InvoiceDraft draft,
                                                             VeyraInvoiceReplaceOperation replace, QString targetBill);
// The same over a repository, kept alive while the dialog runs.
QCoro::Task<std::optional<bool>> showVeyraInvoiceReplacement(
    QWidget *context, InvoiceDraft draft, std::shared_ptr<SupabaseVeyraInvoiceReplacementRepository> repository,
    QString targetBill);

} // namespace ledgra
