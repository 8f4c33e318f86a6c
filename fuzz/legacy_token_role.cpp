// The role claim of a legacy anonymous key.
#include "app/runtime/ledgra_supabase_configuration.h"

#include "fuzz_support.h"

using namespace ledgra;

// Takes the whole input as one token; when a role is found in it, the token must hold exactly two
// dots and no newline.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString token = fuzz::textOf(data, size);
    if (LedgraSupabaseConfiguration::legacyTokenRole(token)) {
        fuzz::require(token.count(u'.') == 2 && !token.contains(u'\n'), "three base64url parts and nothing else");
    }
    return 0;
}
