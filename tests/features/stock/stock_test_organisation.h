/*
 * Answers the reads that discover an organisation, from workspaces through brands and shops down
 * to locations and catalogue items, out of a nested description written by the test.
 * Organisation::serve() registers one handler per target; the filtered reads use filterOf() to
 * find the parent asked for, and keysetRows() cuts the matching rows into a page. Inactive entries
 * are returned with their flag instead of being left out, so the caller has to deal with them.
 * Handlers read the description when called, so it must outlive its use by the transport.
 */
#pragma once

#include "fake_ledgra_transport.h"
#include "features/stock/stock_test_ids.h"

#include <string>
#include <utility>
#include <vector>

namespace ledgra::test {

// Column and operator must both match, which keeps an "id greater than" cursor apart from an "id
// equals" filter. The first match wins, and an absent filter yields empty text, which keysetRows()
// relies on for the first page.
inline QString filterOf(const FakeLedgraTransport::Call &call, const char *column, RemoteFilterOperator op = RemoteFilterOperator::equal) {
    for (const RemoteFilter &filter : call.request->filters) {
        if (filter.column == QLatin1String(column) && filter.op == op) {
            return filter.value;
        }
    }
    return {};
}

// A keyset page of `all` (ascending ids) as the backend answers a select.
inline Json keysetRows(const std::vector<Json> &all, const FakeLedgraTransport::Call &call) {
    const QString after = filterOf(call, "id", RemoteFilterOperator::greaterThan);
    std::vector<Json> page;
    // Rows are filtered but not sorted, so they must arrive in ascending id order. With ids ending
    // 1, 2 and 3 and a limit of 2, the first call gets 1 and 2, and the call after 2 gets 3. The
    // comparison is on text, which suits ids of equal length and one letter case.
    for (const Json &row : all) {
        if (QString::fromStdString(row.at("id").get<std::string>()) > after &&
            int(page.size()) < call.request->limit) {
            page.push_back(row);
        }
    }
    return Json(page);
}

// An organisation the test describes; the fake transport answers its reads.
struct Organisation {
    struct Shop {
        std::string id;
        bool active = true;
        std::vector<std::pair<std::string, bool>> locations; // id, active
    };
    struct Brand {
        std::string id;
        bool active = true;
        std::vector<Shop> shops;
    };
    struct Space {
        std::string id;
        std::string name;
        bool active = true;
        std::vector<Brand> brands;
        std::vector<Json> items; // catalog_items rows, ascending ids
    };
    std::vector<Space> spaces;

    // Returns null when no workspace has the id, which the handlers turn into an empty page. The
    // pointer refers into spaces, so it lasts only until that vector is changed.
    const Space *space(const QString &id) const {
        for (const Space &s : spaces) {
            if (QString::fromStdString(s.id) == id) {
                return &s;
            }
        }
        return nullptr;
    }

