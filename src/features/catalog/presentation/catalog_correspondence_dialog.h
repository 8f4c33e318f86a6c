#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "core/domain/clock.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/application/catalog_correspondence.h"
#include "features/catalog/application/shop_product_links_repository.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace ledgra {

class CatalogDropdown;
class CorrespondenceSelector;
class LedgraActionButton;
class LedgraFieldRow;
class LedgraStatusLine;
class LedgraThinBar;

// Links one catalog article to one product (or variant) of any shop of its
// brand. The shops come from every target of the brand, each read under the
// first target that lists it; products are read page by page for one shop;
// the link is saved under that shop's target. Product loads are numbered:
// only the latest one changes the dialog, and closing drops them all. While
// the link is saved the dialog cannot be closed.
class CatalogCorrespondenceDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 700;
    static constexpr int kSearchLength = 120;

    struct Options {
        InvoiceDraftTarget target;
        QList<InvoiceDraftTarget> targets;
        CatalogRecord record;
        std::shared_ptr<ShopProductLinksRepository> links;
        std::shared_ptr<ShopMappingConfigurationRepository> configuration;
        LedgraClock *clock = nullptr; // the system clock when none
    };

    CatalogCorrespondenceDialog(Options options, QWidget *anchor);
    ~CatalogCorrespondenceDialog() override;

    // Opens the dialog: true once a link was saved, none when it was closed.
    static QCoro::Task<std::optional<bool>> run(CatalogCorrespondenceDialog *dialog);

    void chooseSource(const QString &key);
    void setFilter(CorrespondenceFilter filter);
    void chooseRow(const QString &key);
    // A fresh load of the typed search, or the next page of the stored query.
    void loadProducts(bool append);
    void saveLink();

    bool isLoading() const noexcept { return m_loading; }
    bool isSaving() const noexcept { return m_saving; }
    bool canManage() const noexcept { return m_canManage; }
    bool linked() const noexcept { return m_linked; }
    const std::optional<QString> &message() const noexcept { return m_message; }
    const std::vector<ShopMappingSource> &sources() const noexcept { return m_sources.sources; }
    const std::vector<ShopProductLink> &rows() const noexcept { return m_rows; }
    const std::optional<QString> &chosenRow() const noexcept { return m_chosenRow; }
    const QString &query() const noexcept { return m_query; }

    LedgraFieldRow *searchField() const { return m_search; }
    LedgraActionButton *saveButton() const { return m_save; }

    void done(int result) override;

private:
    QCoro::Task<void> readSources(ResumeToken alive);
    QCoro::Task<void> readProducts(ResumeToken ticket, bool append, ShopMappingSource source,
                                   InvoiceDraftTarget owner, std::optional<QString> afterKey);
    QCoro::Task<void> link(ResumeToken alive, ShopProductLink row, InvoiceDraftTarget owner);
    const ShopMappingSource *chosenSource() const;
    const ShopProductLink *chosenProduct() const;
    std::optional<InvoiceDraftTarget> ownerOf(const ShopMappingSource &source) const;
    void render();
    void renderRows();

    Options m_options;
    CatalogCorrespondenceSources m_sources;
    std::optional<QString> m_chosenSource;
    std::vector<ShopProductLink> m_rows;
    std::optional<QString> m_nextKey;
    bool m_hasMore = false;
    bool m_canManage = false;
    std::optional<QString> m_chosenRow;
    CorrespondenceFilter m_filter = CorrespondenceFilter::missing;
    std::optional<QString> m_message;
    QString m_query;
    bool m_loading = true;
    bool m_saving = false;
    bool m_closed = false;
    bool m_linked = false;

    CatalogDropdown *m_sourceBox;
    CorrespondenceSelector *m_selector;
    LedgraFieldRow *m_search;
    QToolButton *m_refresh;
    LedgraThinBar *m_progress;
    LedgraStatusLine *m_messageLine;
    QLabel *m_noSource;
    QLabel *m_noResult;
    QScrollArea *m_scroll;
    QWidget *m_rowsHost;
    QVBoxLayout *m_rowsLayout;
    QButtonGroup *m_rowGroup;
    LedgraActionButton *m_more;
    LedgraActionButton *m_close;
    LedgraActionButton *m_save;
    RequestSequence m_loads;
    AliveGuard m_alive;
};

} // namespace ledgra
