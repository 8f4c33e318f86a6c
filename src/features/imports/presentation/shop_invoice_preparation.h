#pragma once

#include "core/json/canonical_json.h"
#include "features/invoices/application/import_page_composition.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

namespace ledgra {

// A shop order that cannot become a draft as it stands; `resolvable` when the
// user can mend it by completing the product correspondences.
class ShopPreparationFailure final : public std::runtime_error {
public:
    ShopPreparationFailure(QString message, bool resolvable)
        : std::runtime_error(message.toStdString()), m_message(std::move(message)), m_resolvable(resolvable) {}
    const QString &message() const noexcept { return m_message; }
    bool resolvable() const noexcept { return m_resolvable; }

private:
    QString m_message;
    bool m_resolvable;
};

// Asks for a complete delivery address from the order's customer map; the
// customer map with the address the user gave, or none when cancelled.
using ShopAddressRequest = std::function<QCoro::Task<std::optional<Json>>(QWidget *context, Json customer)>;

struct ShopInvoicePreparation {
    const ImportPageComposition *imports = nullptr; // shop sources required
    QWidget *context = nullptr;
    // Whether the asking dialog is still open and its request the latest.
    std::function<bool()> isCurrent;
    std::function<void(const QString &revision)> onRevision;
    std::function<void(const Json &snapshot)> onSnapshot;
    bool preferSaved = false;
    bool restore = false;
    QString sourceReference;
    std::optional<InvoiceDraftTarget> target; // required
    ShopAddressRequest askAddress;
};

// The unissued draft of one shop order for one target: the saved preparation
// when asked and present, else the order's snapshot; a missing address asked
// for; the catalogue its product contract names; the saved edits applied on
// top. None when the dialog went away or the address was not given. Fails
// with ShopPreparationFailure for what the user can act on; other failures
// pass unchanged.
QCoro::Task<std::optional<InvoiceDraft>> prepareShopInvoiceDraft(ShopInvoicePreparation preparation);

// "YouCan", "Shopify", "Vantro", else "Shop": how a summary names a provider.
QString shopSummaryProviderLabel(const QString &provider);

} // namespace ledgra
