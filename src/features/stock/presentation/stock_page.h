#pragma once

#include "core/async/alive_guard.h"
#include "features/stock/application/stock_page_composition.h"
#include "features/stock/presentation/stock_read_only_page.h"
#include "features/stock/presentation/stock_retail_page.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ledgra {

class StockNextFrame;

// The stock destination: the retail page when the composition carries a
// retail repository, else the read-only page over the page's own controller,
// initialised after the first frame and reloaded after each new workspace
// revision. The shell keys it by workspace.
class StockPage final : public QWidget {
    Q_OBJECT
public:
    StockPage(qint64 revision, StockPageComposition composition, StockRetailPagePorts ports = {},
              QWidget *parent = nullptr);
    ~StockPage() override;

    void setRevision(qint64 revision);

    StockPageController &controller() const { return *m_controller; }
    // One of the two, as shown.
    StockRetailPage *retailPage() const { return m_retail; }
    StockReadOnlyPage *readOnlyPage() const { return m_readOnly; }

private:
    void afterFrame(bool initialise);

    StockPageComposition m_composition;
    qint64 m_revision;
    std::unique_ptr<StockPageController> m_controller;
    StockNextFrame *m_nextFrame;
    QPointer<StockRetailPage> m_retail;
    QPointer<StockReadOnlyPage> m_readOnly;
    AliveGuard m_alive;
};

} // namespace ledgra
