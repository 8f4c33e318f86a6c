#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/invoices/domain/invoice_creation_context.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace ledgra {

class LedgraCard;
class LedgraThinBar;

// "Numérotation des factures": the next number of the shop's compact
// alphanumeric numbering. Reads on creation, from its refresh button and when
// the target's key or the repository change; answers of older reads are
// dropped.
class InvoiceNumberingSettingsCard final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kUnavailable =
        QStringLiteral("Numérotation inaccessible. Actualisez ou vérifiez vos droits.");

    InvoiceNumberingSettingsCard(InvoiceDraftTarget target,
                                 std::shared_ptr<SupabaseInvoiceNumberingRepository> repository,
                                 QWidget *parent = nullptr);
    ~InvoiceNumberingSettingsCard() override;

    void setInputs(InvoiceDraftTarget target, std::shared_ptr<SupabaseInvoiceNumberingRepository> repository);
    void refresh();
    // Runs one read; the task ends once its answer is shown or dropped.
    QCoro::Task<void> load();

    const std::optional<InvoiceNumberingState> &numbering() const noexcept { return m_numbering; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    bool isLoading() const noexcept { return m_loading; }
    QToolButton *refreshButton() const { return m_refresh; }
    QLabel *nextNumberLabel() const { return m_next; }

private:
    void render();

    InvoiceDraftTarget m_target;
    std::shared_ptr<SupabaseInvoiceNumberingRepository> m_repository;
    std::optional<InvoiceNumberingState> m_numbering;
    std::optional<QString> m_message;
    bool m_loading = false;
    RequestSequence m_reads;
    LedgraCard *m_card;
    QToolButton *m_refresh;
    LedgraThinBar *m_progress;
    QWidget *m_state;
    QLabel *m_next;
    QLabel *m_messageLabel;
    AliveGuard m_alive;
};

} // namespace ledgra
