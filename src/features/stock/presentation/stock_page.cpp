/*
 * Picks one of two child pages by whether the composition has a retail repository, and keeps it in
 * step with the workspace revision. Construction and each new revision queue controller work
 * through afterFrame; with a retail repository that work returns early, because the retail page is
 * given the revision directly. Errors from the controller show as messages over this page.
 */
#include "features/stock/presentation/stock_page.h"

#include "core/async/guarded_boundary.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/stock/presentation/stock_next_frame.h"
#include "features/stock/presentation/stock_read_only_page.h"

#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

StockPage::StockPage(qint64 revision, StockPageComposition composition, StockRetailPagePorts ports, QWidget *parent)
    : QWidget(parent), m_composition(std::move(composition)), m_revision(revision),
      m_controller(m_composition.createController()) {
    setObjectName(u"stockPage"_s);
    m_nextFrame = new StockNextFrame(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_composition.hasRetailRepository()) {
        m_retail = new StockRetailPage(m_composition.sharedCatalog(), m_composition.retailRepository(), revision,
                                       std::move(ports), this);
        m_retail->setProperty("key", StockRetailPage::keyFor(m_composition.catalog()));
        column->addWidget(m_retail);
    } else {
        m_readOnly = new StockReadOnlyPage(*m_controller, this);
        column->addWidget(m_readOnly);
    }
    afterFrame(true);
}

StockPage::~StockPage() {
    // Comes before any deletion, so a callback still queued or an error arriving late finds a dead
    // token and does not touch a half-destroyed page.
    m_alive.invalidate();
    // The pages go first: they watch the controller.
    delete m_retail.data();
    // One of the two pointers is null, and deleting null does nothing. A deleted child also leaves
    // its parent's list, so QWidget does not delete it again.
    delete m_readOnly.data();
    m_controller->dispose();
}

void StockPage::setRevision(qint64 revision) {
    if (revision == m_revision) {
        return;
    }
    m_revision = revision;
    if (m_retail) {
        m_retail->setInputs(m_composition.sharedCatalog(), m_composition.retailRepository(), revision);
    }
    afterFrame(false);
}

void StockPage::afterFrame(bool initialise) {
    const ResumeToken alive = m_alive.token();
    m_nextFrame->request([this, alive, initialise] {
        if (!alive.isLive() || m_composition.hasRetailRepository()) {
            return;
        }
        QCoro::Task<void> task = initialise ? m_controller->initialize() : m_controller->reload();
        spawnGuarded(alive, std::move(task), ErrorSink([this, alive](const QString &message) {
                         if (alive.isLive()) {
                             ledgraShowMessage(this, message);
                         }
                     }));
    });
}

} // namespace ledgra
