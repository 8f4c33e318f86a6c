// What the program reads before anyone signs in: its runtime configuration
// (the backend address and public key) and the release catalog.
#include "handlers/sample_areas.h"

#include "sample_registry.h"
#include "sample_state.h"

namespace ledgra::sample {

namespace {

loopback::HttpResponse runtimeConfiguration(SampleCall &call) {
    if (call.request.method != "GET") {
        throw SampleError::gateway(405, QStringLiteral("Method not allowed"));
    }
    return jsonReply(200, Json{{"config",
                                {{"SUPABASE_URL", call.settings.advertisedUrl.toStdString()},
                                 {"SUPABASE_PUBLISHABLE_KEY", call.settings.publicKey.toStdString()}}}});
}

loopback::HttpResponse androidCatalog(SampleCall &call) {
    const Json catalog = call.state.releaseCatalog(QStringLiteral("android"));
    if (catalog.is_null()) {
        throw SampleError::gateway(404, QStringLiteral("Not found"));
    }
    return jsonReply(200, catalog);
}

} // namespace

void registerStartupArea(SampleRegistry &registry) {
    // The program asks it with no header of its own.
    registry.addFunction(QStringLiteral("orvane-runtime-config"), SampleAccess::open, runtimeConfiguration);
    registry.addRoute("GET", "/ledgra-releases/android.json", SampleAccess::open, androidCatalog);
}

} // namespace ledgra::sample
