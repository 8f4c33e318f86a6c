/*
 * Reads a workspace's store directory page by page and turns the replies into store identities.
 * readWorkspace owns the loop and a single PageState; it hands each reply to decodePage, which
 * appends the accepted stores and returns the cursor for the next call, or none to stop. The sets
 * in PageState span the pages, so a store or cursor that comes back several pages later is still
 * caught. A refusal throws and drops the state, so a partial directory never reaches the caller.
 */
#include "features/catalog/data/shop_store_catalog_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/platform/ledgra_public_address.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/shop_product_link_codec.h"

namespace ledgra {

namespace {

using Codec = CatalogAdministrationCodec;

constexpr qsizetype kMaxTextLength = 180;
constexpr qsizetype kMaxLongTextLength = 512;

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

QString directoryText(const Json &value, qsizetype maximum) {
    return ShopProductLinkCodec::text(value, maximum);
}

// JSON null gives none, while an empty text is kept as an empty text; anything else goes through
// the 512-character rule.
std::optional<QString> optionalDirectoryText(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return ShopProductLinkCodec::textOrEmpty(value, kMaxLongTextLength);
}

} // namespace

std::optional<QString> ShopStoreCatalogRepository::publicLogoUrl(const Json &value) {
    // A logo that is not a text only leaves the store without a logo; it does not fail the page.
    if (!value.is_string()) {
        return std::nullopt;
    }
    return ledgraPublicLogoAddress(jsonToQString(value));
}

std::optional<QString> ShopStoreCatalogRepository::decodePage(const Json &reply, const QString &workspaceId,
                                                              const std::optional<QString> &cursor, PageState &state) {
    if (!reply.is_object()) {
        fail(QStringLiteral("Correspondance invalide."));
    }
    const Json &stores = Codec::field(reply, "stores");
    const Json &hasMore = Codec::field(reply, "has_more");
    // The reply must name the requested workspace, and a page longer than the p_limit that was
    // asked for is refused rather than cut.
    if (!Codec::isText(Codec::field(reply, "workspace_id"), workspaceId) ||
        !Codec::isTrue(Codec::field(reply, "no_send")) || !stores.is_array() ||
        stores.size() > std::size_t(kPageSize) || !hasMore.is_boolean()) {
        fail(QStringLiteral("Annuaire boutiques hors périmètre."));
    }

    for (const Json &store : stores) {
        if (!store.is_object()) {
            fail(QStringLiteral("Correspondance invalide."));
        }
        const QString source = directoryText(Codec::field(store, "source"), kMaxTextLength);
        const QString externalStoreId = directoryText(Codec::field(store, "external_store_id"), kMaxTextLength);
        // Counted before any row is skipped: a skipped row still may not repeat.
        const QString providerKey = source + QLatin1Char(':') + externalStoreId;
        if (!Codec::isText(Codec::field(store, "workspace_id"), workspaceId) ||
            state.seenStores.contains(providerKey)) {
            fail(QStringLiteral("Boutique dupliquée ou hors workspace."));
        }
        state.seenStores.insert(providerKey);

        const Json &authorization = Codec::field(store, "authorization_status");
        const Json &storeIdValue = Codec::field(store, "store_id");
        // A store without an id is skipped only when it still waits for authorisation. With any
        // other status the missing id contradicts the row, and the read fails.
        if (storeIdValue.is_null()) {
            if (Codec::isText(authorization, QStringLiteral("authorization_required"))) {
                continue;
            }
            fail(QStringLiteral("Autorisation boutique non confirmée."));
        }
        if (!storeIdValue.is_string()) {
            fail(QStringLiteral("Identifiant manquant."));
        }
        const QString storeId =
            LedgraRemoteValueCodec::uuid(jsonToQString(storeIdValue), QStringLiteral("shop_product_link"));
        // The connection must carry the same id as the store, compared with the form the UUID rule
        // returned.
        if (!Codec::isText(Codec::field(store, "connection_id"), storeId)) {
            fail(QStringLiteral("Identité connexion différente."));
        }
        // This skip comes after the identity checks, so an inactive store with a malformed id
        // still fails the read.
        if (!Codec::isText(Codec::field(store, "status"), QStringLiteral("active")) ||
            !Codec::isText(authorization, QStringLiteral("authorized"))) {
            continue;
        }

        std::optional<QString> logo = publicLogoUrl(Codec::field(store, "store_logo_url"));
        // The result is dropped: the call serves only to refuse a malformed MIME type.
        optionalDirectoryText(Codec::field(store, "store_logo_mime_type"));
        std::optional<QString> logoVersion = optionalDirectoryText(Codec::field(store, "store_logo_version"));
        std::optional<QString> catalogStatus = optionalDirectoryText(Codec::field(store, "catalog_status"));

        // Keyed by the connected id, not the external one: external stores 7 and 8 of one source
        // pass the earlier check, but are refused here if both carry the same store_id.
        const QString key = source + QLatin1Char(':') + storeId;
        for (const ShopStoreDirectory::Entry &entry : state.result) {
            if (entry.first == key) {
                fail(QStringLiteral("Connexion boutique dupliquée."));
            }
        }
        state.result.emplace_back(
            key, ShopStoreIdentity(source, storeId, std::move(logo), std::move(logoVersion), std::move(catalogStatus)));
    }

    const Json &nextAfter = Codec::field(reply, "next_after");
    if (!hasMore.get<bool>()) {
        if (!nextAfter.is_null()) {
            fail(QStringLiteral("Curseur final inattendu."));
        }
        return std::nullopt;
    }
    const QString next = directoryText(nextAfter, kMaxLongTextLength);
    // Each condition would let the loop run without progress. With cursors A, B, then A again, the
    // third page is refused because A is already in seenCursors.
    if (stores.empty() || next == cursor || state.seenCursors.contains(next)) {
        fail(QStringLiteral("Pagination boutiques interrompue."));
    }
    state.seenCursors.insert(next);
    return next;
}

QCoro::Task<ShopStoreDirectory> ShopStoreCatalogRepository::readWorkspace(WorkspaceId workspaceId) {
    // The transport is taken before the first suspension and nothing later reads this object, so
    // only the transport has to outlive a pending read.
    LedgraRemoteTransport &transport = m_transport;
    const QString workspace = workspaceId.value();
    PageState state;
    std::optional<QString> cursor;
    for (int page = 1;; ++page) {
        Json parameters{{"p_workspace_id", workspace.toStdString()},
                        {"p_product", "ledgra"},
                        {"p_after", cursor ? Json(cursor->toStdString()) : Json(nullptr)},
                        {"p_limit", kPageSize}};
        QCoro::Task<Json> call =
            transport.rpc(RemoteFunction{QStringLiteral("public"), QStringLiteral("shop_store_catalog_workspace_v1")},
                          std::move(parameters));
        const Json reply = co_await std::move(call);
        cursor = decodePage(reply, workspace, cursor, state);
        if (!cursor) {
            co_return ShopStoreDirectory(std::move(state.result));
        }
        // Reached only when page 1000 still announces more: after at most 100,000 rows the read
        // fails instead of returning a shortened list.
        if (page == kMaxPages) {
            fail(QStringLiteral("Annuaire trop volumineux : lecture incomplète."));
        }
    }
}

QCoro::Task<ShopStoreDirectory> ShopStoreCatalogRepository::read(InvoiceDraftTarget target) {
    LedgraRemoteTransport &transport = m_transport;
    // This local repository lives in the coroutine frame until the awaited read has ended.
    ShopStoreCatalogRepository directory(transport);
    QCoro::Task<ShopStoreDirectory> reading = directory.readWorkspace(target.workspaceId());
    co_return co_await std::move(reading);
}

} // namespace ledgra
