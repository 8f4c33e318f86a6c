// Tracking settings replies: the workspace pixel configuration (the read, the
// save and the key hand-off all answer with it) and the shop invoicing link
// settings with what the card reads of them.
#include "features/meta_tracking/data/workspace_commerce_repository.h"
#include "features/meta_tracking/domain/workspace_pixel_repository.h"

#include "fuzz_support.h"

#include <QSet>

using namespace ledgra;

namespace {

// Reads one JSON reply as a workspace's pixel configuration and as its shop invoicing settings.
// The configuration is checked field by field, then written back to JSON and read again, which
// must give an equal value. The settings readers are first run on the raw reply, whatever its
// shape, and their results are compared with the parsed settings only afterwards.
const QString kWorkspace = QStringLiteral("3f2a4b6c-1d2e-4f50-8a9b-0c1d2e3f4a5b");

// A missing value becomes JSON null, so the key stays in the object and is not confused with an
// empty text.
Json optionalText(const std::optional<QString> &value) {
    return value ? qStringToJson(*value) : Json();
}

// The configuration as the backend would send it back.
Json encoded(const WorkspacePixelConfiguration &configuration) {
    // Starts as an explicit array so that no accounts gives [] and not null.
    Json accounts = Json::array();
    for (const QString &id : configuration.adAccountIds()) {
        accounts.push_back(qStringToJson(id));
    }
    // ad_account_id repeats the first entry of ad_account_ids: accounts 11111 and 22222 give 11111
    // beside the full list. The empty test is needed because front() has no valid result on an
    // empty array. A field added to the configuration's comparison must be written here too, or
    // the read-back check fails.
    return {{"workspace_id", qStringToJson(configuration.workspaceId())},
            {"can_manage", configuration.canManage()},
            {"enabled", configuration.enabled()},
            {"cart_ready", configuration.cartReady()},
            {"sales_ready", configuration.salesReady()},
            {"revision", configuration.revision()},
            {"connection_state", qStringToJson(configuration.connectionState())},
            {"dataset_id", optionalText(configuration.datasetId())},
            {"business_id", optionalText(configuration.businessId())},
            {"ad_account_id", accounts.empty() ? Json() : accounts.front()},
            {"ad_account_ids", accounts}};
}

void checkPixel(const Json &reply) {
    fuzz::refusing([&] {
        const WorkspacePixelConfiguration configuration = WorkspacePixelConfiguration::fromJson(reply, kWorkspace);
        fuzz::require(configuration.workspaceId() == kWorkspace, "the workspace asked for");
        fuzz::require(configuration.revision() >= 0, "a revision of 0 or more");
        const QString state = configuration.connectionState();
        fuzz::require(state == QLatin1String("not_configured") || state == QLatin1String("verified") ||
                          state == QLatin1String("revoked") || state == QLatin1String("provider_error"),
                      "a known connection state");
        // Both ids are optional and may be absent independently; only one that is present has to
        // look like a pixel id.
        for (const auto &id : {configuration.datasetId(), configuration.businessId()}) {
            fuzz::require(!id || WorkspacePixelConfiguration::isPixelId(*id), "an id of 5 to 25 digits");
        }
        const QStringList accounts = configuration.adAccountIds();
        fuzz::require(accounts.size() <= WorkspacePixelConfiguration::kMaximumAdAccounts, "at most 20 accounts");
        // A set drops repeats, so its size falls below the list's when an account occurs twice:
        // three entries with one repeated give 2 against 3.
        fuzz::require(QSet<QString>(accounts.begin(), accounts.end()).size() == accounts.size(), "distinct accounts");
        for (const QString &id : accounts) {
            fuzz::require(WorkspacePixelConfiguration::isPixelId(id), "account ids of 5 to 25 digits");
        }
        // The second reading starts from values the first one accepted, so a refusal here would
        // mean that the reader rejects its own result.
        fuzz::require(WorkspacePixelConfiguration::fromJson(encoded(configuration), kWorkspace) == configuration,
                      "the configuration reads back from its own form");
    });
}

void checkCommerce(const Json &reply) {
    // The card's readers take any value.
    const QList<WorkspaceCommerceStore> stores = workspaceCommerceStores(reply);
    // This reader and its neighbours run outside fuzz::refusing, so they must cope with a number,
    // a text or null without throwing.
    const QList<WorkspaceCommerceAuthor> authors = workspaceCommerceAuthors(reply);
    const WorkspaceCommerceLink link = workspaceCommerceLink(reply);
    fuzz::require(link.revision >= 0, "a revision of 0 or more");
    fuzz::refusing([&] {
        // parse checks the reply but must not alter it: the result has to equal the input, unknown
        // fields included.
        const Json settings = SupabaseWorkspaceCommerceRepository::parse(reply, kWorkspace);
        fuzz::require(settings == reply, "the reply kept as it is");
        // The readers may skip entries they cannot use but must not invent any. The cast makes
        // both sides signed, matching the size type of QList.
        fuzz::require(stores.size() <= qsizetype(settings.at("stores").size()), "no more shops than sent");
        fuzz::require(authors.size() <= qsizetype(settings.at("authors").size()), "no more authors than sent");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<Json> reply = tryParseJson(fuzz::bytesOf(data, size), JsonDuplicateKeys::lastWins);
    if (!reply) {
        return 0;
    }
    checkPixel(*reply);
    checkCommerce(*reply);
    return 0;
}
