#pragma once


#include "core/async/request_sequence.h"
#include "core/domain/clock.h"
#include "core/domain/entity_id.h"
#include "core/widgets/ledgra_card.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class DeliveryInvoiceState;
class DeliveryInvoiceStateRepository;
class KeyedSlot;
class LedgraActionButton;
class LedgraThinBar;

// The delivery product's state of one invoice, read-only, read again at each
// interval while it is seen: shown, its page current and the program not
// paused. Only the latest read counts; a failed one keeps nothing.
class DeliveryInvoiceStatePanel final : public LedgraCard {
    Q_OBJECT
public:
    struct Inputs {
        std::shared_ptr<DeliveryInvoiceStateRepository> repository;
        WorkspaceId workspaceId;
        InvoiceId invoiceId;
        std::chrono::milliseconds refreshInterval{15000};
        std::chrono::milliseconds readTimeout{20000};
    };

    // `paused` says whether the program is paused (by default: the
    // application suspended or hidden, or this window minimised).
    DeliveryInvoiceStatePanel(Inputs inputs, LedgraClock &clock, QWidget *parent = nullptr,
                              std::function<bool()> paused = {});
    ~DeliveryInvoiceStatePanel() override;

    // Another workspace, invoice or transport resets and reads again.
    void setInputs(Inputs inputs);
    // Told by the host page when it becomes or stops being the current page.
    void setPageCurrent(bool current);

    void reload();

    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    const DeliveryInvoiceState *state() const { return m_state.get(); }
    LedgraActionButton *refreshButton() const { return m_refresh; }
    // The shown texts of the state area, for tests and assistive tools.
    QString shownText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> read(ResumeToken current);
    void tick();
    void arm();
    bool isPaused() const;
    void rebuild();
    QWidget *buildContent(QWidget *parent) const;

    Inputs m_inputs;
    LedgraClock &m_clock;
    std::function<bool()> m_paused;
    bool m_pageCurrent = true;
    bool m_started = false;
    bool m_loading = false;
    bool m_failed = false;
    std::unique_ptr<DeliveryInvoiceState> m_state;
    std::optional<QDateTime> m_lastCheck;
    std::unique_ptr<ScheduledCall> m_timer;
    std::unique_ptr<ScheduledCall> m_spent;
    int m_builds = 0;

    LedgraActionButton *m_refresh = nullptr;
    LedgraThinBar *m_bar = nullptr;
    KeyedSlot *m_content = nullptr;

    RequestSequence m_requests;
};

} // namespace ledgra
