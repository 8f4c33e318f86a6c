/*
 * Declares the dialog that sends one decision on a proposal to the repository. The approve flag
 * given to the constructor picks the direction and is what approves() reports. The ids and the
 * proposal are kept by value, so the asynchronous sendDecision() takes no arguments and can rely
 * on the dialog's own members; isSent() exposes the send flag to callers.
 */
#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/physical_offers/application/physical_offer_review_repository.h"
#include "features/physical_offers/presentation/physical_offer_dialog_result.h"

#include <QString>

#include <memory>

class QCheckBox;

namespace ledgra {

class LedgraActionButton;
class LedgraBusySpinner;
class LedgraFieldRow;
class LedgraStatusLine;

// Approves or refuses one proposal, with a reason. Approving needs the
// verification tick. After the first send everything is locked; the close
// actions then answer that something was sent.
class PhysicalOfferDecisionDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 650;
    static constexpr int kMaxReasonLength = 500;

    PhysicalOfferDecisionDialog(QString workspaceId, QString businessProfileId, PhysicalOfferProposal proposal,
                                std::shared_ptr<PhysicalOfferReviewRepository> repository, bool approve,
                                PhysicalOfferScreenServices services, QWidget *anchor);
    ~PhysicalOfferDecisionDialog() override;

    bool approves() const noexcept { return m_approve; }
    bool isSent() const noexcept { return m_sent; }
    QString errorText() const;

    void confirm();

private:
    QCoro::Task<void> sendDecision();
    void closeWithSentFlag();
    void refresh();

    QString m_workspaceId;
    QString m_businessProfileId;
    PhysicalOfferProposal m_proposal;
    std::shared_ptr<PhysicalOfferReviewRepository> m_repository;
    bool m_approve;
    PhysicalOfferScreenServices m_services;
    bool m_sent = false;
    AliveGuard m_alive;

    // Null by default, unlike the widget pointers below, which have no initialiser and so hold no
    // usable value until the constructor sets them.
    QCheckBox *m_verified = nullptr;
    LedgraFieldRow *m_reason;
    LedgraStatusLine *m_error;
    LedgraActionButton *m_close;
    LedgraBusySpinner *m_spinner;
    LedgraActionButton *m_confirm;
};

} // namespace ledgra
