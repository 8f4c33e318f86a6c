// The fetched runtime configuration and the key checks behind it.
#include "app/runtime/ledgra_public_runtime_configuration.h"
#include "app/runtime/ledgra_supabase_configuration.h"

#include "fuzz_support.h"

using namespace ledgra;

// Uses the input twice: whole, as configuration bytes decoded against the built-in fallback, and
// then split into a key and an address for the key checks. A decoded configuration is checked only
// when it is usable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Built on the first run and kept for later ones; being const, it carries nothing from one
    // input to the next.
    static const LedgraSupabaseConfiguration fallback = LedgraSupabaseConfiguration::builtIn();
    const LedgraSupabaseConfiguration decoded =
        LedgraPublicRuntimeConfiguration::decode(fuzz::bytesOf(data, size), fallback);
    if (decoded.isUsable()) {
        const std::optional<QString> &key = decoded.publishableKey();
        fuzz::require(key && LedgraSupabaseConfiguration::isPublicClientKey(*key),
                      "a usable configuration holds a public key");
    }
    const auto [key, address] = fuzz::twoTextsOf(data, size);
    LedgraSupabaseConfiguration::resolve(key, address);
    if (LedgraSupabaseConfiguration::isPublishableKey(key)) {
        fuzz::require(!key.contains(u'\n') && !key.contains(u'\r'), "a publishable key fits in a header line");
    }
    return 0;
}
