/*
 * Loads workspaces, business profiles and stores one page at a time and turns each remote row into
 * a domain object, or fails the whole page. Each public method hands a static read coroutine to
 * the error mapper's guard; that coroutine checks the page limit, awaits the transport and then
 * decodes the reply. Paging works in two ways: the workspace function reports its own cursor,
 * which is verified against the items, while table reads fetch one surplus row to learn whether
 * more follow. The only state is the borrowed transport.
 */
#include "features/workspaces/data/supabase_organization_read_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/postgrest_repository_error_mapper.h"

#include <QSet>

namespace ledgra {

namespace {

using Codec = LedgraRemoteValueCodec;

const QString kLedgra = QStringLiteral("ledgra");

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

// Both bounds are inclusive. The lower one matters to keysetPage too: with a limit of 0 and one
// row returned it would report more rows and then read the last item of an empty vector.
void checkPageLimit(const RepositoryPageRequest &request, int maximum) {
    if (request.pageLimit < 1 || request.pageLimit > maximum) {
        fail(QStringLiteral("Limite de pagination invalide"));
    }
}

// Only the requested id is trimmed and lower-cased, so a requested " AB" matches a decoded "ab".
// The decoded side is compared as it stands and must come first in the call.
bool sameId(const QString &decoded, const QString &requested) {
    return decoded == requested.trimmed().toLower();
}

// The keyset contract of table reads: ascending ids after the cursor, one row
// more than the page to learn whether another page follows.
RemoteSelectRequest keysetRequest(RemoteSelectRequest request, const RepositoryPageRequest &page) {
    // Without a cursor no id filter is added, which gives the first page. The filter is appended,
    // so the workspace and brand filters already in the request stay in force.
    if (page.cursor) {
        request.filters.append(RemoteFilter{QStringLiteral("id"), Codec::uuid(*page.cursor, QStringLiteral("cursor")),
                                            RemoteFilterOperator::greaterThan});
    }
    // Must be the same column as the cursor filter, or following pages would skip or repeat rows.
    request.orderBy = QStringLiteral("id");
    // A page limit of 50 asks for 51 rows; keysetPage uses the surplus row only as a signal.
    request.limit = page.pageLimit + 1;
    return request;
}

// Keeps at most pageLimit rows and never decodes the surplus one. With a limit of 2 and three
// rows, two items are returned, more is true and the cursor is the second item's id, so the third
// row opens the next page. With exactly two rows there is no cursor.
template <typename T, typename Decode>
RepositoryPage<T> keysetPage(const RemoteRows &rows, const RepositoryPageRequest &page, Decode decode) {
    const bool hasMore = rows.size() > std::size_t(page.pageLimit);
    const std::size_t kept = std::min(rows.size(), std::size_t(page.pageLimit));
    std::vector<T> items;
    items.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        items.push_back(decode(rows[i]));
    }
    std::optional<QString> nextCursor;
    if (hasMore) {
        // More rows than a limit of at least 1 means at least one item was kept, so back() is
        // valid here. The id has to be read before the items are moved into the page.
        nextCursor = items.back().id().value();
    }
    return RepositoryPage<T>(std::move(items), hasMore, std::move(nextCursor));
}

BusinessProfile decodeBusinessProfile(const Json &row, const WorkspaceId &workspaceId) {
    const QString id = Codec::rowUuid(row, "id");
    const QString rowWorkspace = Codec::rowUuid(row, "workspace_id");
    const QString legalName = Codec::text(row, "legal_name");
    const QString displayName = Codec::text(row, "display_name");
    const QString currency = Codec::text(row, "default_currency_code");
    const bool isActive = Codec::boolean(row, "is_active");
    // These results are dropped, as BusinessProfile has no place for them; the calls serve only to
    // check the row.
    Codec::optionalText(row, "tax_identifier");
    Codec::optionalText(row, "email");
    Codec::optionalText(row, "phone");
    Codec::jsonObjectText(row);
    // The select already filters on the workspace. This second check refuses a reply that strays
    // from the filter, and one such row fails the whole page.
    if (!sameId(rowWorkspace, workspaceId.value())) {
        fail(QStringLiteral("Marque hors workspace"));
    }
    return BusinessProfile(BusinessProfileId(id), WorkspaceId(rowWorkspace), legalName, displayName, currency,
                           isActive);
}

// Works like decodeBusinessProfile, but the row must match both the workspace and the brand that
// were asked for.
Store decodeStore(const Json &row, const WorkspaceId &workspaceId, const BusinessProfileId &businessProfileId) {
    const QString id = Codec::rowUuid(row, "id");
    const QString rowWorkspace = Codec::rowUuid(row, "workspace_id");
    const QString rowBrand = Codec::rowUuid(row, "business_profile_id");
    const QString code = Codec::text(row, "code");
    const QString name = Codec::text(row, "name");
    const bool isActive = Codec::boolean(row, "is_active");
    Codec::text(row, "timezone");
    Codec::jsonObjectText(row);
    if (!sameId(rowWorkspace, workspaceId.value()) || !sameId(rowBrand, businessProfileId.value())) {
        fail(QStringLiteral("Boutique hors contexte"));
    }
    return Store(StoreId(id), WorkspaceId(rowWorkspace), BusinessProfileId(rowBrand), code, name, isActive);
}

Workspace decodeWorkspace(const Json &item) {
    // Items come from a JSON array that may hold anything, so the type is settled before fields
    // are looked up.
    if (!item.is_object()) {
        fail(QStringLiteral("Workspace invalide"));
    }
    const QString id = Codec::rowUuid(item, "id");
    const QString name = Codec::text(item, "name");
    const QString slug = Codec::text(item, "slug");
    // A missing owner is accepted, but one that is given must pass the UUID codec even though its
    // value is not kept.
    if (const auto owner = Codec::optionalText(item, "owner_uid")) {
        Codec::uuid(*owner, QStringLiteral("owner_uid"));
    }
    const bool isActive = Codec::boolean(item, "is_active");
    Codec::dateTime(item, "created_at");
    Codec::dateTime(item, "updated_at");
    // The constructor validates as well: a blank name or a malformed slug throws ArgumentException
    // here, not FormatException.
    return Workspace(WorkspaceId(id), name, slug, isActive);
}

// Cursor contract version 1 of the accessible-workspaces function.
RepositoryPage<Workspace> workspacePage(const Json &reply, const RepositoryPageRequest &request,
                                        const std::optional<QString> &after) {
    if (!reply.is_object()) {
        fail(QStringLiteral("Réponse workspace invalide"));
    }
    const auto version = reply.find("contract_version");
    const auto items = reply.find("items");
    const auto hasMoreField = reply.find("has_more");
    // The order of the tests matters: each iterator is compared with end() before it is
    // dereferenced, and the version's type is checked before its value is read. An empty or short
    // item list passes, but one longer than the requested limit is refused.
    if (version == reply.end() || !version->is_number_integer() || version->get<qint64>() != 1 ||
        items == reply.end() || !items->is_array() || items->size() > std::size_t(request.pageLimit) ||
        hasMoreField == reply.end() || !hasMoreField->is_boolean()) {
        fail(QStringLiteral("Pagination workspace invalide"));
    }
    const bool hasMore = hasMoreField->get<bool>();

    std::optional<QString> nextCursor;
    // An absent next_cursor and a null one both mean that there is no cursor.
    if (const auto next = reply.find("next_cursor"); next != reply.end() && !next->is_null()) {
        if (!next->is_string()) {
            fail(QStringLiteral("UUID invalide pour nextCursor"));
        }
        nextCursor = Codec::uuid(jsonToQString(*next), QStringLiteral("nextCursor"));
    }
    // The flag and the cursor must agree in both directions: more pages without a cursor fails,
    // and so does a cursor without more pages.
    if (hasMore != nextCursor.has_value()) {
        fail(QStringLiteral("Curseur workspace incohérent"));
    }

    std::vector<Workspace> workspaces;
    workspaces.reserve(items->size());
    for (const Json &item : *items) {
        workspaces.push_back(decodeWorkspace(item));
    }

    // Strictly ascending ids, the first one after the cursor: a page never
    // repeats or skips back.
    std::optional<QString> previous = after;
    for (const Workspace &workspace : workspaces) {
        // Equal ids fail as well, so a duplicate or a repeat of the cursor row is refused. On the
        // first page there is no previous id and the first item passes unchecked.
        if (previous && !(*previous < workspace.id().value())) {
            fail(QStringLiteral("Ordre workspace invalide"));
        }
        previous = workspace.id().value();
    }
    // The cursor must be the last item's id: a page of A and B with more to come needs the cursor
    // B, otherwise the next page would leave a gap or overlap. Dereferencing nextCursor is valid
    // because hasMore was matched with its presence above.
    if (hasMore && (workspaces.empty() || workspaces.back().id().value() != *nextCursor)) {
        fail(QStringLiteral("Curseur workspace invalide"));
    }
    return RepositoryPage<Workspace>(std::move(workspaces), hasMore, std::move(nextCursor));
}

} // namespace

