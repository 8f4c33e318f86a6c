/*
 * Guides the search for a shop order through the choice of target, provider, store and identifier.
 * Choosing a target reads its stores, and a later choice drops earlier results and restarts a
 * short pause before the search. Store reads and searches have separate epochs, whose tickets keep
 * an abandoned answer from overwriting newer state. The loading flag covers both kinds of work, so
 * no search starts while stores are being read. A single unambiguous result is also set aside for
 * one automatic pickup.
 */
#include "features/imports/application/shop_order_lookup_controller.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "features/imports/data/shop_invoice_source_repository.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kChooseTarget = u"Choisissez la destination Ledgra."_s;
const QString kNoTarget = u"Aucune destination Ledgra autorisée."_s;
const QString kNoSource = u"Aucune boutique connectée et autorisée pour cette destination."_s;
const QString kChooseStore = u"Choisissez la source puis la boutique de la commande."_s;
const QString kSourcesFailed = u"Boutiques indisponibles ou accès refusé. Réessayez."_s;
const QString kTruncated = u"Résultats incomplets : précisez le numéro exact. Aucune préparation automatique."_s;
const QString kCheckOrder = u"Vérifiez la commande et ses montants source."_s;
const QString kNoOrder = u"Aucune commande pour cette source et cette boutique."_s;
const QString kSearchFailed = u"Recherche indisponible ou accès refusé."_s;

// An absent key and a value that is not text both read as empty, so an odd reply fails the
// comparisons instead of throwing.
QString textOf(const Json &map, const char *key) {
    const auto found = map.find(key);
    return found != map.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

bool isTrue(const Json &map, const char *key) {
    const auto found = map.find(key);
    return found != map.end() && found->is_boolean() && found->get<bool>();
}

// Any value other than null counts as an issued invoice, whatever its type.
bool hasIssuedInvoice(const Json &item) {
    const auto found = item.find("issued_invoice_id");
    return found != item.end() && !found->is_null();
}

} // namespace

ShopOrderLookupController::ShopOrderLookupController(ShopInvoiceSourceRepository &repository,
                                                     QList<InvoiceDraftTarget> targets, LedgraClock &clock,
                                                     QObject *parent)
    : QObject(parent), m_repository(repository), m_clock(clock), m_targets(std::move(targets)) {}

// Both epochs end here even if dispose was not called, so a coroutine still waiting is not resumed
// into a destroyed object.
ShopOrderLookupController::~ShopOrderLookupController() {
    m_searchEpoch.invalidate();
    m_targetEpoch.invalidate();
}

void ShopOrderLookupController::notify() {
    if (!m_disposed) {
        emit changed();
    }
}

QStringList ShopOrderLookupController::providers() const {
    QStringList result;
    for (const ShopMappingSource &source : m_sources) {
        if (!result.contains(source.source())) {
            result.append(source.source());
        }
    }
    return result;
}

std::vector<ShopMappingSource> ShopOrderLookupController::providerStores() const {
    std::vector<ShopMappingSource> result;
    for (const ShopMappingSource &source : m_sources) {
        if (m_provider && source.source() == *m_provider) {
            result.push_back(source);
        }
    }
    return result;
}

void ShopOrderLookupController::load() {
    if (m_disposed) {
        return;
    }
    // A lone target needs no choice. The return matters because selectTarget sets its own state
    // and notifies.
    if (m_targets.size() == 1) {
        selectTarget(m_targets.constFirst());
        return;
    }
    m_message = m_targets.isEmpty() ? kNoTarget : kChooseTarget;
    notify();
}

// Callers set their new choice and notify afterwards.
void ShopOrderLookupController::invalidate() {
    m_searchEpoch.drop();
    m_timer.reset();
    m_items.clear();
    m_autoSource.reset();
    m_message.reset();
    // A dropped search no longer clears the flag itself, so it is cleared here, but it stays set
    // while a store read is running.
    m_loading = m_sourcesLoading;
}

// Replacing the timer at each change means that quick typing leads to one search, for the last
// text. A request made while stores load is not lost, as loadSources calls this again when it
// ends.
void ShopOrderLookupController::queueSearch() {
    m_timer.reset();
    if (m_disposed || !m_target || !m_store || m_identifier.isEmpty() || m_loading) {
        return;
    }
    m_timer = m_clock.schedule(kSearchPause, [this] { search(); });
}

void ShopOrderLookupController::selectTarget(const std::optional<InvoiceDraftTarget> &target) {
    if (m_disposed) {
        return;
    }
    // This must come before invalidate, which copies the flag into m_loading. Otherwise, clearing
    // the target during a store read would leave the controller loading for good.
    m_sourcesLoading = false;
    const ResumeToken ticket = m_targetEpoch.next();
    invalidate();
    m_target = target;
    m_sources.clear();
    m_store.reset();
    m_provider.reset();
    if (!m_target) {
        notify();
        return;
    }
    m_loading = true;
    m_sourcesLoading = true;
    notify();
    // Failures end inside loadSources; the sink only sees what cannot happen.
    spawnGuarded(ticket, loadSources(*m_target, ticket), ErrorSink([](const QString &) {}));
}

