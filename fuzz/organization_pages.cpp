// The organisation reads (workspace pages of the accessible-workspaces
// function, brand and shop pages of table reads) over a transport that answers
// from the input (see scripted_transport.h); "limit" and "cursor" in the input
// make the page request. With every call answered, a read fails only as a
// refused reply; an accepted page keeps the paging contract and the scope.
#include "core/persistence/repository_errors.h"
#include "features/workspaces/data/supabase_organization_read_repository.h"

#include "fuzz_support.h"
#include "scripted_transport.h"

#include <optional>

using namespace ledgra;

namespace {

// One parsed script supplies both the transport's answers and the page request, and three reads
// then run in turn against the same repository: workspaces, brands, shops. A read that is refused
// yields no page, so its checks are skipped and the next read still runs. Brand and shop pages
// share one paging check based on the row count in the script, while workspace pages are checked
// for rising ids instead.
const WorkspaceId kWorkspace(QStringLiteral("1111aaaa-1111-4111-8111-111111111111"));
const BusinessProfileId kBrand(QStringLiteral("2222bbbb-2222-4222-8222-222222222222"));

bool isTrimmedText(const QString &text) {
    return !text.isEmpty() && text == text.trimmed();
}

RepositoryPageRequest requestOf(const Json &script) {
    // Two rows and no cursor are the defaults; a script that is not an object keeps both.
    RepositoryPageRequest request{2, std::nullopt};
    if (!script.is_object()) {
        return request;
    }
    // The range is tested before the cast, so narrowing to int loses nothing: 201 is taken, 202
    // leaves the limit at 2.
    if (const auto limit = script.find("limit"); limit != script.end() && limit->is_number_integer() &&
                                                 limit->get<qint64>() >= -1 && limit->get<qint64>() <= 201) {
        request.pageLimit = int(limit->get<qint64>());
    }
    if (const auto cursor = script.find("cursor"); cursor != script.end() && cursor->is_string()) {
        request.cursor = jsonToQString(*cursor);
    }
    return request;
}

// The rows the transport hands to the first read of a table.
std::size_t rowCount(const Json &script, const char *table) {
    // Only the first reply of the table counts, so {"stores": [[a, b, c]]} gives 3. A missing
    // table, an empty reply list or a first reply that is no list gives 0.
    const auto replies = script.find(table);
    return replies != script.end() && replies->is_array() && !replies->empty() && (*replies)[0].is_array()
               ? (*replies)[0].size()
               : 0;
}

template <typename T>
void checkKeysetPage(const RepositoryPage<T> &page, std::size_t rows, const RepositoryPageRequest &request) {
    const std::size_t limit = std::size_t(request.pageLimit);
    // With a limit of 2, three rows must give two items and hasMore, while exactly two rows give
    // two items and no more to follow.
    fuzz::require(page.hasMore() == (rows > limit) && page.items().size() == std::min(rows, limit),
                  "a keyset page keeps the first page-limit rows and says whether more came");
    fuzz::require(page.nextCursor().has_value() == page.hasMore(), "a cursor exactly when more follow");
    if (page.nextCursor()) {
        fuzz::require(*page.nextCursor() == page.items().back().id().value(), "the cursor is the last kept id");
    }
}

template <typename T>
std::optional<RepositoryPage<T>> read(QCoro::Task<RepositoryPage<T>> task) {
    std::optional<RepositoryPage<T>> page;
    // The task is settled inside the lambda so that a failure of the read surfaces within
    // fuzz::accepts; page then stays empty and the caller skips its checks.
    fuzz::accepts<RepositoryValidationFailure>([&] { page = fuzz::settled(std::move(task)); });
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> script = tryParseJson(fuzz::bytesOf(data, size));
    if (!script) {
        return 0;
    }
    const RepositoryPageRequest request = requestOf(*script);
    fuzz::ScriptedTransport transport(*script);
    SupabaseOrganizationReadRepository repository(transport);

    if (const auto page = read(repository.listWorkspaces(request))) {
        fuzz::require(int(page->items().size()) <= request.pageLimit, "a workspace page holds at most its limit");
        fuzz::require(page->nextCursor().has_value() == page->hasMore(), "a cursor exactly when more follow");
        // The cursor is trimmed and lower-cased before it is compared with the ids, since the
        // script may give it in any form. Without a cursor the first id has nothing to be compared
        // with.
        std::optional<QString> previous =
            request.cursor ? std::optional(request.cursor->trimmed().toLower()) : std::nullopt;
        for (const Workspace &workspace : page->items()) {
            fuzz::require(!previous || *previous < workspace.id().value(), "ids rise strictly after the cursor");
            fuzz::require(isTrimmedText(workspace.name()), "a workspace has a trimmed name");
            // Moving the bound along makes each id compare with the one before it, so a repeated
            // id fails as well as a falling one.
            previous = workspace.id().value();
        }
        if (page->hasMore()) {
            // The cursor can be dereferenced because the check above tied it to hasMore; the empty
            // test stands first because back() needs an item.
            fuzz::require(!page->items().empty() && *page->nextCursor() == page->items().back().id().value(),
                          "the next cursor is the last id");
        }
    }

    if (const auto page = read(repository.listBusinessProfiles(kWorkspace, request))) {
        // The expected count is that of the table's first reply, so this must stay the first read
        // of business_profiles on this transport.
        checkKeysetPage(*page, rowCount(*script, "business_profiles"), request);
        for (const BusinessProfile &brand : page->items()) {
            fuzz::require(brand.workspaceId() == kWorkspace, "a brand belongs to the requested workspace");
            fuzz::require(isTrimmedText(brand.legalName()) && isTrimmedText(brand.displayName()),
                          "a brand has trimmed names");
        }
    }

    if (const auto page = read(repository.listStores(kWorkspace, kBrand, request))) {
        checkKeysetPage(*page, rowCount(*script, "stores"), request);
        for (const Store &store : page->items()) {
            fuzz::require(store.workspaceId() == kWorkspace && store.businessProfileId() == kBrand,
                          "a shop belongs to the requested workspace and brand");
            fuzz::require(isTrimmedText(store.name()), "a shop has a trimmed name");
        }
    }
    return 0;
}
