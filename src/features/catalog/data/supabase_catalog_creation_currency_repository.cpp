/*
 * Asks the backend for a workspace's catalog creation currency with one remote call, and accepts
 * the reply only when it echoes the workspace, the expected source and the no_send flag. An
 * unconfigured currency comes back as nullopt, while a configured one must be a code listed by
 * OrvaneCurrencies. A reply that fails these checks throws FormatException.
 */
#include "features/catalog/data/supabase_catalog_creation_currency_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/formatters/orvane_currencies.h"
#include "features/catalog/data/catalog_administration_codec.h"

namespace ledgra {

namespace {

using Codec = CatalogAdministrationCodec;

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

} // namespace

QCoro::Task<std::optional<QString>>
SupabaseCatalogCreationCurrencyRepository::catalogCreationCurrency(WorkspaceId workspaceId) {
    Json parameters{{"p_workspace_id", workspaceId.value().toStdString()}};
    QCoro::Task<Json> call =
        m_transport.rpc(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("catalog_creation_currency_v1")},
                        std::move(parameters));
    const Json reply = co_await std::move(call);

    const Json &configured = Codec::field(reply, "configured");
    if (!reply.is_object() || !Codec::isText(Codec::field(reply, "workspace_id"), workspaceId.value()) ||
        !Codec::isText(Codec::field(reply, "source"), QStringLiteral("workspace_owner_country")) ||
        !Codec::isTrue(Codec::field(reply, "no_send")) || !configured.is_boolean()) {
        fail(QStringLiteral("Devise du propriétaire non vérifiée."));
    }
    const Json &code = Codec::field(reply, "currency_code");
    // The flag and the code must agree: false with a null code gives nullopt, false with "EUR"
    // throws, and true with null throws further down.
    if (!configured.get<bool>()) {
        if (!code.is_null()) {
            fail(QStringLiteral("Devise manquante incohérente."));
        }
        co_return std::nullopt;
    }
    if (!code.is_string() || !OrvaneCurrencies::supportedCodes().contains(jsonToQString(code))) {
        fail(QStringLiteral("Devise du propriétaire non reconnue."));
    }
    co_return jsonToQString(code);
}

} // namespace ledgra
