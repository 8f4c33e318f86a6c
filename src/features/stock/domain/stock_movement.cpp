/*
 * Validates a signed stock movement as it is built and maps movement kinds to their texts and back
 * through one table. The constructor refuses a zero quantity before it looks at the valuation and
 * the sign, and both of those helpers lean on that order because neither rejects zero itself. The
 * first failing check decides which error the caller sees.
 */
#include "features/stock/domain/stock_movement.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

#include <array>

namespace ledgra {

namespace {

struct KindText {
    StockMovementKind kind;
    const char *text;
};

// Serves both lookups, so a text is spelled once. A kind without an entry here would turn into an
// empty text and could not be read back.
constexpr std::array<KindText, 7> kKindTexts{{
    {StockMovementKind::receipt, "receipt"},
    {StockMovementKind::saleIssue, "sale_issue"},
    {StockMovementKind::customerReturn, "customer_return"},
    {StockMovementKind::supplierReturn, "supplier_return"},
    {StockMovementKind::adjustment, "adjustment"},
    {StockMovementKind::transferOut, "transfer_out"},
    {StockMovementKind::transferIn, "transfer_in"},
}};

// The \A and \z anchors cover the whole string; unlike $, \z also refuses a trailing line break.
// "EUR" passes, "eur" and "EUR " don't.
bool isValidCurrency(const QString &code) {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Z]{3}\\z"));
    return code == code.trimmed().toUpper() && pattern.match(code).hasMatch();
}

// A valuation is either wholly absent or has at least unit cost, currency and version. A cost of 0
// is accepted.
bool isValidValuation(const StockMovementValuation &valuation, qint64 quantityDelta) {
    if (valuation.isEmpty()) {
        return true;
    }
    if (!valuation.unitCostMinor || *valuation.unitCostMinor < 0) {
        return false;
    }
    if (!valuation.currencyCode || !isValidCurrency(*valuation.currencyCode)) {
        return false;
    }
    if (!valuation.valuationVersion || *valuation.valuationVersion < 1) {
        return false;
    }
    // Scope and value change come as a pair: both set or both absent.
    if (valuation.valuationScopeId.has_value() != valuation.valueDeltaMinor.has_value()) {
        return false;
    }
    if (valuation.valueDeltaMinor) {
        const qint64 delta = *valuation.valueDeltaMinor;
        // The value must move the same way as the quantity, or not at all: with a quantity of
        // -2000, a delta of -500 or 0 passes and 500 fails.
        return delta == 0 || (delta > 0) == (quantityDelta > 0);
    }
    return true;
}

// Inbound kinds need a positive quantity and outbound kinds a negative one; an adjustment may go
// either way. Zero would pass here, but the constructor has already refused it.
bool signMatchesKind(StockMovementKind kind, qint64 quantityDelta) {
    switch (kind) {
    case StockMovementKind::receipt:
    case StockMovementKind::customerReturn:
    case StockMovementKind::transferIn:
        return quantityDelta >= 0;
    case StockMovementKind::saleIssue:
    case StockMovementKind::supplierReturn:
    case StockMovementKind::transferOut:
        return quantityDelta <= 0;
    case StockMovementKind::adjustment:
        return true;
    }
    // A kind the switch doesn't list is refused, whatever its sign.
    return false;
}

} // namespace

QString stockMovementKindText(StockMovementKind kind) {
    for (const KindText &entry : kKindTexts) {
        if (entry.kind == kind) {
            return QString::fromLatin1(entry.text);
        }
    }
    return {};
}

std::optional<StockMovementKind> stockMovementKindFromText(const QString &text) {
    for (const KindText &entry : kKindTexts) {
        if (text == QLatin1String(entry.text)) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

StockMovement::StockMovement(StockMovementId id, WorkspaceId workspaceId, StockLocationId locationId,
                             CatalogItemId catalogItemId, StockMovementKind kind, qint64 quantityDeltaMilliunits,
                             QString sourceType, QString sourceId, QString idempotencyKey, Instant occurredAt,
                             StockMovementValuation valuation)
    : m_id(std::move(id)), m_workspaceId(std::move(workspaceId)), m_locationId(std::move(locationId)),
      m_catalogItemId(std::move(catalogItemId)), m_kind(kind), m_quantityDeltaMilliunits(quantityDeltaMilliunits),
      m_sourceType(std::move(sourceType)), m_sourceId(std::move(sourceId)),
      m_idempotencyKey(std::move(idempotencyKey)), m_occurredAt(occurredAt), m_valuation(std::move(valuation)) {
    if (m_quantityDeltaMilliunits == 0) {
        throw ArgumentException(QStringLiteral("Quantité de mouvement invalide"),
                                QStringLiteral("quantityDeltaMilliunits"), QStringLiteral("0"));
    }
    if (m_sourceType.trimmed().isEmpty() || m_sourceId.trimmed().isEmpty() || m_idempotencyKey.trimmed().isEmpty()) {
        throw ArgumentException(QStringLiteral("Source et idempotence stock obligatoires"));
    }
    if (!isValidValuation(m_valuation, m_quantityDeltaMilliunits)) {
        throw ArgumentException(QStringLiteral("Valorisation du mouvement incomplète ou invalide"));
    }
    if (!signMatchesKind(m_kind, m_quantityDeltaMilliunits)) {
        throw ArgumentException(QStringLiteral("Le signe ne correspond pas au type de mouvement"));
    }
}

} // namespace ledgra
