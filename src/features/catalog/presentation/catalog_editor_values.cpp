/*
 * Turns the texts typed in the article form into a CatalogItem and works out the form's column
 * layout. CatalogEditorValues holds the texts, the currency and the id; its constructor fills the
 * public fields, initializePrivate() the purchase price and supplier link, and item() checks
 * everything and builds the article. Typed prices go through catalogPriceAmount() for both the
 * saved article and the margin display, so the two read a text alike. Refused input is reported as
 * a FormatException, which only the margin text catches.
 */
#include "features/catalog/presentation/catalog_editor_values.h"

#include "core/domain/ledgra_errors.h"
#include "core/domain/secure_random.h"
#include "core/formatters/currency_amount_formatter.h"
#include "core/formatters/orvane_currencies.h"
#include "features/payments/presentation/financial_input_codec.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace ledgra {

namespace {

constexpr qsizetype kMaxSkuLength = 100;
constexpr int kEditorSideRoom = 96;
constexpr int kEditorMaxContentWidth = 1600;

// Covers the characters below 0x20, tab and line breaks among them, and 0x7F.
bool hasControlCharacter(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// https in any letter case, a host, no user information, no white space.
bool isSafeSupplierLink(const QString &link) {
    if (std::any_of(link.begin(), link.end(), [](QChar c) { return c.isSpace(); })) {
        return false;
    }
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return false;
    }
    // QUrl drops an empty user part ("https://@host"); the text must not hold one either.
    const qsizetype start = link.indexOf(QLatin1String("://")) + 3;
    // The host part ends at the first "/", "?" or "#", whichever comes earliest. An "@" later on,
    // as in a path "/a@b", is therefore accepted.
    qsizetype end = link.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = link.indexOf(stop, start);
        if (at >= 0) {
            end = std::min(end, at);
        }
    }
    return !link.mid(start, end - start).contains(QLatin1Char('@'));
}

} // namespace

QString newCatalogId(SecureRandomSource &random) {
    return secureRandomUuid(random);
}

const QStringList &catalogEditorCurrencyCodes() {
    return OrvaneCurrencies::supportedCodes();
}

// Tests the form only: three capital letters A to Z, XOS excepted. "eur" fails, while "ABC" passes
// whether or not the selectors offer it. \z also refuses a trailing line break.
bool isCatalogCreationCurrencyCode(const QString &code) {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Z]{3}\\z"));
    return pattern.match(code).hasMatch() && code != QLatin1String("XOS");
}

qint64 catalogPriceAmount(const QString &typed, const Currency &currency) {
    // Accepts "0", "000", "0,00" and "0.000" in any currency, whatever its number of decimals.
    // "0.0000" does not match and goes to the codec, as does an empty text.
    static const QRegularExpression zeros(QStringLiteral("\\A0+(?:[,.]0{1,3})?\\z"));
    if (zeros.match(typed.trimmed()).hasMatch()) {
        return 0;
    }
    return FinancialInputCodec::amount(typed, currency);
}

QString catalogUnitMarginText(const QString &salePrice, const QString &purchasePrice, const Currency &currency) {
    // Blank fields are sorted out first, so an unfinished form asks for input instead of reporting
    // a wrong amount. A sale price below the purchase price gives a negative margin.
    if (salePrice.trimmed().isEmpty() || purchasePrice.trimmed().isEmpty()) {
        return QStringLiteral("À renseigner");
    }
    try {
        const qint64 sale = catalogPriceAmount(salePrice, currency);
        const qint64 purchase = catalogPriceAmount(purchasePrice, currency);
        // Both lie within 0 … 2^53 − 1: the difference cannot overflow.
        return formatCurrencyMinor(sale - purchase, currency.code());
    } catch (const FormatException &) {
        return QStringLiteral("Montants à vérifier");
    }
}

// kCellWidth includes one gap, so n columns need n × 280 − 20 pixels. A width of 900 gives 920 /
// 280 = 3 columns of (900 − 40) / 3 = 286; 539 still gives one column and 540 gives two of 260.
// Negative widths count as 0.
CatalogFieldGrid CatalogFieldGrid::forWidth(int width) {
    const int available = std::max(width, 0);
    const int columns = std::clamp((available + kGapAcross) / kCellWidth, 1, kMaxColumns);
    return CatalogFieldGrid{columns, (available - kGapAcross * (columns - 1)) / columns};
}

