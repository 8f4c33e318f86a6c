// Workspaces, brands (business profiles), shops (stores), members, roles and
// user profiles; the accessible-workspaces page and the owner check.
#include "handlers/sample_areas.h"

#include "sample_registry.h"
#include "sample_state.h"

#include <algorithm>

namespace ledgra::sample {

namespace {

// Answers which workspaces the signed-in user may open and whether that user owns one, and
// declares the organisation tables to the registry. Both functions read the membership rows
// through the SampleCall and change nothing. The registration function hands over the table
// descriptions, whose column settings tie rows to a workspace, a shop or a user, and then binds
// the two functions to their call names.
const QString kWorkspaces = QStringLiteral("ledgra.workspaces");

// Pages by key: rows after the cursor are collected, sorted by id and cut at the limit. With
// workspaces a, b, c and a limit of 2, the first page is a, b with cursor b; asking again with
// p_after b gives c, has_more false and a null cursor.
Json accessibleWorkspaces(SampleCall &call, const Json &arguments) {
    const std::optional<QString> after = optionalUuidArgument(arguments, "p_after");
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 100);
    const QString userId = call.signedInUser().id;

    QList<Json> rows;
    for (const Json &workspace : call.state.rows(kWorkspaces)) {
        const QString id = valueText(workspace.value("id", Json()));
        // The cursor itself is excluded, so the last row of one page is not repeated on the next.
        // Ids are compared as text here and in the sort below; the two must agree or pages would
        // skip or repeat rows.
        if (call.state.activeMembership(userId, id) && (!after || id > *after)) {
            rows.append(workspace);
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) {
        return valueText(a.value("id", Json())) < valueText(b.value("id", Json()));
    });
    // Taken before the cut, since the items alone cannot tell a full last page from one with more
    // behind it.
    const bool hasMore = rows.size() > limit;
    Json items = Json::array();
    for (const Json &row : rows.mid(0, limit)) {
        items.push_back(row);
    }
    // Reading the last item is valid whenever hasMore is true: the limit is at least 1, so the
    // page then holds at least one row.
    return Json{{"contract_version", 1},
                {"items", items},
                {"has_more", hasMore},
                {"next_cursor", hasMore ? items.back().at("id") : Json()}};
}

// Purchase costs and margins are for the workspace's owner only.
Json ownerFinancialAccess(SampleCall &call, const Json &arguments) {
    // A member with another role gets the plain answer false, not a refusal.
    const Json &member = call.membership(uuidArgument(arguments, "p_workspace_id"));
    return valueText(member.value("role", Json())) == u"owner";
}

} // namespace

void registerOrganisationArea(SampleRegistry &registry) {
    SampleTable workspaces{QStringLiteral("ledgra"), QStringLiteral("workspaces"),
                           {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("slug"), QStringLiteral("owner_uid"),
                            QStringLiteral("is_active"), QStringLiteral("created_at"), QStringLiteral("updated_at")}};
    workspaces.uniqueKeys = {{QStringLiteral("slug")}};
    // A workspace row is its own workspace, so the scope column is the id.
    workspaces.workspaceColumn = QStringLiteral("id");
    registry.addTable(workspaces);

    SampleTable roles{QStringLiteral("ledgra"), QStringLiteral("workspace_roles"),
                      {QStringLiteral("role"), QStringLiteral("permissions")}};
    // Roles have no id column; the role name identifies the row. They belong to no workspace
    // either, so no workspace column is set.
    roles.primaryKey = QStringLiteral("role");
    roles.readableBySignedIn = true;
    registry.addTable(roles);

    SampleTable members{QStringLiteral("ledgra"), QStringLiteral("workspace_members"),
                        {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("user_id"),
                         QStringLiteral("role"), QStringLiteral("store_id"), QStringLiteral("is_active")}};
    // One membership per user and workspace: a change of role or shop updates that row and does
    // not add a second.
    members.uniqueKeys = {{QStringLiteral("workspace_id"), QStringLiteral("user_id")}};
    members.workspaceColumn = QStringLiteral("workspace_id");
    members.writePermission = QStringLiteral("manageMembers");
    registry.addTable(members);

    SampleTable brands{QStringLiteral("ledgra"), QStringLiteral("business_profiles"),
                       {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("legal_name"),
                        QStringLiteral("display_name"), QStringLiteral("tax_identifier"),
                        QStringLiteral("default_currency_code"), QStringLiteral("email"), QStringLiteral("phone"),
                        QStringLiteral("address"), QStringLiteral("is_active")}};
    brands.workspaceColumn = QStringLiteral("workspace_id");
    registry.addTable(brands);

    SampleTable shops{QStringLiteral("ledgra"), QStringLiteral("stores"),
                      {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("business_profile_id"),
                       QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("timezone"),
                       QStringLiteral("address"), QStringLiteral("is_active")}};
    shops.uniqueKeys = {{QStringLiteral("workspace_id"), QStringLiteral("code")}};
    shops.workspaceColumn = QStringLiteral("workspace_id");
    shops.storeColumn = QStringLiteral("id"); // a member kept to one shop sees that shop only
    registry.addTable(shops);

    SampleTable profiles{QStringLiteral("public"), QStringLiteral("profiles"),
                         {QStringLiteral("id"), QStringLiteral("display_name"), QStringLiteral("email")}};
    // A profile is keyed by its user's own id and carries no workspace column.
    profiles.userColumn = QStringLiteral("id");
    registry.addTable(profiles);

    // The empty last field means that no argument serves as idempotency key; both calls only read.
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("list_accessible_workspaces_v1"),
                     {QStringLiteral("p_after"), QStringLiteral("p_limit")}, accessibleWorkspaces, {}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("owner_financial_access_v1"),
                     {QStringLiteral("p_workspace_id")}, ownerFinancialAccess, {}});
}

} // namespace ledgra::sample
