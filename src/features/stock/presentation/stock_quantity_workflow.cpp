/*
 * Builds a card with two outlined buttons, one for a count and one for a receipt, whose long
 * tooltips explain when to use each. The constructor does all the work: it hands the two callbacks
 * to the buttons and keeps only the button pointers for the accessors.
 */
#include "features/stock/presentation/stock_quantity_workflow.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_flow_layout.h"

#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

StockQuantityWorkflow::StockQuantityWorkflow(std::function<void()> count, std::function<void()> receipt,
                                             QWidget *parent)
    : QWidget(parent) {
    setObjectName(u"stock-quantity-workflow"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *card = new LedgraCard({}, this);
    column->addWidget(card);
    auto *buttons = new QWidget(card);
    // The flow layout lets the second button wrap below the first when the card is narrow.
    auto *row = new LedgraFlowLayout(buttons, 12);
    m_count = new LedgraActionButton(ledgraIcon(u"fact_check"_s), u"Base / recomptage"_s, LedgraActionStyle::outlined,
                                     buttons);
    m_count->setObjectName(u"stock-workflow-count"_s);
    // The adjacent literals join into one string at compile time, and the u prefix and the _s
    // suffix apply to the whole of it.
    m_count->setTooltipText(
        u"Ouvrir les produits, activer leur suivi si nécessaire, puis cliquer sur la quantité ou son crayon. "
        "Première base : total réellement compté. Recomptage : correction d’un écart. Nouvelle base : référence "
        "datée conservant l’historique. La date et l’heure actuelles sont préremplies et modifiables."_s);
    // The callback is moved on unchecked: an empty one is passed as it is and leaves the button
    // without an action.
    m_count->setOnPressed(std::move(count));
    m_receipt = new LedgraActionButton(ledgraIcon(u"add_box"_s), u"Ajouter du stock"_s, LedgraActionStyle::outlined,
                                       buttons);
    m_receipt->setObjectName(u"stock-workflow-receipt"_s);
    m_receipt->setTooltipText(
        u"Ajouter une livraison à un produit actif suivi. Saisir la quantité reçue, pas le total en stock. La date "
        "et l’heure actuelles sont préremplies et modifiables ; la date d’enregistrement est conservée "
        "automatiquement."_s);
    m_receipt->setOnPressed(std::move(receipt));
    row->addWidget(m_count);
    row->addWidget(m_receipt);
    card->body()->addWidget(buttons);
}

} // namespace ledgra