    // The handlers keep a pointer to this object, not a copy: do not move or destroy it while the
    // transport can still be called. Later edits to spaces appear in later answers.
    void serve(FakeLedgraTransport &transport) const {
        transport.answerWith(QStringLiteral("ledgra.list_accessible_workspaces_v1"), [this](const FakeLedgraTransport::Call &) {
            Json items = Json::array();
            for (const Space &s : spaces) {
                // The slug uses the first eight characters of the id, so workspaces made with the
                // same stockId() letter share one: 'a' always gives "espace-aaaaaaaa".
                items.push_back(Json{{"id", s.id},
                                     {"name", s.name},
                                     {"slug", "espace-" + s.id.substr(0, 8)},
                                     {"owner_uid", nullptr},
                                     {"is_active", s.active},
                                     {"created_at", "2025-01-02T03:04:05Z"},
                                     {"updated_at", "2025-01-02T03:04:05Z"}});
            }
            // This list ignores paging and always comes back whole, so has_more stays false
            // however many workspaces there are.
            return FakeLedgraTransport::Reply::text(jsonBytes(
                Json{{"contract_version", 1}, {"items", items}, {"has_more", false}, {"next_cursor", nullptr}}));
        });
        transport.answerWith(QStringLiteral("ledgra.business_profiles"), [this](const FakeLedgraTransport::Call &call) {
            std::vector<Json> rows;
            if (const Space *s = space(filterOf(call, "workspace_id"))) {
                for (const Brand &b : s->brands) {
                    rows.push_back(Json{{"id", b.id},
                                        {"workspace_id", s->id},
                                        {"legal_name", "Marque"},
                                        {"display_name", "Marque"},
                                        {"tax_identifier", nullptr},
                                        {"default_currency_code", "XAF"},
                                        {"email", nullptr},
                                        {"phone", nullptr},
                                        {"address", nullptr},
                                        {"is_active", b.active}});
                }
            }
            return FakeLedgraTransport::Reply::text(jsonBytes(keysetRows(rows, call)));
        });
        transport.answerWith(QStringLiteral("ledgra.stores"), [this](const FakeLedgraTransport::Call &call) {
            std::vector<Json> rows;
            if (const Space *s = space(filterOf(call, "workspace_id"))) {
                for (const Brand &b : s->brands) {
                    // Shops are selected by workspace and brand together, so a brand id from
                    // another workspace finds nothing.
                    if (QString::fromStdString(b.id) != filterOf(call, "business_profile_id")) {
                        continue;
                    }
                    for (const Shop &shop : b.shops) {
                        // Code and name take the last four characters of the id, so an id ending
                        // 0001 gives "S0001" and "Boutique 0001". An id shorter than four
                        // characters makes substr throw.
                        rows.push_back(Json{{"id", shop.id},
                                            {"workspace_id", s->id},
                                            {"business_profile_id", b.id},
                                            {"code", "S" + shop.id.substr(shop.id.size() - 4)},
                                            {"name", "Boutique " + shop.id.substr(shop.id.size() - 4)},
                                            {"timezone", "Africa/Douala"},
                                            {"address", nullptr},
                                            {"is_active", shop.active}});
                    }
                }
            }
            return FakeLedgraTransport::Reply::text(jsonBytes(keysetRows(rows, call)));
        });
        transport.answerWith(QStringLiteral("kelvro.locations"), [this](const FakeLedgraTransport::Call &call) {
            std::vector<Json> rows;
            if (const Space *s = space(filterOf(call, "workspace_id"))) {
                for (const Brand &b : s->brands) {
                    for (const Shop &shop : b.shops) {
                        // The request names the shop but not its brand, so every brand of the
                        // workspace is searched.
                        if (QString::fromStdString(shop.id) != filterOf(call, "store_id")) {
                            continue;
                        }
                        for (const auto &[id, active] : shop.locations) {
                            // Code and name are the same for each location, so tests must tell
                            // locations apart by id.
                            rows.push_back(Json{{"id", id},
                                                {"workspace_id", s->id},
                                                {"store_id", shop.id},
                                                {"code", "L1"},
                                                {"name", "Rayon"},
                                                {"kind", "warehouse"},
                                                {"allow_negative_stock", false},
                                                {"is_active", active},
                                                {"created_at", nullptr},
                                                {"updated_at", nullptr}});
                        }
                    }
                }
            }
            return FakeLedgraTransport::Reply::text(jsonBytes(keysetRows(rows, call)));
        });
        transport.answerWith(QStringLiteral("ledgra.catalog_items"), [this](const FakeLedgraTransport::Call &call) {
            const Space *s = space(filterOf(call, "workspace_id"));
            // Item rows go out as the test wrote them; each needs a text "id", since paging reads
            // it and throws without one.
            return FakeLedgraTransport::Reply::text(jsonBytes(s ? keysetRows(s->items, call) : Json::array()));
        });
    }
};

} // namespace ledgra::test
