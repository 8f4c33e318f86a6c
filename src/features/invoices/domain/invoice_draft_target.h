#pragma once

#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"

#include <QString>

#include <optional>

namespace ledgra {

// Where an invoice is issued: one shop of one brand of one workspace. Targets
// have no equality of their own: two targets are the same when their keys are.
class InvoiceDraftTarget {
public:
    InvoiceDraftTarget(WorkspaceId workspaceId, BusinessProfileId businessProfileId, StoreId storeId,
                       QString workspaceName, QString businessProfileName, QString storeName,
                       QString currencyCode, std::optional<QString> legalName);

    const WorkspaceId &workspaceId() const noexcept { return m_workspaceId; }
    const BusinessProfileId &businessProfileId() const noexcept { return m_businessProfileId; }
    const StoreId &storeId() const noexcept { return m_storeId; }
    const QString &workspaceName() const noexcept { return m_workspaceName; }
    const QString &businessProfileName() const noexcept { return m_businessProfileName; }
    const QString &storeName() const noexcept { return m_storeName; }
    const QString &currencyCode() const noexcept { return m_currencyCode; }
    const std::optional<QString> &legalName() const noexcept { return m_legalName; }

    // "workspace/brand/store" ids only, so renaming never changes it.
    QString key() const;
    // Brand and shop names joined by " · ", the shop left out when it only
    // repeats the brand (up to case and surrounding spaces).
    QString contextLabel() const;

    // Every field kept except the currency, which must already be normalised.
    InvoiceDraftTarget withCurrencyCode(const QString &normalisedCode) const;

private:
    WorkspaceId m_workspaceId;
    BusinessProfileId m_businessProfileId;
    StoreId m_storeId;
    QString m_workspaceName;
    QString m_businessProfileName;
    QString m_storeName;
    QString m_currencyCode;
    std::optional<QString> m_legalName;
};

// The target of a shop order, in the order's currency; FormatException
// "Devise de la commande inconnue." when that currency is not one we know.
InvoiceDraftTarget shopInvoiceTargetCurrency(const InvoiceDraftTarget &target, const QString &orderCurrency);
InvoiceDraftTarget shopInvoiceTargetCurrency(const InvoiceDraftTarget &target, const Json &orderCurrency);

} // namespace ledgra
