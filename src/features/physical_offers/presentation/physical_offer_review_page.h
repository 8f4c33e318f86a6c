#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/physical_offers/application/physical_offer_review_repository.h"
#include "features/physical_offers/presentation/physical_offer_dialog_result.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraStatusLine;
class LedgraThinBar;

// A brand's physical offer groupings: one card per proposal, the proposal
// dialog and, for a proposal that awaits its decision, the decision dialog.
// It reads the proposals and the brand's whole catalog (its active physical
// products, which the proposal dialog offers) and replaces both only when the
// whole load succeeded. The backend reserves decisions to the owner.
class PhysicalOfferReviewPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxArticles = 2000;

    PhysicalOfferReviewPage(QString workspaceId, QString businessProfileId,
                            std::shared_ptr<CatalogAdministrationRepository> catalog,
                            std::shared_ptr<PhysicalOfferReviewRepository> repository,
                            PhysicalOfferScreenServices services = {}, QWidget *parent = nullptr);
    ~PhysicalOfferReviewPage() override;

    bool isLoading() const noexcept { return m_loading; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    const std::vector<PhysicalOfferProposal> &proposals() const noexcept { return m_proposals; }
    const std::vector<CatalogRecord> &articles() const noexcept { return m_articles; }

    // Reads everything again ("Actualiser"); refused while a load runs.
    void reload();
    void openProposal();
    void openDecision(const QString &proposalId, bool approve);

signals:
    void backRequested();
    void changed();

private:
    void startLoad();
    QCoro::Task<void> load(ResumeToken ticket);
    QCoro::Task<void> askProposal();
    QCoro::Task<void> askDecision(PhysicalOfferProposal proposal, bool approve);
    void rebuildCards();
    void refresh();
    bool actionsOpen() const { return !m_loading && !m_error; }
    LedgraClock &clock() const;

    QString m_workspaceId;
    QString m_businessProfileId;
    std::shared_ptr<CatalogAdministrationRepository> m_catalog;
    std::shared_ptr<PhysicalOfferReviewRepository> m_repository;
    PhysicalOfferScreenServices m_services;
    std::vector<PhysicalOfferProposal> m_proposals;
    std::vector<CatalogRecord> m_articles;
    bool m_loading = true;
    std::optional<QString> m_error;
    RequestSequence m_requests;
    AliveGuard m_alive;

    LedgraActionButton *m_refresh;
    LedgraActionButton *m_prepare;
    LedgraThinBar *m_progress;
    LedgraStatusLine *m_errorLine;
    QWidget *m_empty;
    QWidget *m_cards;
    QVBoxLayout *m_cardsLayout;
    std::vector<LedgraActionButton *> m_decisionButtons;
};

} // namespace ledgra
