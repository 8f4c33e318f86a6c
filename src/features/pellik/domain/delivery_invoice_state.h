#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace ledgra {

// A signed whole amount of the delivery product, of any size, kept as the
// validated decimal text it travels as: only its sign and zero are ever asked.
class DeliveryMinor {
public:
    // FormatException "Montant Pellik entier invalide." unless the text is a
    // signed run of ASCII digits.
    static DeliveryMinor parse(const QString &text);

    const QString &text() const noexcept { return m_text; }
    bool isNegative() const noexcept { return m_text.startsWith(u'-') && !isZero(); }
    bool isZero() const noexcept;
    bool isPositive() const noexcept { return !isNegative() && !isZero(); }
    // The digits without sign and without leading zeros ("0" for zero).
    QString magnitude() const;

    friend bool operator==(const DeliveryMinor &a, const DeliveryMinor &b) {
        return a.isNegative() == b.isNegative() && a.magnitude() == b.magnitude();
    }

private:
    explicit DeliveryMinor(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

// A JSON text of the delivery product as an amount; refuses anything else
// (a JSON number included) with "Montant Pellik entier invalide.".
DeliveryMinor deliveryStateMinor(const Json &value);
// A JSON object as is, else FormatException "État de livraison invalide.".
const Json &deliveryStateMap(const Json &value);

// The nine amounts of one delivery, in this order.
const QList<QString> &deliveryAmountKeys();

class DeliveryInvoiceRow {
public:
    static DeliveryInvoiceRow fromJson(const Json &map, const QString &currency, const QString &invoiceId);

    const QString &id() const noexcept { return m_id; }
    const QString &status() const noexcept { return m_status; }
    const std::optional<QString> &courierLabel() const noexcept { return m_courierLabel; }
    bool onHold() const noexcept { return m_onHold; }
    bool confirmationPending() const noexcept { return m_confirmationPending; }
    const QMap<QString, DeliveryMinor> &amounts() const noexcept { return m_amounts; }
    // One of deliveryAmountKeys().
    DeliveryMinor amount(const QString &key) const { return m_amounts.value(key, DeliveryMinor::parse(QStringLiteral("0"))); }
    const DeliveryMinor &receivedUnallocated() const noexcept { return m_receivedUnallocated; }
    // In thousandths of a unit of goods.
    const DeliveryMinor &returnDue() const noexcept { return m_returnDue; }
    const std::optional<Instant> &lastEventAt() const noexcept { return m_lastEventAt; }

    friend bool operator==(const DeliveryInvoiceRow &, const DeliveryInvoiceRow &) = default;

private:
    DeliveryInvoiceRow(DeliveryMinor received, DeliveryMinor returnDue)
        : m_receivedUnallocated(std::move(received)), m_returnDue(std::move(returnDue)) {}

    QString m_id;
    QString m_status;
    std::optional<QString> m_courierLabel;
    bool m_onHold = false;
    bool m_confirmationPending = false;
    QMap<QString, DeliveryMinor> m_amounts;
    DeliveryMinor m_receivedUnallocated;
    DeliveryMinor m_returnDue;
    std::optional<Instant> m_lastEventAt;
};

// The delivery product's view of one invoice. Nothing of it touches the
// invoice's money, which belongs to the payments.
class DeliveryInvoiceState {
public:
    static constexpr const char *kBasis = "operational_custody_not_accounting_revenue";

    // The reply of the state read for the ids asked for; FormatException with
    // the French reason otherwise.
    static DeliveryInvoiceState fromJson(const Json &reply, const QString &invoiceId, const QString &workspaceId);

    const QString &workspaceId() const noexcept { return m_workspaceId; }
    const QString &storeId() const noexcept { return m_storeId; }
    const QString &invoiceId() const noexcept { return m_invoiceId; }
    const QString &currency() const noexcept { return m_currency; }
    const QString &documentStatus() const noexcept { return m_documentStatus; }
    const QString &paymentStatus() const noexcept { return m_paymentStatus; }
    const DeliveryMinor &invoiceTotal() const noexcept { return m_invoiceTotal; }
    const DeliveryMinor &invoiceRemaining() const noexcept { return m_invoiceRemaining; }
    const QList<DeliveryInvoiceRow> &deliveries() const noexcept { return m_deliveries; }

    friend bool operator==(const DeliveryInvoiceState &, const DeliveryInvoiceState &) = default;

private:
    DeliveryInvoiceState(DeliveryMinor total, DeliveryMinor remaining)
        : m_invoiceTotal(std::move(total)), m_invoiceRemaining(std::move(remaining)) {}

    QString m_workspaceId;
    QString m_storeId;
    QString m_invoiceId;
    QString m_currency;
    QString m_documentStatus;
    QString m_paymentStatus;
    DeliveryMinor m_invoiceTotal;
    DeliveryMinor m_invoiceRemaining;
    QList<DeliveryInvoiceRow> m_deliveries;
};

// One physical pickup of an invoice's goods.
struct DeliveryPhysicalAuthor {
    QString displayName;
    Instant pickedUpAt;
    std::optional<QString> authorCodeCurrent;

    friend bool operator==(const DeliveryPhysicalAuthor &, const DeliveryPhysicalAuthor &) = default;
};

// The reply of the authors read for the ids asked for: the pickups of every
// delivery, in the order received; FormatException with the French reason.
QList<DeliveryPhysicalAuthor> deliveryAuthorsFromJson(const Json &reply, const QString &workspaceId,
                                                      const QString &invoiceId);

} // namespace ledgra
