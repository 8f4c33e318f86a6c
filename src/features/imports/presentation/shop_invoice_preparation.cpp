/*
 * Turns one shop order into an invoice draft in a fixed sequence: obtain a snapshot, check that
 * its products and address are complete, load the catalogue, map, then reapply saved edits. The
 * snapshot comes from the saved preparation or from a fresh preview, and the later steps treat
 * both alike. After the awaited calls the request is checked for being current, and an outdated
 * one ends quietly with no draft. Refusals the user should read are thrown as
 * ShopPreparationFailure.
 */
#include "features/imports/presentation/shop_invoice_preparation.h"

#include "core/domain/ledgra_errors.h"
#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/imports/application/shop_invoice_catalog_reader.h"
#include "features/imports/application/shop_invoice_draft_mapper.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/data/shop_preparation_repository.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Strict on purpose of the checks below: a missing key, a null, the number 1 or the string "true"
// all count as not true.
bool isTrue(const Json &map, const char *key) {
    const auto found = map.find(key);
    return found != map.end() && found->is_boolean() && found->get<bool>();
}

// Contract 2 reads the catalogue through the product links in the order's own currency; any other
// contract, or none, goes through the composition's loader with a currency worked out from the
// target and the order.
QCoro::Task<QList<ConnectedImportCatalogItem>> catalogFor(const ShopInvoicePreparation &p, const Json &snapshot) {
    const auto contract = snapshot.find("product_currency_contract");
    const auto currency = snapshot.find("currency");
    const Json orderCurrency = currency != snapshot.end() ? *currency : Json();
    if (contract != snapshot.end() && contract->is_number_integer() && contract->get<qint64>() == 2) {
        // A missing or non-string currency is passed on as an empty code, not refused here.
        const QString code = orderCurrency.is_string() ? QString::fromStdString(orderCurrency.get<std::string>()) : QString();
        QCoro::Task<QList<ConnectedImportCatalogItem>> reading =
            readShopInvoiceCatalog(*p.imports->shopSources->productLinks(), *p.target, code);
        co_return co_await std::move(reading);
    }
    // Without a loader the draft is still mapped, against an empty catalogue.
    if (!p.imports->loadCatalog) {
        co_return QList<ConnectedImportCatalogItem>{};
    }
    QCoro::Task<QList<ConnectedImportCatalogItem>> loading =
        p.imports->loadCatalog(shopInvoiceTargetCurrency(*p.target, orderCurrency));
    co_return co_await std::move(loading);
}

} // namespace

QString shopSummaryProviderLabel(const QString &provider) {
    if (provider == u"youcan"_s) {
        return u"YouCan"_s;
    }
    if (provider == u"shopify"_s) {
        return u"Shopify"_s;
    }
    if (provider == u"vantro"_s) {
        return u"Vantro"_s;
    }
    return u"Shop"_s;
}

QCoro::Task<std::optional<InvoiceDraft>> prepareShopInvoiceDraft(ShopInvoicePreparation p) {
    if (!p.imports || !p.imports->shopSources || !p.target) {
        throw StateException(u"Source Shop indisponible."_s);
    }
    // Without an isCurrent callback the request counts as current throughout.
    const auto current = [&p] { return !p.isCurrent || p.isCurrent(); };
    // Held here: the composition may be replaced while the calls run.
    const std::shared_ptr<ShopInvoiceSourceRepository> sources = p.imports->shopSources;

    std::optional<Json> snapshot;
    std::optional<ShopPreparation> saved;
    // preferSaved falls back to a preview when nothing is saved; restore insists on a saved draft
    // and throws below. With neither set, the saved preparation is not read at all.
    if (p.preferSaved || p.restore) {
        QCoro::Task<ShopPreparation> reading = sources->preparations()->read(*p.target, p.sourceReference);
        ShopPreparation preparation = co_await std::move(reading);
        if (!current()) {
            co_return std::nullopt;
        }
        // Reported before the stale check, so the caller learns the revision even when the saved
        // draft is then refused.
        if (preparation.revision && p.onRevision) {
            p.onRevision(*preparation.revision);
        }
        if (preparation.saved && preparation.stale) {
            throw ShopPreparationFailure(
                u"La commande ou ses correspondances ont changé. Préparez puis enregistrez à nouveau."_s, false);
        }
        if (p.restore && !preparation.saved) {
            throw ShopPreparationFailure(u"Aucun brouillon enregistré pour ce compte et cette destination."_s, false);
        }
        // The edits are later applied with this revision on top of this snapshot, so the record is
        // kept only when it has both.
        if (preparation.saved && preparation.snapshot && preparation.revision) {
            snapshot = preparation.snapshot;
            saved = std::move(preparation);
        }
    }
    if (!snapshot) {
        QCoro::Task<Json> previewing = sources->preview(*p.target, p.sourceReference);
        snapshot = co_await std::move(previewing);
    }
    if (!current()) {
        co_return std::nullopt;
    }
    // Handed over before the completeness checks, so the caller can show the order even when it is
    // refused just below.
    if (p.onSnapshot) {
        p.onSnapshot(*snapshot);
    }
    if (!isTrue(*snapshot, "catalog_complete")) {
        throw ShopPreparationFailure(u"Chaque produit et variante doit être lié à un article Ledgra actif. Résolvez "
                                     u"les correspondances avant de préparer le brouillon."_s,
                                     true);
    }
    // Runs for a saved snapshot too: one still marked incomplete asks for the address again.
    if (!isTrue(*snapshot, "address_complete")) {
        if (!p.askAddress) {
            co_return std::nullopt;
        }
        const auto customer = snapshot->find("customer");
        QCoro::Task<std::optional<Json>> asking =
            p.askAddress(p.context, customer != snapshot->end() ? *customer : Json::object());
        const std::optional<Json> completed = co_await std::move(asking);
        // A customer returned unchanged passes this test, so an address put off until later still
        // produces a draft; only a cancelled question stops here.
        if (!current() || !completed) {
            co_return std::nullopt;
        }
        (*snapshot)["customer"] = *completed;
    }
    QCoro::Task<QList<ConnectedImportCatalogItem>> loading = catalogFor(p, *snapshot);
    const QList<ConnectedImportCatalogItem> catalog = co_await std::move(loading);
    if (!current()) {
        co_return std::nullopt;
    }
    InvoiceDraft draft = ShopInvoiceDraftMapper().map(*snapshot, *p.target, catalog);
    // saved is set only where a revision was present, which is what makes dereferencing the
    // revision valid.
    if (saved) {
        draft = ShopDraftEditsCodec::apply(draft, saved->draftEdits, saved->author, *saved->revision);
    }
    co_return draft;
}

} // namespace ledgra
