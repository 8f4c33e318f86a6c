// Start addresses against the sign-on contract and the callback guard.
#include "app/auth/ledgra_sso_contract.h"
#include "app/runtime/ledgra_callback_guard.h"

#include "fuzz_support.h"

using namespace ledgra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = fuzz::textOf(data, size);
    for (const QUrl &address : {QUrl(text), QUrl(text, QUrl::StrictMode), QUrl::fromEncoded(text.toUtf8())}) {
        const std::optional<QString> blocked = LedgraCallbackGuard::blockedReason(address);
        const bool tokens = LedgraCallbackGuard::carriesTokenKey(address);
        fuzz::require(!tokens || blocked == QStringLiteral("auth_payload_rejected"), "a token key is always refused");
        // The two doors read addresses each their own way (the guard also reads
        // undecodable queries as written, the contract also takes a bare key in
        // the fragment); the start applies both, so each must keep its word.
        const bool forbidden = LedgraSsoContract::hasForbiddenTokenParameters(address);
        const LedgraInitialAuthIntent intent = LedgraInitialAuthIntent::capture(address);
        fuzz::require(!forbidden || intent.kind() == LedgraInitialAuthIntentKind::rejected,
                      "the intent refuses token parameters");
        LedgraSsoContract::isCallback(address);
        LedgraSsoContract::isLogout(address);
        fuzz::refusing([&] { LedgraSsoContract::callbackSource(address); });
        fuzz::refusing([&] { LedgraSsoContract::cleanReturnTo(address); });
        fuzz::refusing([&] { LedgraSsoCallbackRequest::parse(address); });
    }
    LedgraSsoContract::isValidState(text);
    LedgraSsoContract::isValidCode(text);
    fuzz::refusing([&] { LedgraSsoContract::startUri(text); });
    const auto items = LedgraSsoContract::formQueryItems(text);
    const QString encoded = LedgraSsoContract::formEncodedQuery(items);
    fuzz::require(LedgraSsoContract::formQueryItems(encoded) == items, "form items survive their own encoding");
    return 0;
}
