#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/money.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/domain/catalog_item.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ledgra {

class SecureRandomSource;

// A random version-4 UUID in lower case, for a new article or category. Made
// once per editor, so that a retried save sends the same id.
QString newCatalogId(SecureRandomSource &random);

// The codes offered for a new article, in the order the selectors list them.
const QStringList &catalogEditorCurrencyCodes();
// Whether a code may stand as the currency of a new article.
bool isCatalogCreationCurrencyCode(const QString &code);

// A typed price: zeros only (with at most three zero decimals) is 0, anything
// else follows FinancialInputCodec::amount in the currency.
qint64 catalogPriceAmount(const QString &typed, const Currency &currency);

// The unit margin as shown under the purchase price.
QString catalogUnitMarginText(const QString &salePrice, const QString &purchasePrice, const Currency &currency);

// Where the editor's cells go for an available width.
struct CatalogFieldGrid {
    static constexpr int kCellWidth = 280;
    static constexpr int kGapAcross = 20;
    static constexpr int kGapDown = 12;
    static constexpr int kMaxColumns = 5;

    int columns;
    int cellWidth;

    static CatalogFieldGrid forWidth(int width);
    friend bool operator==(const CatalogFieldGrid &, const CatalogFieldGrid &) = default;
};

// The editor form's content width in a window of that width.
int catalogEditorContentWidth(int windowWidth);

// The texts of the article form and what they become. The purchase price and
// the supplier link stay empty until the access check fills them.
class CatalogEditorValues {
public:
    // `resolvedCode` is used only without a record.
    CatalogEditorValues(InvoiceDraftTarget target, std::optional<CatalogRecord> record, const QString &resolvedCode,
                        SecureRandomSource &random);

    const InvoiceDraftTarget &target() const noexcept { return m_target; }
    const std::optional<CatalogRecord> &record() const noexcept { return m_record; }
    const Currency &currency() const noexcept { return m_currency; }
    const CatalogItemId &id() const noexcept { return m_id; }

    const QString &name() const noexcept { return m_name; }
    const QString &sku() const noexcept { return m_sku; }
    const QString &salePrice() const noexcept { return m_salePrice; }
    const QString &purchasePrice() const noexcept { return m_purchasePrice; }
    const QString &sourceUrl() const noexcept { return m_sourceUrl; }
    bool purchasePriceEdited() const noexcept { return m_purchasePriceEdited; }
    bool sourceUrlEdited() const noexcept { return m_sourceUrlEdited; }

    void setName(const QString &text) { m_name = text; }
    void setSku(const QString &text) { m_sku = text; }
    void setSalePrice(const QString &text) { m_salePrice = text; }
    void setPurchasePrice(const QString &text);
    void setSourceUrl(const QString &text);

    // A new article only, to one of the offered codes: a real change empties
    // both prices. FormatException "Devise d’article non modifiable." otherwise.
    void selectCurrency(const QString &code);
    // Fills the private fields from the record when granted, empties them when
    // not; nothing counts as edited afterwards.
    void initializePrivate(bool granted);

    // FormatException for a refused SKU, link or amount; ArgumentException
    // from the article's own checks.
    CatalogItem item(bool isActive, bool costAccess, std::optional<QString> categoryId,
                     std::optional<QString> categoryName, CatalogItemKind kind, bool trackStock) const;

private:
    InvoiceDraftTarget m_target;
    std::optional<CatalogRecord> m_record;
    Currency m_currency;
    CatalogItemId m_id;
    QString m_name;
    QString m_sku;
    QString m_salePrice;
    QString m_purchasePrice;
    QString m_sourceUrl;
    bool m_purchasePriceEdited = false;
    bool m_sourceUrlEdited = false;
};

} // namespace ledgra
