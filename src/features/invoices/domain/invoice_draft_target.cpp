/*
 * Keeps the identity, names and currency of an invoice's destination, and moves it to another
 * currency by copying. The constructor and the copy both pass the code through the same check, so
 * a target only holds a code that normalises to itself. The shop order functions normalise first,
 * which turns an unknown order currency into a FormatException before that check can raise its
 * ArgumentException.
 */
#include "features/invoices/domain/invoice_draft_target.h"

#include "core/domain/ledgra_errors.h"
#include "core/formatters/orvane_currencies.h"

namespace ledgra {

namespace {

QString checkedCurrency(const QString &code) {
    // An unknown code normalises to an empty optional, which differs from every string, so this
    // one comparison refuses both unknown and non-normalised codes.
    if (OrvaneCurrencies::normalize(std::optional<QString>(code)) != code) {
        throw ArgumentException(QStringLiteral("Devise de destination invalide"), QStringLiteral("currencyCode"),
                                code);
    }
    return code;
}

} // namespace

InvoiceDraftTarget::InvoiceDraftTarget(WorkspaceId workspaceId, BusinessProfileId businessProfileId,
                                       StoreId storeId, QString workspaceName, QString businessProfileName,
                                       QString storeName, QString currencyCode,
                                       std::optional<QString> legalName)
    : m_workspaceId(std::move(workspaceId)),
      m_businessProfileId(std::move(businessProfileId)),
      m_storeId(std::move(storeId)),
      m_workspaceName(std::move(workspaceName)),
      m_businessProfileName(std::move(businessProfileName)),
      m_storeName(std::move(storeName)),
      m_currencyCode(checkedCurrency(currencyCode)),
      m_legalName(std::move(legalName)) {
    // Sellers fall back to other names only when the legal name is absent, so
    // a blank one must not pass for a name.
    if (m_legalName && m_legalName->trimmed().isEmpty()) {
        m_legalName.reset();
    }
}

// Ids "w1", "b2" and "s3" give "w1/b2/s3".
QString InvoiceDraftTarget::key() const {
    return m_workspaceId.value() + QLatin1Char('/') + m_businessProfileId.value() + QLatin1Char('/') +
           m_storeId.value();
}

QString InvoiceDraftTarget::contextLabel() const {
    // Compared trimmed and case-blind, shown as named.
    if (m_storeName.trimmed().toLower() == m_businessProfileName.trimmed().toLower()) {
        // A brand " Alpha " and a shop "alpha" count as the same, and the result is " Alpha " with
        // its spaces.
        return m_businessProfileName;
    }
    return m_businessProfileName + QStringLiteral(" · ") + m_storeName;
}

InvoiceDraftTarget InvoiceDraftTarget::withCurrencyCode(const QString &normalisedCode) const {
    InvoiceDraftTarget copy = *this;
    // The check runs on behalf of the copy, so a refused code leaves this target as it was.
    copy.m_currencyCode = checkedCurrency(normalisedCode);
    return copy;
}

InvoiceDraftTarget shopInvoiceTargetCurrency(const InvoiceDraftTarget &target, const QString &orderCurrency) {
    const auto code = OrvaneCurrencies::normalize(std::optional<QString>(orderCurrency));
    if (!code) {
        throw FormatException(QStringLiteral("Devise de la commande inconnue."));
    }
    return target.withCurrencyCode(*code);
}

InvoiceDraftTarget shopInvoiceTargetCurrency(const InvoiceDraftTarget &target, const Json &orderCurrency) {
    // The raw JSON value goes straight to the normaliser; whatever it does not recognise ends in
    // the same error as unknown text.
    const auto code = OrvaneCurrencies::normalize(orderCurrency);
    if (!code) {
        throw FormatException(QStringLiteral("Devise de la commande inconnue."));
    }
    return target.withCurrencyCode(*code);
}

} // namespace ledgra
