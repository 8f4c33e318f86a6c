#pragma once

#include "core/async/request_sequence.h"
#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "core/widgets/ledgra_card.h"
#include "features/invoices/domain/invoice_origin.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class KeyedSlot;
class LedgraActionButton;
class LedgraFieldRow;
class LedgraSelectField;
class LedgraStatusLine;
class LedgraThinBar;
class SupabaseInvoiceOriginRepository;

// Where an issued invoice came from, its planned payment and delivery dates in
// the origin's zone, and its lead source, which a manager may correct with a
// reason. The correction is recorded by the backend; the document stays as issued.
class InvoiceOriginPanel final : public LedgraCard {
    Q_OBJECT
public:
    static constexpr int kReasonMaxLength = 240;
    static constexpr int kReasonMinLength = 3;

    struct Inputs {
        std::shared_ptr<SupabaseInvoiceOriginRepository> repository;
        WorkspaceId workspaceId;
        InvoiceId invoiceId;
    };

    explicit InvoiceOriginPanel(Inputs inputs, QWidget *parent = nullptr);
    ~InvoiceOriginPanel() override;

    // Another invoice or workspace starts over with an empty reason.
    void setInputs(Inputs inputs);
    void reload();
    void save();

    const std::optional<InvoiceOrigin> &origin() const noexcept { return m_origin; }
    const std::optional<QString> &selectedSource() const noexcept { return m_selectedSource; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    bool isBusy() const noexcept { return m_busy; }
    bool canSave() const;
    QString shownText() const;

    // "À préciser", else day/month/year hour:minute and the zone in
    // parentheses; a zone the database does not know gives UTC.
    static QString dueText(const std::optional<Instant> &at, const QString &zone);
    // The creating application as the seller names it.
    static QString creationText(const QString &sourceApplication);

private:
    QCoro::Task<void> runLoad(ResumeToken current);
    QCoro::Task<void> runSave(ResumeToken current, InvoiceOrigin origin, std::optional<QString> source,
                              QString reason);
    void accept(InvoiceOrigin origin);
    void rebuildDetails();
    void refreshControls();
    QWidget *buildDetails(QWidget *parent);

    Inputs m_inputs;
    std::optional<InvoiceOrigin> m_origin;
    std::optional<QString> m_selectedSource;
    std::optional<QString> m_message;
    QString m_reason;
    bool m_busy = false;

    LedgraActionButton *m_refresh = nullptr;
    LedgraThinBar *m_bar = nullptr;
    LedgraStatusLine *m_messageLine = nullptr;
    KeyedSlot *m_details = nullptr;
    LedgraSelectField *m_source = nullptr;
    LedgraFieldRow *m_reasonField = nullptr;
    LedgraActionButton *m_save = nullptr;
    QLabel *m_youcan = nullptr;
    RequestSequence m_requests;
};

} // namespace ledgra