// A window of 1200 leaves 1104; 96 or less gives 0, and from 1696 on the width stays at 1600.
int catalogEditorContentWidth(int windowWidth) {
    return std::clamp(windowWidth - kEditorSideRoom, 0, kEditorMaxContentWidth);
}

// The currency and id are read from m_record, not from the parameter, which has been moved from by
// then. This relies on m_record being declared before them in the class.
CatalogEditorValues::CatalogEditorValues(InvoiceDraftTarget target, std::optional<CatalogRecord> record,
                                         const QString &resolvedCode, SecureRandomSource &random)
    : m_target(std::move(target)), m_record(std::move(record)),
      m_currency(m_record ? m_record->item().salePrice().currency() : currencyForCode(resolvedCode)),
      m_id(m_record ? m_record->item().id() : CatalogItemId(newCatalogId(random))) {
    if (m_record) {
        const CatalogItem &item = m_record->item();
        m_name = item.name();
        m_sku = item.sku().value_or(QString());
        m_salePrice = FinancialInputCodec::amountText(item.salePrice().minorUnits(), m_currency);
    }
}

// Counts as edited even if the text is unchanged; initializePrivate() writes the field directly
// and so avoids this.
void CatalogEditorValues::setPurchasePrice(const QString &text) {
    m_purchasePrice = text;
    m_purchasePriceEdited = true;
}

void CatalogEditorValues::setSourceUrl(const QString &text) {
    m_sourceUrl = text;
    m_sourceUrlEdited = true;
}

void CatalogEditorValues::selectCurrency(const QString &code) {
    // Choosing the current code again keeps the prices typed so far. With a record even the same
    // code is refused below.
    if (!m_record && code == m_currency.code()) {
        return;
    }
    if (m_record || OrvaneCurrencies::normalize(code) != code) {
        throw FormatException(QStringLiteral("Devise d’article non modifiable."));
    }
    m_currency = currencyForCode(code);
    // The amounts were typed for the previous currency, so both are emptied; the purchase price
    // then counts as edited.
    m_salePrice.clear();
    setPurchasePrice(QString());
}

// Clears first, so a refused access or a new article leaves both fields empty. Any text typed in
// them before the call is lost.
void CatalogEditorValues::initializePrivate(bool granted) {
    m_purchasePrice.clear();
    m_sourceUrl.clear();
    if (granted && m_record) {
        const CatalogItem &item = m_record->item();
        if (item.purchasePrice()) {
            m_purchasePrice = FinancialInputCodec::amountText(item.purchasePrice()->minorUnits(), m_currency);
        }
        m_sourceUrl = item.sourceUrl().value_or(QString());
    }
    m_purchasePriceEdited = false;
    m_sourceUrlEdited = false;
}

// Stops at the first refused value, in the order SKU, link, sale price, purchase price. Without
// cost access the link and purchase price are left out of the article and their texts are not
// checked.
CatalogItem CatalogEditorValues::item(bool isActive, bool costAccess, std::optional<QString> categoryId,
                                      std::optional<QString> categoryName, CatalogItemKind kind,
                                      bool trackStock) const {
    const QString sku = m_sku.trimmed();
    // The length counts after trimming, but control characters are sought in the raw text: a SKU
    // ending in a line break is refused although trimming would remove it.
    if (sku.size() > kMaxSkuLength || hasControlCharacter(m_sku)) {
        throw FormatException(QStringLiteral("Le code produit / SKU doit contenir au plus 100 caractères de texte."));
    }
    const QString link = costAccess ? m_sourceUrl.trimmed() : QString();
    if (!link.isEmpty() && !isSafeSupplierLink(link)) {
        throw FormatException(QStringLiteral("Lien fournisseur HTTPS sans identifiants requis."));
    }
    const qint64 sale = catalogPriceAmount(m_salePrice, m_currency);
    std::optional<Money> purchase;
    if (costAccess && !m_purchasePrice.trimmed().isEmpty()) {
        purchase = Money(catalogPriceAmount(m_purchasePrice, m_currency), m_currency);
    }
    // The constructor takes the category name before the id, the reverse of this method's
    // parameters; both are optional strings, so the compiler would not notice a swap.
    return CatalogItem(m_id, m_target.workspaceId(), m_target.businessProfileId(), m_name, kind,
                       Money(sale, m_currency), std::move(purchase), trackStock, isActive, sku,
                       link.isEmpty() ? std::nullopt : std::optional<QString>(link), std::move(categoryName),
                       std::move(categoryId));
}

} // namespace ledgra
