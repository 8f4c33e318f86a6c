/*
 * Decodes the two kinds of catalogue page into import catalogue items, refusing a whole page as
 * soon as one mapped row is wrong. Both kinds share the row decoder, which ties each article to
 * the target and checks its price against its installments. They differ in how they announce a
 * following page: the scoped reply carries a flag, the administrative one an extra entry. In both
 * cases the cursor is the id of the last entry the page covers.
 */
#include "features/invoices/data/invoice_catalog_reply.h"

#include "core/domain/exact_integer.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "features/invoices/domain/invoice_json_values.h"

#include <algorithm>

namespace ledgra {

namespace {

using Codec = LedgraRemoteValueCodec;

constexpr std::size_t kPageLimit = 100;

[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

const Json &objectEntry(const Json &entry) {
    if (!entry.is_object()) {
        fail("Objet catalogue attendu.");
    }
    return entry;
}

QString cursorOf(const Json &entry) {
    return Codec::uuid(Codec::text(objectEntry(entry), "id"), QStringLiteral("id"));
}

// The prefix test is case-sensitive, and a missing or non-text code counts as not historical.
bool isHistoricalProduct(const Json &entry) {
    const Json &code = jsonMember(entry, "physical_product_code");
    return code.is_string() && code.get<std::string>().starts_with("H-");
}

} // namespace

// The digit test comes before the conversion because toLongLong also takes signs and surrounding
// spaces: the text "-5" is refused here, while the integer -5 is returned for the caller to judge.
// A digit text too large for 64 bits leaves `fits` false and ends in the same failure.
qint64 invoiceCatalogMinorUnits(const Json &value) {
    if (const std::optional<qint64> integer = jsonInteger(value)) {
        return *integer;
    }
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        const bool digitsOnly = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (digitsOnly) {
            bool fits = false;
            const qint64 parsed = QByteArray::fromStdString(text).toLongLong(&fits);
            if (fits) {
                return parsed;
            }
        }
    }
    fail("Montant catalogue invalide.");
}

ConnectedImportCatalogItem invoiceCatalogItemFromRow(const Json &row, const InvoiceDraftTarget &target) {
    const QString workspaceId = Codec::rowUuid(row, "workspace_id");
    const QString businessProfileId = Codec::rowUuid(row, "business_profile_id");
    const qint64 salePrice = invoiceCatalogMinorUnits(jsonMember(row, "sale_price_minor"));
    // The row must belong to the target, be active and have a price from 0 to kMaxExactInteger; a
    // price of zero is accepted. The item can then take its scope ids from the target, since they
    // equal the row's.
    if (workspaceId != target.workspaceId().value() || businessProfileId != target.businessProfileId().value() ||
        !Codec::boolean(row, "is_active") || salePrice < 0 || salePrice > kMaxExactInteger) {
        fail("Article catalogue hors destination.");
    }

    // Stays null unless both nested levels are objects, and the article is then taken as one
    // without installment data.
    Json setup;
    if (const Json &metadata = jsonMember(row, "metadata_safe"); metadata.is_object()) {
        if (const Json &bill = jsonMember(metadata, "setup_bill_v1"); bill.is_object()) {
            setup = bill;
        }
    }
    std::optional<qint64> installmentCount;
    // An absent count is fine, but one that is present and not an integer in range refuses the row
    // instead of falling back to 1.
    if (const Json &count = jsonMember(setup, "installment_count"); !count.is_null()) {
        installmentCount = jsonInteger(count);
        if (!installmentCount || *installmentCount < 1 ||
            *installmentCount > ConnectedImportCatalogItem::kMaxInstallmentCount) {
            fail("Quantité catalogue invalide.");
        }
    }
    std::optional<qint64> installmentPrice;
    if (const Json &price = jsonMember(setup, "installment_price_minor"); !price.is_null()) {
        installmentPrice = invoiceCatalogMinorUnits(price);
    }
    // A count needs a price, and their product must equal the sale price exactly: 3 × 15000 goes
    // with 45000 and not with 45001. The count is at least 1 here, so the division is defined. A
    // price without a count is kept without this comparison.
    if (installmentCount) {
        // The bound keeps price × count within 2^53−1 before it is computed.
        if (!installmentPrice || *installmentPrice < 0 || *installmentPrice > kMaxExactInteger / *installmentCount ||
            *installmentPrice * *installmentCount != salePrice) {
            fail("Tarif et quantité catalogue incohérents.");
        }
    }

    const QString id = Codec::rowUuid(row, "id");
    const QString name = Codec::text(row, "name");
    const QString currency = Codec::text(row, "currency_code");
    const Json &sku = jsonMember(row, "sku");
    return ConnectedImportCatalogItem({.id = CatalogItemId(id),
                                       .workspaceId = target.workspaceId(),
                                       .businessProfileId = target.businessProfileId(),
                                       .name = name,
                                       .unitPriceMinor = salePrice,
                                       .currencyCode = currency,
                                       .sku = sku.is_string() ? std::optional(jsonToQString(sku)) : std::nullopt,
                                       .installmentCount = installmentCount.value_or(1),
                                       .installmentPriceMinor = installmentPrice,
                                       .sourceRow = jsonInteger(jsonMember(setup, "source_row"))});
}

InvoiceCatalogPage decodeInvoiceCatalogPage(InvoiceCatalogRead read, const Json &reply,
                                            const InvoiceDraftTarget &target) {
    if (!reply.is_object()) {
        fail("Objet catalogue attendu.");
    }
    const Json &items = jsonMember(reply, "items");
    InvoiceCatalogPage page;
    if (read == InvoiceCatalogRead::scoped) {
        const Json &hasMore = jsonMember(reply, "has_more");
        // The three shape checks come before any row is decoded, and the flag must be a real
        // boolean because it is read as one below.
        if (!items.is_array() || items.size() > kPageLimit || !hasMore.is_boolean()) {
            fail("Pagination catalogue invalide.");
        }
        for (const Json &entry : items) {
            page.items.push_back(invoiceCatalogItemFromRow(objectEntry(entry), target));
        }
        if (hasMore.get<bool>()) {
            // A reply that promises more but holds nothing has no entry to continue from, and
            // back() on an empty array is undefined.
            if (items.empty()) {
                fail("Curseur catalogue invalide.");
            }
            page.cursor = cursorOf(items.back());
        }
        return page;
    }

    // Permission is tested before the shape of the items, so a refused member gets the distinct
    // exception type even when the reply has no list. Comparing with Json(true) also refuses a
    // missing value, a text "true" or the number 1.
    if (jsonMember(reply, "can_manage") != Json(true)) {
        throw InvoiceCatalogManagementRefused(QStringLiteral("Pagination catalogue invalide."));
    }
    // No has_more here: a 101st entry says that more follow.
    if (!items.is_array() || items.size() > kPageLimit + 1) {
        fail("Pagination catalogue invalide.");
    }
    // The 101st entry is left undecoded, so a defect in it cannot fail this page.
    const std::size_t mapped = std::min(items.size(), kPageLimit);
    for (std::size_t i = 0; i < mapped; ++i) {
        const Json &entry = objectEntry(items[i]);
        // Skipped entries still count towards the page: 100 entries with 30 historical ones give
        // 70 articles, and a page may even come out empty and still carry a cursor.
        if (isHistoricalProduct(entry)) {
            continue;
        }
        // The physical product code takes the place of the SKU in a copy of the row, so the shared
        // row decoder needs no second case and the reply stays unchanged.
        if (const Json &code = jsonMember(entry, "physical_product_code"); !code.is_null()) {
            Json row = entry;
            row["sku"] = code;
            page.items.push_back(invoiceCatalogItemFromRow(row, target));
        } else {
            page.items.push_back(invoiceCatalogItemFromRow(entry, target));
        }
    }
    if (items.size() > kPageLimit) {
        // The 100th entry, not the 101st: that one comes again on the next page.
        page.cursor = cursorOf(items[kPageLimit - 1]);
    }
    return page;
}

} // namespace ledgra