SupabaseOrganizationReadRepository::SupabaseOrganizationReadRepository(LedgraRemoteTransport &transport)
    : m_transport(transport) {}

QCoro::Task<RepositoryPage<Workspace>> SupabaseOrganizationReadRepository::listWorkspaces(RepositoryPageRequest request) {
    // A local reference lets the lambda capture the transport instead of `this`, so the read does
    // not depend on the repository object. The request is captured by value.
    LedgraRemoteTransport &transport = m_transport;
    return PostgrestRepositoryErrorMapper::guard(QStringLiteral("lecture des workspaces"),
                                                 [&transport, request] { return readWorkspaces(transport, request); });
}

QCoro::Task<RepositoryPage<BusinessProfile>>
SupabaseOrganizationReadRepository::listBusinessProfiles(WorkspaceId workspaceId, RepositoryPageRequest request) {
    LedgraRemoteTransport &transport = m_transport;
    return PostgrestRepositoryErrorMapper::guard(
        QStringLiteral("lecture des marques"),
        [&transport, workspaceId, request] { return readBusinessProfiles(transport, workspaceId, request); });
}

QCoro::Task<RepositoryPage<Store>> SupabaseOrganizationReadRepository::listStores(WorkspaceId workspaceId,
                                                                                BusinessProfileId businessProfileId,
                                                                                RepositoryPageRequest request) {
    LedgraRemoteTransport &transport = m_transport;
    return PostgrestRepositoryErrorMapper::guard(
        QStringLiteral("lecture des boutiques"), [&transport, workspaceId, businessProfileId, request] {
            return readStores(transport, workspaceId, businessProfileId, request);
        });
}

