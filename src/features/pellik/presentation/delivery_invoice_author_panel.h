#pragma once

#include "core/async/request_sequence.h"
#include "core/domain/clock.h"
#include "core/domain/entity_id.h"
#include "core/widgets/ledgra_card.h"
#include "features/pellik/domain/delivery_invoice_state.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace ledgra {

class DeliveryInvoiceAuthors;
class KeyedSlot;
class LedgraActionButton;
class LedgraThinBar;

// Who physically picked up an invoice's goods, read when first shown, on
// another invoice and on demand; a read still unanswered after its bound
// shows the failure row.
class DeliveryInvoiceAuthorPanel final : public LedgraCard {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReadTimeout{30000};

    struct Inputs {
        std::shared_ptr<DeliveryInvoiceAuthors> authors;
        WorkspaceId workspaceId;
        InvoiceId invoiceId;
    };

    DeliveryInvoiceAuthorPanel(Inputs inputs, LedgraClock &clock, QWidget *parent = nullptr);
    ~DeliveryInvoiceAuthorPanel() override;

    void setInputs(Inputs inputs);
    void reload();

    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    const std::optional<QList<DeliveryPhysicalAuthor>> &authors() const { return m_authors; }
    // The refresh of the failure row; none while it is not shown.
    LedgraActionButton *refreshButton() const { return m_refresh; }
    QString shownText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> read(ResumeToken current);
    void rebuild();
    QWidget *buildContent(QWidget *parent);

    Inputs m_inputs;
    LedgraClock &m_clock;
    bool m_started = false;
    bool m_loading = false;
    bool m_failed = false;
    std::optional<QList<DeliveryPhysicalAuthor>> m_authors;
    int m_builds = 0;

    LedgraThinBar *m_bar = nullptr;
    KeyedSlot *m_content = nullptr;
    LedgraActionButton *m_refresh = nullptr;
    RequestSequence m_requests;
};

} // namespace ledgra
