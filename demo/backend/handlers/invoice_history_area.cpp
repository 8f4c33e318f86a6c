// The earlier billing product's history of a shop (an access check and pages
// of 40 records) and the four reads of an issued invoice's frozen document.
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QCryptographicHash>
#include <QTimeZone>

#include <algorithm>

namespace ledgra::sample {

namespace {

const QString kHistory = QStringLiteral("ledgra.tellura_history");
const QString kIssued = QStringLiteral("ledgra.issued_invoice_documents");
const QString kStores = QStringLiteral("ledgra.stores");

Json text(const QString &value) { return Json(value.toStdString()); }

// The shop must be the workspace's and brand's, and a member kept to one shop
// sees only that one.
const Json &shopOf(SampleCall &call, const QString &workspaceId, const QString &brandId, const QString &storeId) {
    const Json &member = call.membership(workspaceId);
    for (const Json &store : call.state.rows(kStores)) {
        if (valueText(store.value("id", Json())) == storeId &&
            valueText(store.value("workspace_id", Json())) == workspaceId &&
            valueText(store.value("business_profile_id", Json())) == brandId) {
            const Json keptTo = member.value("store_id", Json());
            if (!keptTo.is_null() && valueText(keptTo) != storeId) {
                throw SampleError::permissionDenied();
            }
            return store;
        }
    }
    throw SampleError::permissionDenied();
}

QString historyRole(const Json &member) {
    const QString role = valueText(member.value("role", Json()));
    if (role == u"owner") {
        return QStringLiteral("owner");
    }
    return role == u"administrator" ? QStringLiteral("admin") : QStringLiteral("intern");
}

Json accessCheck(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString brandId = uuidArgument(arguments, "p_business_profile_id");
    const QString storeId = uuidArgument(arguments, "p_store_id");
    shopOf(call, workspaceId, brandId, storeId);
    const QString role = historyRole(call.membership(workspaceId));
    const Instant now = call.clock.now();
    return Json{{"version", 2},
                {"actor_id", text(call.signedInUser().id)},
                {"workspace_id", text(workspaceId)},
                {"business_profile_id", text(brandId)},
                {"store_id", text(storeId)},
                {"access_role", text(role)},
                {"quota_exceeded", false},
                {"server_time", text(now.toIso8601())},
                {"can_view_summary", role != u"intern"},
                {"privacy_day", text(now.localDate(QTimeZone::utc()).toString(Qt::ISODate))}};
}

// A seeded record as the function returns it, its payment day counted back
// from today so that the demo always has recent bills.
Json recordOf(const Json &row, const QDate &today) {
    Json answers = row.value("answers", Json::object());
    const qint64 daysAgo = row.value("paid_days_ago", Json(0)).get<qint64>();
    const QString paidOn = today.addDays(-daysAgo).toString(Qt::ISODate);
    answers["payment_date"] = text(paidOn);
    answers["member.last_active_at"] = text(paidOn + QStringLiteral("T09:30:00Z"));
    return Json{{"id", row.value("id", Json())},
                {"form_id", "tellura"},
                {"template_key", row.value("template_key", Json("training"))},
                {"status", "imported"},
                {"answers", answers},
                {"form_title", "Tellura"},
                {"created_at", text(paidOn + QStringLiteral("T08:00:00Z"))},
                {"workspace_id", row.value("workspace_id", Json())},
                {"source_kind", "tellura"}};
}

QString answerOf(const Json &record, const char *key) {
    return valueText(record.at("answers").value(key, Json()));
}

Json historyPage(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString brandId = uuidArgument(arguments, "p_business_profile_id");
    const QString storeId = uuidArgument(arguments, "p_store_id");
    shopOf(call, workspaceId, brandId, storeId);
    const QString role = historyRole(call.membership(workspaceId));
    const QString query = textArgument(arguments, "p_query", true).trimmed().toLower();
    const QString from = textArgument(arguments, "p_from", true);
    const QString until = textArgument(arguments, "p_until", true);
    const QString status = textArgument(arguments, "p_status");
    const qint64 offset = integerArgument(arguments, "p_offset", 0, 1'000'000);
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 40);
    const QString sort = textArgument(arguments, "p_sort");
    const Json ascending = arguments.value("p_ascending", Json());
    if (!ascending.is_boolean()) {
        throw SampleError::invalidParameter(QStringLiteral("invalid p_ascending"));
    }
    textArgument(arguments, "p_date_field");