// Being a coroutine, it does not throw a bad limit or cursor at the call; the exception is kept in
// the task and rethrown when that is awaited.
QCoro::Task<RepositoryPage<Workspace>> SupabaseOrganizationReadRepository::readWorkspaces(
    LedgraRemoteTransport &transport, RepositoryPageRequest request) {
    checkPageLimit(request, kMaxWorkspacePage);
    std::optional<QString> after;
    if (request.cursor) {
        // The decoded form is both sent to the function and used as the lower bound when the order
        // of the reply is checked.
        after = Codec::uuid(*request.cursor, QStringLiteral("cursor"));
    }
    // On the first page p_after is sent as an explicit null instead of being left out.
    const Json parameters{{"p_after", after ? Json(after->toStdString()) : Json(nullptr)},
                          {"p_limit", request.pageLimit}};
    const RemoteFunction function{kLedgra, QStringLiteral("list_accessible_workspaces_v1")};
    QCoro::Task<Json> call = transport.rpc(function, parameters);
    const Json reply = co_await std::move(call);
    co_return workspacePage(reply, request, after);
}

QCoro::Task<RepositoryPage<BusinessProfile>> SupabaseOrganizationReadRepository::readBusinessProfiles(
    LedgraRemoteTransport &transport, WorkspaceId workspaceId, RepositoryPageRequest request) {
    checkPageLimit(request, kMaxKeysetPage);
    // Order and limit are filled in by keysetRequest, which also appends the cursor filter after
    // the workspace filter.
    RemoteSelectRequest select{
        kLedgra,
        QStringLiteral("business_profiles"),
        QStringLiteral("id,workspace_id,legal_name,display_name,tax_identifier,default_currency_code,email,phone,"
                       "address,is_active"),
        {},
        0,
        {RemoteFilter{QStringLiteral("workspace_id"), workspaceId.value(), RemoteFilterOperator::equal}}};
    QCoro::Task<RemoteRows> call = transport.select(keysetRequest(std::move(select), request));
    const RemoteRows rows = co_await std::move(call);
    // Capturing by reference is enough: keysetPage runs the decoder before it returns, while the
    // coroutine's parameters still exist.
    co_return keysetPage<BusinessProfile>(
        rows, request, [&workspaceId](const Json &row) { return decodeBusinessProfile(row, workspaceId); });
}

QCoro::Task<RepositoryPage<Store>> SupabaseOrganizationReadRepository::readStores(LedgraRemoteTransport &transport,
                                                                                WorkspaceId workspaceId,
                                                                                BusinessProfileId businessProfileId,
                                                                                RepositoryPageRequest request) {
    checkPageLimit(request, kMaxKeysetPage);
    // The same two ids that filter here are checked again on each row by decodeStore.
    RemoteSelectRequest select{
        kLedgra,
        QStringLiteral("stores"),
        QStringLiteral("id,workspace_id,business_profile_id,code,name,timezone,address,is_active"),
        {},
        0,
        {RemoteFilter{QStringLiteral("workspace_id"), workspaceId.value(), RemoteFilterOperator::equal},
         RemoteFilter{QStringLiteral("business_profile_id"), businessProfileId.value(), RemoteFilterOperator::equal}}};
    QCoro::Task<RemoteRows> call = transport.select(keysetRequest(std::move(select), request));
    const RemoteRows rows = co_await std::move(call);
    co_return keysetPage<Store>(rows, request, [&workspaceId, &businessProfileId](const Json &row) {
        return decodeStore(row, workspaceId, businessProfileId);
    });
}

} // namespace ledgra