QCoro::Task<void> ShopOrderLookupController::loadSources(InvoiceDraftTarget target, ResumeToken ticket) {
    try {
        QCoro::Task<std::vector<ShopMappingSource>> reading = m_repository.sources(std::move(target));
        std::vector<ShopMappingSource> sources = co_await resumeIn(ticket, std::move(reading));
        m_sources = std::move(sources);
        const QStringList offered = providers();
        // Provider and store are preselected separately: two stores of one provider give a chosen
        // provider and an open choice of store.
        if (offered.size() == 1) {
            m_provider = offered.constFirst();
        }
        if (m_sources.size() == 1) {
            m_store = m_sources.front();
        }
        if (m_sources.empty()) {
            m_message = kNoSource;
        } else if (!m_store) {
            m_message = kChooseStore;
        } else {
            m_message.reset();
        }
    } catch (const ResumeAbandoned &) {
        // The newer choice that abandoned this read owns the flags and the message now, so they
        // are left alone.
        co_return;
    } catch (...) {
        m_message = kSourcesFailed;
    }
    if (m_disposed || !ticket.isLive()) {
        co_return;
    }
    // Both flags are cleared before queueSearch, which refuses to run while loading. An identifier
    // typed during the read gets its search here.
    m_sourcesLoading = false;
    m_loading = false;
    notify();
    queueSearch();
}

void ShopOrderLookupController::selectProvider(const QString &provider) {
    if (m_disposed) {
        return;
    }
    invalidate();
    m_provider = provider;
    const std::vector<ShopMappingSource> stores = providerStores();
    // With several stores the earlier one is cleared, so no search can run against a store of the
    // previous provider.
    m_store = stores.size() == 1 ? std::optional<ShopMappingSource>(stores.front()) : std::nullopt;
    notify();
    queueSearch();
}

void ShopOrderLookupController::selectStore(const ShopMappingSource &store) {
    if (m_disposed) {
        return;
    }
    invalidate();
    m_store = store;
    notify();
    queueSearch();
}

void ShopOrderLookupController::changeIdentifier(const QString &text) {
    if (m_disposed) {
        return;
    }
    invalidate();
    m_identifier = text.trimmed();
    notify();
    queueSearch();
}

void ShopOrderLookupController::search() {
    m_timer.reset();
    // The conditions are tested again when the pause ends. The length limit is applied only here:
    // an overlong identifier ends without a search or a message.
    if (m_disposed || !m_target || !m_store || m_identifier.isEmpty() || m_identifier.size() > kMaxIdentifier ||
        m_loading) {
        return;
    }
    const ResumeToken ticket = m_searchEpoch.next();
    m_loading = true;
    m_items.clear();
    m_autoSource.reset();
    m_message.reset();
    notify();
    spawnGuarded(ticket, runSearch(*m_target, *m_store, m_identifier, ticket), ErrorSink([](const QString &) {}));
}

// The arguments are copies, so the reply is filtered and compared with what was asked even if the
// selection changes meanwhile.
QCoro::Task<void> ShopOrderLookupController::runSearch(InvoiceDraftTarget target, ShopMappingSource store,
                                                       QString identifier, ResumeToken ticket) {
    try {
        QCoro::Task<Json> searching = m_repository.search(std::move(target), identifier);
        const Json reply = co_await resumeIn(ticket, std::move(searching));
        const bool truncated = isTrue(reply, "truncated");
        QList<Json> items;
        const auto listed = reply.find("items");
        if (listed != reply.end() && listed->is_array()) {
            for (const Json &item : *listed) {
                // Another shop of the same provider may answer the same number.
                if (item.is_object() && textOf(item, "source") == store.source() &&
                    textOf(item, "source_store_id").compare(store.sourceStoreId(), Qt::CaseInsensitive) == 0) {
                    items.append(item);
                }
            }
        }
        m_items = items;
        // Truncation takes precedence even when no item is left after filtering, since the order
        // may be among the results that were cut off.
        m_message = truncated ? kTruncated : (!items.isEmpty() ? kCheckOrder : kNoOrder);
        if (!truncated && items.size() == 1) {
            const Json &only = items.constFirst();
            // One remaining item is not enough for automatic pickup: its reference must equal the
            // typed text, case included, its date must be verified and no invoice may have been
            // issued. Otherwise it is only listed.
            if (textOf(only, "reference") == identifier && textOf(only, "match_kind") == u"reference"_s &&
                isTrue(only, "date_verified") && !hasIssuedInvoice(only)) {
                const QString reference = textOf(only, "source_reference");
                if (!reference.isEmpty()) {
                    m_autoSource = reference;
                }
            }
        }
    } catch (const ResumeAbandoned &) {
        co_return;
    } catch (...) {
        m_items.clear();
        m_autoSource.reset();
        m_message = kSearchFailed;
    }
    if (m_disposed || !ticket.isLive()) {
        co_return;
    }
    m_loading = false;
    notify();
}

std::optional<QString> ShopOrderLookupController::takeAutoSource() {
    std::optional<QString> taken = std::move(m_autoSource);
    // A moved-from optional still holds a value, so without this reset a second call would return
    // a leftover text instead of nothing.
    m_autoSource.reset();
    return taken;
}

void ShopOrderLookupController::dispose() {
    if (m_disposed) {
        return;
    }
    // Set first, so that notify stays silent from here on; a second call returns early.
    m_disposed = true;
    m_searchEpoch.invalidate();
    m_targetEpoch.invalidate();
    m_timer.reset();
    disconnect(this, nullptr, nullptr, nullptr);
}

} // namespace ledgra
