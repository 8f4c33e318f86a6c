/*
 * Shows a button that switches on stock tracking for the shop's eligible products, with the count
 * of those products and of failures below it. The widget keeps no state of its own about a run:
 * refresh() reads the controller and writes the result into the button, the ring and the two
 * labels. It does not subscribe to the controller, so refresh() has to be called again after a
 * change for the bar to follow it.
 */
#include "features/stock/presentation/stock_products_tracking_bar.h"

#include "core/async/guarded_boundary.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "features/stock/application/stock_retail_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

QList<StockRetailProduct> StockProductsTrackingBar::eligible(const QList<StockRetailProduct> &products) {
    QList<StockRetailProduct> out;
    for (const StockRetailProduct &product : products) {
        if (!product.trackStock && product.hasCode() && product.isActive == true) {
            out.append(product);
        }
    }
    return out;
}

// The controller is held by reference and has to outlive the bar. onFailure may be empty; the
// press handler tests it before the call.
StockProductsTrackingBar::StockProductsTrackingBar(StockRetailController &controller,
                                                   std::function<void(QString)> onFailure, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_onFailure(std::move(onFailure)) {
    setObjectName(u"stock-products-tracking-bar"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    m_button = new LedgraActionButton(ledgraIcon(u"checklist"_s), u"Suivre tous les articles"_s,
                                      LedgraActionStyle::filled, this);
    m_button->setObjectName(u"stock-track-all"_s);
    line->addWidget(m_button);
    // The button's icon cannot turn; the ring beside it shows the run.
    m_ring = new LedgraBusySpinner(this, 18);
    m_ring->setObjectName(u"stock-track-all-progress"_s);
    line->addWidget(m_ring);
    line->addStretch(1);
    column->addLayout(line);
    QFont small = font();
    small.setPixelSize(12);
    m_eligible = new QLabel(this);
    m_eligible->setObjectName(u"stock-track-all-eligible"_s);
    m_eligible->setFont(small);
    m_eligible->setWordWrap(true);
    m_eligible->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_eligible);
    m_failed = ledgraPlainLabel({}, this, {.objectName = u"stock-track-all-failed"_s, .font = small,
                                           .role = LedgraRole::error});
    column->addWidget(m_failed);
    // Comes last because refresh() writes to the button, the ring and both labels, which must all
    // exist by then.
    refresh();
}

void StockProductsTrackingBar::refresh() {
    const StockProductTrackingActions &tracking = m_controller.tracking();
    // Without a loaded context the list is empty, so the count is 0 and the button gets no action.
    const QList<StockRetailProduct> products =
        m_controller.context() ? m_controller.context()->products : QList<StockRetailProduct>();
    const qsizetype eligibleCount = eligible(products).size();
    const bool all = tracking.all();
    // While a run over all products goes on, the label carries its progress: 3 processed out of 12
    // reads "Suivi : 3 / 12".
    m_button->setLabel(all ? u"Suivi : "_s + QString::number(tracking.processed()) + u" / "_s +
                                 QString::number(tracking.total())
                           : u"Suivre tous les articles"_s);
    m_button->content()->setIcon(all ? QIcon() : ledgraIcon(u"checklist"_s));
    m_ring->setVisible(all);
    const bool enabled = m_controller.canManage() && !m_controller.writing() && eligibleCount > 0;
    if (enabled) {
        m_button->setOnPressed([this] {
            // The failure handler captures this, so the task is started with the bar's alive
            // token.
            spawnGuarded(m_alive.token(), m_controller.trackAllProducts(), [this](const QString &message) {
                if (m_onFailure) {
                    m_onFailure(message);
                }
            });
        });
    } else {
        // Clearing the handler matters, since one set by an earlier refresh() would otherwise stay
        // on the button.
        m_button->setOnPressed({});
    }
    m_eligible->setText(QString::number(eligibleCount) +
                        u" article(s) éligible(s) dans toute cette boutique, même hors recherche. Le suivi ne crée "
                        u"aucune quantité."_s);
    const qsizetype failed = tracking.errors().size();
    // Failures stay hidden during a run and appear once it is over, if there are any.
    m_failed->setVisible(!all && failed > 0);
    m_failed->setText(QString::number(failed) + u" article(s) non confirmé(s). Consultez les erreurs des lignes."_s);
}

} // namespace ledgra
