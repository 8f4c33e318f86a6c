// Catalogue pages of the invoice targets loader, read as the client reads any
// reply: the same reply decoded as a scoped and as an administrative page.
// A page refuses only with FormatException; an accepted one keeps the page
// bounds and the cursor rule, and every article it gives belongs to the target.
#include "core/domain/exact_integer.h"
#include "features/invoices/data/invoice_catalog_reply.h"

#include "fuzz_support.h"

#include <QRegularExpression>

#include <optional>

using namespace ledgra;

namespace {

// Built once and shared by reference, so decoding and checking always compare against the same
// target.
const InvoiceDraftTarget &target() {
    static const InvoiceDraftTarget value(
        WorkspaceId(QStringLiteral("1111aaaa-1111-4111-8111-111111111111")),
        BusinessProfileId(QStringLiteral("2222bbbb-2222-4222-8222-222222222222")),
        StoreId(QStringLiteral("5555eeee-5555-4555-8555-555555555555")), QStringLiteral("Espace"),
        QStringLiteral("Marque"), QStringLiteral("Boutique"), QStringLiteral("XAF"), std::nullopt);
    return value;
}

// The pattern is anchored with \A and \z because $ would also match before a final newline,
// letting an id with a trailing line break through.
bool isLowerUuid(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\z"));
    return pattern.match(text).hasMatch();
}

// The id of an entry as the cursor rule reads it.
QString idOf(const Json &entry) {
    // Throws when "id" is missing or not a string, so it is called only for entries of an accepted
    // page. Spaces around the id and upper-case letters are normalised before the cursor is
    // compared.
    return QString::fromStdString(entry.at("id").get<std::string>()).trimmed().toLower();
}

void checkArticle(const ConnectedImportCatalogItem &item) {
    fuzz::require(item.workspaceId() == target().workspaceId() &&
                      item.businessProfileId() == target().businessProfileId(),
                  "an article belongs to the target's workspace and brand");
    fuzz::require(isLowerUuid(item.id().value()), "an article id is a lower-case UUID");
    fuzz::require(!item.name().trimmed().isEmpty() && !item.currencyCode().trimmed().isEmpty(),
                  "an article has a name and a currency");
    fuzz::require(item.unitPriceMinor() >= 0 && item.unitPriceMinor() <= kMaxExactInteger,
                  "a sale price lies within 0 … 2^53 − 1");
    fuzz::require(item.installmentCount() >= 1 &&
                      item.installmentCount() <= ConnectedImportCatalogItem::kMaxInstallmentCount,
                  "an instalment count lies within 1 … 999999");
    // With several instalments a price per instalment is required, and it must divide the sale
    // price exactly: 3 × 5000 fits 15000, but 3 × 3333 does not fit 10000. The product is taken in
    // 128 bits because a price near 2^53 times 999999 exceeds 64 bits.
    if (item.installmentCount() > 1) {
        fuzz::require(item.installmentPriceMinor() &&
                          Int128(*item.installmentPriceMinor()) * item.installmentCount() == item.unitPriceMinor(),
                      "instalments add up to the sale price");
    }
}

// Tests one entry by itself, so the row decoder is exercised even on replies whose page was
// refused for another reason.
void checkRow(const Json &entry) {
    std::optional<ConnectedImportCatalogItem> item;
    fuzz::accepts<FormatException>([&] { item = invoiceCatalogItemFromRow(entry, target()); });
    if (item) {
        checkArticle(*item);
    }
    if (!entry.is_object()) {
        return;
    }
    // The id and the name are passed to the price reader as well, to feed it text that is usually
    // no price; a missing key is skipped.
    for (const char *key : {"sale_price_minor", "id", "name"}) {
        const auto value = entry.find(key);
        if (value == entry.end()) {
            continue;
        }
        std::optional<qint64> units;
        fuzz::accepts<FormatException>([&] { units = invoiceCatalogMinorUnits(*value); });
        // Only string values are held to the digits rule: "007" may pass, while "", "+5" and "1.0"
        // must have been refused. A JSON number accepted as units is not checked here.
        if (units && value->is_string()) {
            const std::string &text = value->get_ref<const std::string &>();
            fuzz::require(!text.empty() && text.find_first_not_of("0123456789") == std::string::npos && *units >= 0,
                          "a price text is made of digits only");
        }
    }
}

void scoped(const Json &reply) {
    std::optional<InvoiceCatalogPage> page;
    fuzz::accepts<FormatException>([&] { page = decodeInvoiceCatalogPage(InvoiceCatalogRead::scoped, reply, target()); });
    if (!page) {
        return;
    }
    // An accepted page vouches for the shape of the reply, so `at` and `get` are used from here on
    // without guards; if one throws, the exception escapes as a finding.
    const Json &items = reply.at("items");
    fuzz::require(items.size() <= 100 && page->items.size() == items.size(), "a scoped page maps all its entries");
    fuzz::require(page->cursor.has_value() == reply.at("has_more").get<bool>(), "a cursor exactly when more follow");
    if (page->cursor) {
        fuzz::require(*page->cursor == idOf(items.back()) && isLowerUuid(*page->cursor),
                      "the cursor is the last entry's id");
    }
    for (std::size_t i = 0; i < page->items.size(); ++i) {
        checkArticle(page->items[i]);
        // The row decoder is run again on the same entry, and outside `accepts`: an entry the page
        // accepted but the decoder refuses is reported, as is a different article.
        fuzz::require(page->items[i] == invoiceCatalogItemFromRow(items[i], target()),
                      "a page maps its entries as the row decoder does");
    }
}

void administrative(const Json &reply) {
    std::optional<InvoiceCatalogPage> page;
    fuzz::accepts<FormatException>(
        [&] { page = decodeInvoiceCatalogPage(InvoiceCatalogRead::administrative, reply, target()); });
    if (!page) {
        return;
    }
    const Json &items = reply.at("items");
    // Comparing with a JSON boolean means that 1 or "true" does not count as a manager's reply.
    fuzz::require(reply.at("can_manage") == Json(true) && items.size() <= 101,
                  "an administrative page is a manager's, of at most 101 entries");
    // `kept` counts the entries that should give an article and `next` is the position in the
    // page. They advance together past skipped entries: with codes "A1", "H-2" and none, the first
    // and third entries match articles 0 and 1.
    std::size_t kept = 0;
    std::size_t next = 0;
    // Stops at 100 because a 101st entry only signals that more follow; it must not appear among
    // the articles.
    for (std::size_t i = 0; i < std::min<std::size_t>(items.size(), 100); ++i) {
        // An entry without a code gives a JSON null, which fails both string tests: it is kept,
        // and its SKU is not compared.
        const Json &code = items[i].contains("physical_product_code") ? items[i].at("physical_product_code") : Json();
        if (code.is_string() && code.get_ref<const std::string &>().starts_with("H-")) {
            continue;
        }
        ++kept;
        // Checked before the indexing below, which would otherwise read past the end when the page
        // holds too few articles.
        fuzz::require(next < page->items.size(), "every entry kept gives an article");
        const ConnectedImportCatalogItem &item = page->items[next++];
        checkArticle(item);
        if (code.is_string()) {
            fuzz::require(item.sku() == QString::fromStdString(code.get<std::string>()),
                          "the physical product code stands for the SKU");
        }
    }
    // The loop catches missing articles; this equality also catches surplus ones.
    fuzz::require(page->items.size() == kept, "historical entries, and only they, are skipped");
    fuzz::require(page->cursor.has_value() == (items.size() > 100), "a cursor exactly when a 101st entry came");
    if (page->cursor) {
        // The cursor counts raw entries, not articles: it is the 100th entry's id even if that
        // entry was skipped as historical, so the next page does not start too early.
        fuzz::require(*page->cursor == idOf(items[99]), "the cursor is the 100th entry's id");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size));
    if (!reply) {
        return 0;
    }
    scoped(*reply);
    administrative(*reply);
    // A reply that is no object, or has no "items", yields a JSON null here and fails the array
    // test, so no row is checked.
    if (const Json &items = reply->is_object() && reply->contains("items") ? reply->at("items") : Json();
        items.is_array()) {
        for (const Json &entry : items) {
            checkRow(entry);
        }
    }
    return 0;
}
