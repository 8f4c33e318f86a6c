#pragma once

#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"

#include <QString>

#include <ostream>

namespace ledgra::test {

inline const QString kCatalogWorkspace = QStringLiteral("3f2a4b6c-1d2e-4f50-8a9b-0c1d2e3f4a5b");
inline const QString kCatalogBrand = QStringLiteral("7b1e0c2d-3f4a-4b5c-9d6e-1f2a3b4c5d6e");
inline const QString kOtherBrand = QStringLiteral("9c8d7e6f-5a4b-4c3d-8e2f-1a0b9c8d7e6f");
inline const QString kCategoryA = QStringLiteral("c0000000-0000-4000-8000-00000000000a");
inline const QString kCategoryB = QStringLiteral("c0000000-0000-4000-8000-00000000000b");

inline WorkspaceId catalogWorkspace() {
    return WorkspaceId(kCatalogWorkspace);
}
inline BusinessProfileId catalogBrand() {
    return BusinessProfileId(kCatalogBrand);
}

// Ascending article ids: "a0000000-0000-4000-8000-000000000001", …
inline QString articleId(int n) {
    return QStringLiteral("a0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A catalog row as the backend sends it, with `changes` merged over it
// (a null in `changes` sets the key to null; use erase for absent keys).
inline Json catalogRow(int n, const Json &changes = Json::object()) {
    Json row{{"id", articleId(n).toStdString()},
             {"workspace_id", kCatalogWorkspace.toStdString()},
             {"business_profile_id", kCatalogBrand.toStdString()},
             {"name", "Article " + std::to_string(n)},
             {"kind", "physical_product"},
             {"currency_code", "XAF"},
             {"revision", "3"},
             {"sale_price_minor", "1500"},
             {"purchase_price_minor", "900"},
             {"can_view_supplier", true},
             {"source_url", "https://supplier.example.com/p"},
             {"sku", "SKU-" + std::to_string(n)},
             {"track_stock", true},
             {"is_active", true},
             {"category", nullptr},
             {"category_id", nullptr},
             {"physical_article_id", nullptr},
             {"physical_article_name", nullptr},
             {"physical_product_code", nullptr}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        row[it.key()] = it.value();
    }
    return row;
}

inline QByteArray jsonText(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

} // namespace ledgra::test

// Readable failure texts for QString comparisons (found by argument lookup, so global).
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}
