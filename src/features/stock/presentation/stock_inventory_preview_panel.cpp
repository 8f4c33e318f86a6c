/*
 * Turns a previewed entry into French text lines and shows each one as a label in a card. The
 * static lines() alone decides which lines exist and in what order; the constructor only styles
 * them, recognising the special ones by comparing their text with the constants below. Those
 * constants therefore serve both as wording and as keys.
 */
#include "features/stock/presentation/stock_inventory_preview_panel.h"

#include "core/formatters/stock_quantity_formatter.h"
#include "core/widgets/ledgra_labels.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRebase = u"Nouvelle période de référence. Les anciennes ventes, écarts et inventaires restent dans le journal."_s;
const QString kApproval =
    u"Une approbation financière indépendante existante est requise. Aucun droit ni accord ne sera créé ici."_s;
const QString kCost = u"Le propriétaire doit renseigner le coût d’achat dans Produits avant cette entrée. Aucune "
                      u"valeur privée n’est affichée ici."_s;

} // namespace

// The four figures come first, then up to three notices. A rebase that needs approval and has its
// cost configured gives six lines: the figures, kRebase, kApproval.
QStringList StockInventoryPreviewPanel::lines(const StockInventoryEntryPreview &preview, StockInventoryEntryMode mode) {
    QStringList lines{
        u"Registre à la date effective : "_s + (preview.quantityKnown
                                                     ? formatStockQuantity(preview.expectedAtEffectiveMilliunits)
                                                     : u"base non renseignée"_s),
        u"Mouvement de rapprochement : "_s + formatStockQuantity(preview.adjustmentMilliunits, true),
        u"Stock actuel après opération : "_s + formatStockQuantity(preview.projectedCurrentMilliunits),
        u"Réservé actuellement : "_s + formatStockQuantity(preview.currentReservedMilliunits),
    };
    if (mode == StockInventoryEntryMode::rebase) {
        lines.append(kRebase);
    }
    if (preview.financialApprovalRequired) {
        lines.append(kApproval);
    }
    if (!preview.costConfigured) {
        lines.append(kCost);
    }
    return lines;
}

StockInventoryPreviewPanel::StockInventoryPreviewPanel(const StockInventoryEntryPreview &preview,
                                                       StockInventoryEntryMode mode, QWidget *parent)
    : LedgraCard(u"Conséquences à confirmer"_s, parent) {
    setObjectName(u"stock-inventory-preview"_s);
    body()->setSpacing(6);
    int index = 0;
    for (const QString &line : lines(preview, mode)) {
        LedgraLabelOptions options{.objectName = u"stock-inventory-preview-line-%1"_s.arg(index++)};
        if (line == kApproval) {
            options.role = LedgraRole::error;
        } else if (line == kRebase) {
            options.foreground = QPalette::PlaceholderText;
        }
        QLabel *label = ledgraPlainLabel(line, this, options);
        // Both pointers stay null when their notice is absent, so users of approvalWarning() and
        // costWarning() must test them.
        if (line == kApproval) {
            m_approval = label;
        } else if (line == kCost) {
            m_cost = label;
        }
        body()->addWidget(label);
    }
}

} // namespace ledgra
