/*
 * Asks for confirmation before a shop is switched on or off and reports the answer as a boolean.
 * confirmShopOperation() builds the dialog, waits for its result and changes nothing itself, so
 * the switch is left to the caller.
 */
#include "features/shop_operations/presentation/shop_operation_confirmation.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/catalog_glass_surface.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Holds no state of its own: the outcome is the dialog's result code, set by accept() or reject().
class ShopOperationConfirmation final : public LedgraDialog {
public:
    // The title names the change, not the present state: an active shop gives "Désactiver", an
    // inactive one "Réactiver". The shop is read only during construction; the button handlers
    // capture just the dialog.
    ShopOperationConfirmation(const ShopOperation &shop, QWidget *anchor)
        : LedgraDialog((shop.active ? QStringLiteral("Désactiver") : QStringLiteral("Réactiver")) +
                           QLatin1Char(' ') + shop.name + QStringLiteral(" ?"),
                       anchor, 440) {
        setObjectName(QStringLiteral("shop-operation-confirmation"));
        CatalogGlassSurface::frame(this);
        // A press outside may close it, as leaving without an answer changes nothing.
        setClosesOnOutsidePress(true);
        QLabel *text = ledgraPlainLabel(
            QStringLiteral("Le statut est partagé avec Nuvrel. Les offres sont exclues des nouvelles opérations "
                           "quand la boutique est inactive. Factures, stock et historique sont conservés. Le site "
                           "de vente reste inchangé."),
            this, {.objectName = QStringLiteral("shop-operation-confirmation-text")});
        text->setWordWrap(true);
        body()->addWidget(text);
        auto *cancel = new LedgraActionButton(QIcon(), QStringLiteral("Annuler"), LedgraActionStyle::text, this);
        cancel->setObjectName(QStringLiteral("shop-operation-confirmation-cancel"));
        cancel->setOnPressed([this] { reject(); });
        auto *save = new LedgraActionButton(ledgraIcon(QStringLiteral("check")), QStringLiteral("Enregistrer"),
                                            LedgraActionStyle::filled, this);
        save->setObjectName(QStringLiteral("shop-operation-confirmation-save"));
        save->setOnPressed([this] { accept(); });
        actions()->addWidget(cancel);
        actions()->addWidget(save);
    }
};

} // namespace

// The shop is taken by value so that it stays valid for as long as the coroutine is suspended.
QCoro::Task<bool> confirmShopOperation(QWidget *context, ShopOperation shop) {
    auto *dialog = new ShopOperationConfirmation(shop, context);
    const std::optional<int> result = co_await LedgraDialog::ask(dialog);
    // An empty result, when the dialog ended without a code, compares unequal to Accepted and so
    // counts as a refusal.
    co_return result == QDialog::Accepted;
}

} // namespace ledgra