    const QDate today = call.clock.now().localDate(QTimeZone::utc());
    QList<Json> matching;
    Json counts{{"total", 0}, {"paid", 0}, {"open", 0}, {"suspended", 0}};
    for (const Json &row : call.state.rows(kHistory)) {
        if (valueText(row.value("store_id", Json())) != storeId) {
            continue;
        }
        const Json record = recordOf(row, today);
        const QString paidOn = answerOf(record, "payment_date");
        const QString name = (answerOf(record, "first_name") + u' ' + answerOf(record, "last_name")).toLower();
        if ((!from.isEmpty() && paidOn < from) || (!until.isEmpty() && paidOn >= until) ||
            (!query.isEmpty() && !name.contains(query) && !valueText(record.at("id")).toLower().contains(query))) {
            continue;
        }
        const std::string category = answerOf(record, "history.category").toStdString();
        counts["total"] = counts["total"].get<qint64>() + 1;
        if (category != "total" && counts.contains(category)) {
            counts[category] = counts[category].get<qint64>() + 1;
        }
        if (status == u"all" || status.toStdString() == category) {
            matching.append(record);
        }
    }
    const bool up = ascending.get<bool>();
    std::stable_sort(matching.begin(), matching.end(), [&](const Json &a, const Json &b) {
        const char *key = sort == u"payment" ? "payment_date" : "last_name";
        const QString left = answerOf(a, key);
        const QString right = answerOf(b, key);
        return up ? left < right : right < left;
    });
    Json items = Json::array();
    for (const Json &record : matching.mid(offset, limit)) {
        items.push_back(record);
    }
    const bool more = offset + limit < matching.size();
    return Json{{"version", 2},
                {"workspace_id", text(workspaceId)},
                {"business_profile_id", text(brandId)},
                {"store_id", text(storeId)},
                {"clients", arguments.value("p_clients", Json())},
                {"counts", counts},
                {"search_required", false},
                {"items", items},
                {"total", matching.size()},
                {"next_offset", more ? Json(offset + limit) : Json()},
                {"can_view_summary", role != u"intern"},
                {"access_role", text(role)},
                {"admin_quota_exceeded", false}};
}

// The seeded issued invoice the caller may read, else the refusal the
// database gives for a row out of reach.
const Json &issuedRow(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString invoiceId = uuidArgument(arguments, "p_invoice_id");
    const Json &member = call.membership(workspaceId);
    for (const Json &row : call.state.rows(kIssued)) {
        if (valueText(row.value("id", Json())) == invoiceId &&
            valueText(row.value("workspace_id", Json())) == workspaceId) {
            const Json keptTo = member.value("store_id", Json());
            const Json store = row.at("snapshot").at("store").value("store_id", Json());
            if (!keptTo.is_null() && valueText(keptTo) != valueText(store)) {
                break;
            }
            return row;
        }
    }
    throw SampleError::rest(404, QStringLiteral("P0002"), QStringLiteral("ledgra_invoice_not_found"));
}

Json issuedDocument(SampleCall &call, const Json &arguments) {
    const Json &row = issuedRow(call, arguments);
    const Json &snapshot = row.at("snapshot");
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(canonicalJson(snapshot)),
                                                       QCryptographicHash::Sha256);
    return Json{{"schema_version", 1},
                {"snapshot", snapshot},
                {"snapshot_sha256", digest.toHex().toStdString()},
                {"snapshot_provenance", "issued_snapshot_v1"},
                {"get_infos_context_v1", nullptr}};
}

Json issuedAuthor(SampleCall &call, const Json &arguments) {
    return issuedRow(call, arguments).value("author", Json());
}

Json issuedPresentation(SampleCall &call, const Json &arguments) {
    return issuedRow(call, arguments).value("presentation", Json());
}

Json issuedShopIdentity(SampleCall &call, const Json &arguments) {
    const Json &row = issuedRow(call, arguments);
    const QString storeId = valueText(row.at("snapshot").at("store").value("store_id", Json()));
    for (const Json &store : call.state.rows(kStores)) {
        if (valueText(store.value("id", Json())) == storeId) {
            return Json{{"version", 1},
                        {"workspace_id", row.at("workspace_id")},
                        {"invoice_id", row.at("id")},
                        {"store_name", store.value("name", Json())}};
        }
    }
    return nullptr;
}

} // namespace

void registerInvoiceHistoryArea(SampleRegistry &registry) {
    // Read through the functions only.
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("tellura_history"),
                       {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("business_profile_id"),
                        QStringLiteral("store_id"), QStringLiteral("template_key"), QStringLiteral("paid_days_ago"),
                        QStringLiteral("answers")}});
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("issued_invoice_documents"),
                       {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("snapshot"),
                        QStringLiteral("author"), QStringLiteral("presentation")}});

    const QStringList shop{QStringLiteral("p_workspace_id"), QStringLiteral("p_business_profile_id"),
                           QStringLiteral("p_store_id")};
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("read_tellura_history_access_v2"), shop, accessCheck, {}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("list_tellura_history_v2"),
                     shop + QStringList{QStringLiteral("p_query"), QStringLiteral("p_from"), QStringLiteral("p_until"),
                                        QStringLiteral("p_status"), QStringLiteral("p_clients"),
                                        QStringLiteral("p_offset"), QStringLiteral("p_limit"), QStringLiteral("p_sort"),
                                        QStringLiteral("p_ascending"), QStringLiteral("p_date_field")},
                     historyPage, {}});

    const QStringList invoice{QStringLiteral("p_workspace_id"), QStringLiteral("p_invoice_id")};
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("read_invoice_document_v1"), invoice, issuedDocument, {}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("read_invoice_author_v1"), invoice, issuedAuthor, {}});
    registry.addRpc(
        {QStringLiteral("ledgra"), QStringLiteral("read_invoice_presentation_v1"), invoice, issuedPresentation, {}});
    registry.addRpc(
        {QStringLiteral("ledgra"), QStringLiteral("read_invoice_shop_identity_v1"), invoice, issuedShopIdentity, {}});
}

} // namespace ledgra::sample
