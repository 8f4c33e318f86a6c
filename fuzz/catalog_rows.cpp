// Catalog replies: article rows, category rows, the public sources of a page
// and the shop-address gate over every text they carry. The input is a reply
// as the transport reads it (last key wins); a list is read row by row.
#include "core/domain/exact_integer.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/catalog_public_sources_reader.h"
#include "features/catalog/data/supabase_catalog_categories_repository.h"
#include "features/catalog/domain/catalog_public_product_source.h"

#include "fuzz_support.h"

#include <QRegularExpression>

using namespace ledgra;
using Codec = CatalogAdministrationCodec;

namespace {

// Passed to the decoders as the requested scope and compared with what they return, so a row
// reaches the deeper checks when its own ids agree with these two.
const WorkspaceId kWorkspace(QStringLiteral("3f2a4b6c-1d2e-4f50-8a9b-0c1d2e3f4a5b"));
const BusinessProfileId kBrand(QStringLiteral("7b1e0c2d-3f4a-4b5c-9d6e-1f2a3b4c5d6e"));

bool isLowerUuid(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return pattern.match(text).hasMatch();
}

// States what must hold for a record that was accepted; refused rows never get here.
void checkRecord(const CatalogRecord &record, bool canViewCosts) {
    const CatalogItem &item = record.item();
    fuzz::require(item.workspaceId() == kWorkspace && item.businessProfileId() == kBrand, "only the requested brand");
    fuzz::require(isLowerUuid(item.id().value()), "a lower-case article id");
    fuzz::require(record.revision() >= 1 && record.revision() <= kMaxExactInteger, "an exact revision");
    fuzz::require(item.salePrice().minorUnits() >= 0 && item.salePrice().minorUnits() <= kMaxExactInteger,
                  "an exact sale price");
    // Reads as an implication: with canViewCosts true it holds at once, with false both the
    // purchase price and the source address must be absent.
    fuzz::require(canViewCosts || (!item.purchasePrice() && !item.sourceUrl()), "private fields only with the right");
    fuzz::require(!item.name().isEmpty() && item.name() == item.name().trimmed(), "a trimmed name");
}

// What the gate lets through is a plain https address of a named host.
void checkGate(const QString &text) {
    const std::optional<QUrl> url = safePublicProductUri(text);
    // A refused text is a normal outcome; the checks below concern accepted addresses.
    if (!url) {
        return;
    }
    fuzz::require(url->scheme() == QLatin1String("https") && !url->host().isEmpty(), "https with a host");
    fuzz::require(url->port() == -1 && !url->hasQuery() && !url->hasFragment() && url->userInfo().isEmpty(),
                  "no port, query, fragment or user information");
    // The limit is measured on the text as given, not on the parsed address.
    fuzz::require(text.size() <= 2048, "at most 2048 characters");
}

// Walks the reply depth first. Iterating an object yields its values, so member names are not put
// through the gate; numbers, booleans and null end the walk.
void gateEveryText(const Json &value) {
    if (value.is_string()) {
        checkGate(jsonToQString(value));
    } else if (value.is_array() || value.is_object()) {
        for (const Json &element : value) {
            gateEveryText(element);
        }
    }
}

// Tries the same row as an article, without and with the right to see costs, and then as a
// category. Each attempt has its own refusing() call, so a row refused in one form is still tried
// in the others.
void decodeRow(const Json &row) {
    for (const bool canViewCosts : {false, true}) {
        fuzz::refusing([&] { checkRecord(Codec::decode(row, kWorkspace, kBrand, canViewCosts), canViewCosts); });
    }
    fuzz::refusing([&] {
        const CatalogCategory category =
            SupabaseCatalogCategoriesRepository::decodeCategory(row, kWorkspace.value());
        fuzz::require(category.revision() >= 1 && category.productCount() >= 0, "exact category counts");
        fuzz::require(category.name().size() <= 100, "a bounded category name");
    });
}

} // namespace

// Runs the stages in order: the gate over all texts, row decoding, paging, then the public
// sources. The last two work on the records collected on the way, and still run when that list is
// empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    gateEveryText(*reply);
    std::vector<CatalogRecord> records;
    if (reply->is_array()) {
        for (const Json &row : *reply) {
            decodeRow(row);
            // Decoded a second time with costs visible, now to keep the record. push_back happens
            // after a successful decode, so a refused row leaves no gap or placeholder.
            fuzz::refusing([&] { records.push_back(Codec::decode(row, kWorkspace, kBrand, true)); });
        }
    } else {
        // A reply that is not a list is tried as one row, and its "items", when they are a list,
        // as a page of rows. Those items are collected but do not pass through decodeRow.
        decodeRow(*reply);
        const Json &items = Codec::field(*reply, "items");
        if (items.is_array()) {
            for (const Json &row : items) {
                fuzz::refusing([&] { records.push_back(Codec::decode(row, kWorkspace, kBrand, true)); });
            }
        }
    }
    fuzz::refusing([&] {
        // No cursor and a limit of 50 ask for a first page; the result is dropped, as the call
        // itself is what is exercised.
        Codec::keysetPage(records, std::nullopt, 50, QStringLiteral("Ordre catalogue invalide"));
    });
    fuzz::refusing([&] {
        // The whole reply serves as the sources document for records that came from that same
        // reply. The size check catches a record dropped or doubled while sources are attached.
        const std::vector<CatalogRecord> enriched =
            CatalogPublicSourcesReader::withSources(*reply, records, kWorkspace, kBrand);
        fuzz::require(enriched.size() == records.size(), "every record kept");
        for (const CatalogRecord &record : enriched) {
            fuzz::require(record.publicSources().has_value(), "sources read for every record");
            for (const CatalogPublicProductSource &source : *record.publicSources()) {
                // The result is unused; reading the details of an accepted source must simply
                // work.
                source.details();
                if (const std::optional<QUrl> edit = source.technicalUri()) {
                    fuzz::require(edit->path().endsWith(QLatin1String("/edit")), "only the edit page");
                }
            }
        }
    });
    return 0;
}
