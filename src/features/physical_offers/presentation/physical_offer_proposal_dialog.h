#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/physical_offers/application/physical_offer_review_repository.h"
#include "features/physical_offers/presentation/physical_offer_dialog_result.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QScrollArea;
class QVBoxLayout;

namespace ledgra {

class LedgraActionButton;
class LedgraBusySpinner;
class LedgraFieldRow;
class LedgraStatusLine;

// The chosen offers with their pieces texts, in the order they were added.
using PhysicalOfferSelectionEntries = std::vector<std::pair<QString, QString>>;

// "SKU · name" of a record ("—" without a SKU).
QString physicalOfferRecordLabel(const CatalogRecord &record);
// The distinct shop names of the record's public sources, joined by ", ".
QString physicalOfferRecordShops(const CatalogRecord &record);

// The articles a proposal may group: per record a tick, its label, its shops
// and sale price and, once selected, its "Pièces / offre". The base article's
// tick and pieces are locked, and everything is after a send.
class PhysicalOfferSelection final : public QWidget {
    Q_OBJECT
public:
    PhysicalOfferSelection(std::vector<CatalogRecord> records, PhysicalOfferSelectionEntries selection,
                           std::optional<QString> baseArticleId, bool locked,
                           std::function<void(PhysicalOfferSelectionEntries)> changed, QWidget *parent = nullptr);

private:
    void setTicked(const QString &id, bool ticked);
    void setPieces(const QString &id, const QString &text);

    PhysicalOfferSelectionEntries m_selection;
    std::function<void(PhysicalOfferSelectionEntries)> m_changed;
};

// Prepares one grouping: the base article, the shared stock, the name, unit
// and reason, and the offers with their pieces. It draws its idempotency key
// when it opens; after the first send every field is locked and the only way
// out is "Fermer et relire".
class PhysicalOfferProposalDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 860;
    static constexpr int kMaxNameLength = 200;
    static constexpr int kMaxUnitLength = 40;
    static constexpr int kMaxReasonLength = 500;

    PhysicalOfferProposalDialog(QString workspaceId, QString businessProfileId, std::vector<CatalogRecord> articles,
                                std::shared_ptr<PhysicalOfferReviewRepository> repository,
                                PhysicalOfferScreenServices services, QWidget *anchor);
    ~PhysicalOfferProposalDialog() override;

    const QString &idempotencyKey() const noexcept { return m_key; }
    bool isSent() const noexcept { return m_sent; }
    const PhysicalOfferSelectionEntries &selection() const noexcept { return m_selection; }
    const std::optional<QString> &baseArticleId() const noexcept { return m_base; }
    QString errorText() const;
    // The ids of the records listed under the current search.
    QStringList listedIds() const;

    void chooseBase(const QString &articleId);
    void send();

private:
    QCoro::Task<void> sendProposal(QString articleId, QString locationId, std::vector<PhysicalOfferSpec> offers);
    void closeWithSentFlag();
    void setSearch(const QString &text);
    void rebuildSelection();
    void refresh();
    std::vector<CatalogRecord> filteredArticles() const;

    QString m_workspaceId;
    QString m_businessProfileId;
    std::vector<CatalogRecord> m_articles;
    std::shared_ptr<PhysicalOfferReviewRepository> m_repository;
    PhysicalOfferScreenServices m_services;
    QString m_key;
    PhysicalOfferSelectionEntries m_selection;
    std::optional<QString> m_base;
    QString m_search;
    bool m_sent = false;
    AliveGuard m_alive;

    QComboBox *m_baseChoice;
    QComboBox *m_locationChoice;
    LedgraFieldRow *m_name;
    LedgraFieldRow *m_unit;
    LedgraFieldRow *m_searchField;
    QScrollArea *m_list;
    QWidget *m_selectionHolder;
    QVBoxLayout *m_selectionLayout;
    PhysicalOfferSelection *m_selectionWidget = nullptr;
    LedgraFieldRow *m_reason;
    LedgraStatusLine *m_error;
    LedgraActionButton *m_cancel;
    LedgraBusySpinner *m_spinner;
    LedgraActionButton *m_send;
};

} // namespace ledgra
