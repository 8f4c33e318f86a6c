/*
 * Builds the ids, JSON rows and scripted answers used by the invoice data tests. Ids derive from a
 * kind and a number, so a row and the expectation about it can be written from the same two
 * integers. OrganisationBackend holds workspaces, brands and shops in memory, and once attached it
 * lets the fake transport answer three reads from them, page by page. Rows go out in the order
 * they were added, so add them by ascending number or the cursors skip some. The transport's
 * handlers point back at the backend, which must stay in place while calls are made.
 */
#pragma once

#include "fake_ledgra_transport.h"

#include "core/domain/ledgra_errors.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace ledgra::invoice_testing {

using test::FakeLedgraTransport;

// Ids of one kind (the first digit) and number, in text order as in number order.
inline QString idOf(int kind, int n) {
    // idOf(3, 12) gives 30000000-0000-4000-8000-000000000012. The kind must be a single digit to
    // keep the first group at eight characters, and the zero padding makes number 9 sort before
    // 10. Kinds in use: 1 workspace, 2 brand, 3 shop, 4 article, 5 membership, 6 invoice.
    return QString::number(kind) + QStringLiteral("0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}
// Json holds its text as std::string, so rows and parameters take this form and the QString side
// takes idOf.
inline std::string idText(int kind, int n) {
    return idOf(kind, n).toStdString();
}

// The message of whatever the call raises, or "<no failure>".
inline QString failureOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const LedgraException &e) {
        // Subclasses of LedgraException end here too; an exception of another type passes through
        // to the test.
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

inline QByteArray jsonText(const Json &value) {
    // Number types survive the trip: 45000.0 is written with its fraction and parses back as
    // floating point, which the strict amount checks depend on.
    return QByteArray::fromStdString(value.dump());
}

// The "schema.function" of every call, in order.
inline QStringList callTargets(const FakeLedgraTransport &transport) {
    QStringList names;
    for (const auto &call : transport.calls()) {
        names << call.target();
    }
    return names;
}

// An organisation behind the fake transport, answering the workspace
// function and the brand and shop reads by their parameters and filters.
struct OrganisationBackend {
    std::vector<Json> workspaces;
    // The key is the text of the workspace id, and below that of the brand id, exactly as the
    // equality filters carry it.
    std::map<std::string, std::vector<Json>> brandsOfWorkspace;
    std::map<std::string, std::vector<Json>> storesOfBrand;

    // The reference lets a test alter the row it just added, but the next addWorkspace may move
    // the vector's storage, so do not keep it.
    Json &addWorkspace(int n, bool active = true) {
        workspaces.push_back(Json{{"id", idText(1, n)},
                                  {"name", "Groupe " + std::to_string(n)},
                                  {"slug", "groupe-" + std::to_string(n)},
                                  {"owner_uid", nullptr},
                                  {"is_active", active},
                                  {"created_at", "2025-01-02T03:04:05Z"},
                                  {"updated_at", "2025-01-02T03:04:05Z"}});
        return workspaces.back();
    }
    // The map key and the row's workspace_id come from the same number and so agree. As above, the
    // reference lasts until the next brand is added to this workspace.
    Json &addBrand(int workspace, int n, bool active = true, const char *currency = "XAF") {
        auto &brands = brandsOfWorkspace[idText(1, workspace)];
        brands.push_back(Json{{"id", idText(2, n)},
                              {"workspace_id", idText(1, workspace)},
                              {"legal_name", "Marque " + std::to_string(n) + " SARL"},
                              {"display_name", "Marque " + std::to_string(n)},
                              {"tax_identifier", nullptr},
                              {"default_currency_code", currency},
                              {"email", nullptr},
                              {"phone", nullptr},
                              {"address", nullptr},
                              {"is_active", active}});
        return brands.back();
    }
    // Numbers run from `from` up to but not including from + count: from 3 with count 2 adds shops
    // 3 and 4. A count of zero adds none.
    void addStores(int workspace, int brand, int from, int count, bool active = true) {
        auto &stores = storesOfBrand[idText(2, brand)];
        for (int n = from; n < from + count; ++n) {
            stores.push_back(Json{{"id", idText(3, n)},
                                  {"workspace_id", idText(1, workspace)},
                                  {"business_profile_id", idText(2, brand)},
                                  {"code", "b" + std::to_string(n)},
                                  {"name", "Boutique " + std::to_string(n)},
                                  {"timezone", "Africa/Douala"},
                                  {"address", nullptr},
                                  {"is_active", active}});
        }
    }

    // Rows after the greater-than filter, at most `limit` of them.
    static Json keyset(const std::vector<Json> &rows, const RemoteSelectRequest &request) {
        // Without a greater-than filter this stays empty and sorts before the row ids, so the page
        // starts at the first row.
        QString after;
        for (const RemoteFilter &filter : request.filters) {
            // The column is not looked at: a greater-than filter on whatever column is taken as a
            // bound on the id, and the last one wins.
            if (filter.op == RemoteFilterOperator::greaterThan) {
                after = filter.value;
            }
        }
        Json page = Json::array();
        for (const Json &row : rows) {
            // The comparison is on text, which works because the ids are zero-padded. Once the
            // page is full the remaining rows are passed over.
            if (int(page.size()) < request.limit && QString::fromStdString(row["id"].get<std::string>()) > after) {
                page.push_back(row);
            }
        }
        return page;
    }
    static std::string filterValue(const RemoteSelectRequest &request, const char *column) {
        for (const RemoteFilter &filter : request.filters) {
            if (filter.column == QLatin1String(column) && filter.op == RemoteFilterOperator::equal) {
                return filter.value.toStdString();
            }
        }
        // Without such a filter the callers look up an empty key, which holds no rows, and so
        // answer with an empty page.
        return {};
    }

    void attach(FakeLedgraTransport &transport) {
        // The handlers capture this and read the rows at call time, so rows added after attach are
        // served as well. Do not move or destroy the backend while the transport can still be
        // called.
        transport.answerWith(QStringLiteral("ledgra.list_accessible_workspaces_v1"),
                             [this](const FakeLedgraTransport::Call &call) {
                                 const Json &after = call.parameters["p_after"];
                                 const auto limit = call.parameters["p_limit"].get<std::size_t>();
                                 Json items = Json::array();
                                 bool more = false;
                                 for (const Json &workspace : workspaces) {
                                     // The cursor is the last id already delivered, hence <= and
                                     // not <, which would send that row twice.
                                     if (!after.is_null() && workspace["id"] <= after) {
                                         continue;
                                     }
                                     // Testing before the push means a further row is known to
                                     // exist. With three workspaces and a limit of 2, the third
                                     // sets has_more and the cursor is the second id; with exactly
                                     // two, has_more stays false and the cursor null. The limit
                                     // must be at least 1, as the cursor is taken from the last
                                     // item.
                                     if (items.size() == limit) {
                                         more = true;
                                         break;
                                     }
                                     items.push_back(workspace);
                                 }
                                 const Json reply{{"contract_version", 1},
                                                  {"items", items},
                                                  {"has_more", more},
                                                  {"next_cursor", more ? items.back()["id"] : Json(nullptr)}};
                                 return FakeLedgraTransport::Reply::text(jsonText(reply));
                             });
        // Table reads carry their filters in call.request, unlike the function call above with its
        // parameters. Inactive rows are sent as well, since is_active plays no part in the lookup.
        transport.answerWith(QStringLiteral("ledgra.business_profiles"), [this](const FakeLedgraTransport::Call &call) {
            return FakeLedgraTransport::Reply::text(
                jsonText(keyset(brandsOfWorkspace[filterValue(*call.request, "workspace_id")], *call.request)));
        });
        // Shops are found by brand alone; a workspace filter in the request has no effect on the
        // result.
        transport.answerWith(QStringLiteral("ledgra.stores"), [this](const FakeLedgraTransport::Call &call) {
            return FakeLedgraTransport::Reply::text(
                jsonText(keyset(storesOfBrand[filterValue(*call.request, "business_profile_id")], *call.request)));
        });
    }
};

// A catalogue article row of the invoicing catalogue.
inline Json catalogRow(int n, const QString &workspace, const QString &brand, const char *currency = "XAF") {
    // The name starts with a space, " Article 7" for n = 7, so a reader that trims yields "Article
    // 7".
    return Json{{"id", idText(4, n)},
                {"workspace_id", workspace.toStdString()},
                {"business_profile_id", brand.toStdString()},
                {"name", " Article " + std::to_string(n)},
                {"sale_price_minor", 1500},
                {"currency_code", currency},
                {"sku", "SKU-" + std::to_string(n)},
                {"is_active", true},
                {"metadata_safe", nullptr}};
}

} // namespace ledgra::invoice_testing
