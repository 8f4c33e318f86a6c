// Route texts, start addresses and the shop hand-off values they may carry.
#include "navigation/ledgra_route_map.h"

#include "fuzz_support.h"

using namespace ledgra;

// Splits the input into a route and an address and runs three groups of calls, each in its own
// fuzz::refusing so that a refusal in one does not stop the next. Normalised routes and shop
// hand-offs are checked against the route map's rules; the start address calls are run without a
// check on their results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto texts = fuzz::twoTextsOf(data, size); // no structured binding: clang 14 cannot capture one
    const QString &route = texts.first;
    const QString &address = texts.second;
    fuzz::refusing([&] {
        const QString normalized = LedgraRouteMap::normalize(route);
        fuzz::require(normalized.startsWith(u'/') && !normalized.contains(u'?'), "a route without its query");
        LedgraRouteMap::resolve(normalized);
        LedgraRouteMap::build(LedgraRouteSettings{route, {}});
    });
    fuzz::refusing([&] {
        if (const auto handOff = LedgraRouteMap::shopHandOff(route)) {
            fuzz::require(LedgraRouteMap::isShopWorkspaceValue(handOff->workspaceId.value()), "a checked workspace");
            // A hand-off may come without a source; one that is present must pass.
            fuzz::require(!handOff->source || LedgraRouteMap::isShopSourceValue(*handOff->source), "a checked source");
        }
    });
    fuzz::refusing([&] {
        const QUrl url(address);
        LedgraRouteMap::initialRoute(url);
        LedgraRouteMap::startRoute(route, url);
        LedgraRouteMap::startRoute(std::nullopt, url);
    });
    return 0;
}
