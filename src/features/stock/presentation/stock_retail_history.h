#pragma once

#include "features/stock/domain/stock_location.h"
#include "features/stock/domain/stock_retail_values.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace ledgra {

class LedgraActionButton;
class LedgraPinnedDataTable;

// The stock journal of a shop, dated in the shop's zone, with "Charger la
// suite" while the journal has more pages.
class StockRetailHistoryTable final : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        StockRetailHistory history;
        QString timezone;
        QList<StockLocation> locations;
        bool loadingMore = false;
        std::function<void()> onLoadMore;
    };

    explicit StockRetailHistoryTable(Inputs inputs, QWidget *parent = nullptr);

    // The name of the movement's location, or "Emplacement archivé".
    static QString locationName(const QList<StockLocation> &locations, const QString &locationId);

    LedgraPinnedDataTable *table() const;
    // None without a next page.
    LedgraActionButton *loadMoreButton() const { return m_loadMore; }

private:
    LedgraActionButton *m_loadMore = nullptr;
};

} // namespace ledgra
