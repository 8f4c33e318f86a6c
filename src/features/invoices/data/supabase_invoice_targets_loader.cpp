/*
 * Flattens workspaces, brands and shops into a list of invoice targets, and reads the articles of
 * one target. Targets are loaded in two rounds over the active workspaces, first their brands,
 * then their shops, each through boundedAsyncMap; results are matched by position, so the
 * workspace and brand lists must stay in step. A catalogue is paged in sequence, from the scoped
 * function first and from the administrative one when that yields nothing. A passed limit or a
 * duplicate throws and drops everything gathered so far.
 */
#include "features/invoices/data/supabase_invoice_targets_loader.h"

#include "core/persistence/bounded_async_map.h"
#include "core/persistence/remote_rest_failure.h"
#include "features/invoices/data/invoice_catalog_reply.h"

namespace ledgra {

namespace {

const QString kLedgra = QStringLiteral("ledgra");

// The messages are UTF-8 literals with accents, as in "dupliquée", hence fromUtf8.
[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

QCoro::Task<std::vector<Workspace>> allWorkspaces(OrganizationReadRepository &organization) {
    return walkInvoiceTargetPages<Workspace>(
        [&organization](RepositoryPageRequest request) { return organization.listWorkspaces(request); });
}

// The ids are captured by value because later pages can be requested after this function has
// returned. The repository is captured by reference and must outlive the walk.
QCoro::Task<std::vector<BusinessProfile>> allBrands(OrganizationReadRepository &organization, WorkspaceId workspace) {
    return walkInvoiceTargetPages<BusinessProfile>([&organization, workspace](RepositoryPageRequest request) {
        return organization.listBusinessProfiles(workspace, request);
    });
}

QCoro::Task<std::vector<Store>> allStores(OrganizationReadRepository &organization, WorkspaceId workspace,
                                          BusinessProfileId brand) {
    return walkInvoiceTargetPages<Store>([&organization, workspace, brand](RepositoryPageRequest request) {
        return organization.listStores(workspace, brand, request);
    });
}

// Filters only after every page has been read, so inactive workspaces count towards the walk's
// limit of 2000 items too.
QCoro::Task<QList<Workspace>> readAccessibleWorkspaces(OrganizationReadRepository &organization) {
    QCoro::Task<std::vector<Workspace>> call = allWorkspaces(organization);
    const std::vector<Workspace> workspaces = co_await std::move(call);
    QList<Workspace> active;
    for (const Workspace &workspace : workspaces) {
        if (workspace.isActive()) {
            active.append(workspace);
        }
    }
    co_return active;
}

// The targets of one workspace: its active brands one after another, and in
// each its active shops.
QCoro::Task<QList<InvoiceDraftTarget>> workspaceTargets(OrganizationReadRepository &organization, Workspace workspace,
                                                        std::vector<BusinessProfile> brands) {
    QList<InvoiceDraftTarget> targets;
    for (const BusinessProfile &brand : brands) {
        if (!brand.isActive()) {
            continue;
        }
        QCoro::Task<std::vector<Store>> call = allStores(organization, workspace.id(), brand.id());
        const std::vector<Store> stores = co_await std::move(call);
        for (const Store &store : stores) {
            if (!store.isActive()) {
                continue;
            }
            targets.append(InvoiceDraftTarget(workspace.id(), brand.id(), store.id(), workspace.name(),
                                              brand.displayName(), store.name(), brand.defaultCurrencyCode(),
                                              brand.legalName()));
            // Checked after each append: 2000 targets pass, the 2001st throws, and the shops of
            // the remaining brands are not read.
            if (targets.size() > SupabaseInvoiceTargetsLoader::kMaxTargets) {
                fail("Trop de destinations de facture.");
            }
        }
    }
    co_return targets;
}

QCoro::Task<QList<InvoiceDraftTarget>> readTargets(OrganizationReadRepository &organization,
                                                   std::optional<QList<Workspace>> given) {
    QList<Workspace> listed;
    if (given) {
        listed = std::move(*given);
    } else {
        QCoro::Task<QList<Workspace>> call = readAccessibleWorkspaces(organization);
        listed = co_await std::move(call);
    }
    // A list given by the caller may hold inactive workspaces, so the filter is applied here as
    // well; it changes nothing for a list that was just read.
    std::vector<Workspace> active;
    for (const Workspace &workspace : listed) {
        if (workspace.isActive()) {
            active.push_back(workspace);
        }
    }

    const auto brandsOf = [&organization](const Workspace &workspace) {
        return allBrands(organization, workspace.id());
    };
    QCoro::Task<std::vector<std::vector<BusinessProfile>>> brandsCall = boundedAsyncMap(active, brandsOf);
    const std::vector<std::vector<BusinessProfile>> brands = co_await std::move(brandsCall);

    // The mapped function receives a single element, so the second round runs over the indexes 0,
    // 1, 2 and so on, which lead to both a workspace and its brands.
    std::vector<std::size_t> positions(active.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions[i] = i;
    }
    // Refers to locals of this coroutine, which stay in place while the call below is awaited;
    // neither vector may be changed before then.
    const auto targetsAt = [&organization, &active, &brands](const std::size_t &i) {
        return workspaceTargets(organization, active[i], brands[i]);
    };
    QCoro::Task<std::vector<QList<InvoiceDraftTarget>>> targetsCall = boundedAsyncMap(positions, targetsAt);
    const std::vector<QList<InvoiceDraftTarget>> perWorkspace = co_await std::move(targetsCall);

    QList<InvoiceDraftTarget> targets;
    QSet<QString> keys;
    for (const QList<InvoiceDraftTarget> &workspace : perWorkspace) {
        // Each workspace has passed the limit alone, but the sum may not: with 1500 targets
        // gathered, a workspace of 600 makes 2100 and fails before any of its targets is added.
        if (targets.size() + workspace.size() > SupabaseInvoiceTargetsLoader::kMaxTargets) {
            fail("Trop de destinations de facture.");
        }
        for (const InvoiceDraftTarget &target : workspace) {
            // The set spans all workspaces, and a repeated key fails the load instead of being
            // skipped.
            const QString key = target.key();
            if (keys.contains(key)) {
                fail("Destination de facture dupliquée.");
            }
            keys.insert(key);
            targets.append(target);
        }
    }
    co_return targets;
}

// The first page is asked for with a null p_after_id, later ones with the cursor of the page
// before. Only the administrative function receives p_query.
Json catalogParameters(InvoiceCatalogRead read, const InvoiceDraftTarget &target,
                       const std::optional<QString> &cursor) {
    Json parameters{{"p_workspace_id", target.workspaceId().value().toStdString()},
                    {"p_business_profile_id", target.businessProfileId().value().toStdString()},
                    {"p_after_id", cursor ? Json(cursor->toStdString()) : Json(nullptr)},
                    {"p_limit", kInvoiceTargetPageLimit}};
    if (read == InvoiceCatalogRead::administrative) {
        parameters["p_query"] = "";
    }
    return parameters;
}

// Pages one after another; ids counted over the whole load, other
// currencies included, and cursors strictly rising (code unit by code unit).
QCoro::Task<QList<ConnectedImportCatalogItem>> readCatalog(LedgraRemoteTransport &transport, InvoiceDraftTarget target,
                                                           InvoiceCatalogRead read) {
    const QString function = read == InvoiceCatalogRead::scoped ? QStringLiteral("list_invoice_catalog_v1")
                                                                : QStringLiteral("list_catalog_admin_v1");
    QList<ConnectedImportCatalogItem> kept;
    QSet<QString> ids;
    std::optional<QString> cursor;
    for (;;) {
        QCoro::Task<Json> call = transport.rpc(RemoteFunction{kLedgra, function}, catalogParameters(read, target, cursor));
        const Json reply = co_await std::move(call);
        InvoiceCatalogPage page = decodeInvoiceCatalogPage(read, reply, target);
        for (ConnectedImportCatalogItem &item : page.items) {
            const QString &id = item.id().value();
            if (ids.contains(id)) {
                fail("Catalogue non borné ou dupliqué.");
            }
            ids.insert(id);
            // Counts the ids seen, not the articles kept: 1200 in the target's currency and 900 in
            // others make 2100 and fail, though only 1200 would be returned.
            if (ids.size() > SupabaseInvoiceTargetsLoader::kMaxCatalogItems) {
                fail("Catalogue non borné ou dupliqué.");
            }
            if (item.currencyCode() == target.currencyCode()) {
                kept.append(std::move(item));
            }
        }
        // A missing cursor alone ends the loop; a page without items but with a cursor leads to
        // another request.
        if (!page.cursor) {
            co_return kept;
        }
        // Guarantees progress, so a backend repeating its cursor cannot keep the loop running:
        // after "b", both "b" and "a" throw, while "c" goes on. The first cursor has nothing to be
        // compared with.
        if (cursor && !(*cursor < *page.cursor)) {
            fail("Curseur catalogue invalide.");
        }
        cursor = page.cursor;
    }
}

// Whether a failed administrative read only says that this member may not
// manage the catalogue.
bool isManagementRefusal(const std::exception_ptr &failure) {
    // Rethrows the stored failure only to sort it by type; nothing escapes, as the last handler
    // turns every other exception into false.
    try {
        std::rethrow_exception(failure);
    } catch (const InvoiceCatalogManagementRefused &) {
        return true;
    } catch (const RemoteRestFailure &refusal) {
        // 42501 is PostgreSQL's insufficient_privilege. Other REST failures give false, and the
        // caller then passes them on.
        return refusal.restCode() == QLatin1String("42501");
    } catch (...) {
        return false;
    }
}

QCoro::Task<QList<ConnectedImportCatalogItem>> readTargetCatalog(LedgraRemoteTransport &transport,
                                                                 InvoiceDraftTarget target) {
    QCoro::Task<QList<ConnectedImportCatalogItem>> scopedCall =
        readCatalog(transport, target, InvoiceCatalogRead::scoped);
    QList<ConnectedImportCatalogItem> scoped = co_await std::move(scopedCall);
    // The list is already filtered by currency, so a scoped catalogue holding only articles in
    // other currencies counts as empty and leads to the administrative read.
    if (!scoped.isEmpty()) {
        co_return scoped;
    }
    std::exception_ptr failure;
    // The await must stay inside this block, since a failure of the task surfaces when it is
    // awaited. An administrative read that succeeds is the answer even when it is empty.
    try {
        QCoro::Task<QList<ConnectedImportCatalogItem>> administrativeCall =
            readCatalog(transport, target, InvoiceCatalogRead::administrative);
        co_return co_await std::move(administrativeCall);
    } catch (...) {
        failure = std::current_exception();
    }
    // A time-out, a lost session or an unavailable backend is no empty
    // catalogue: the product-code check must not take it for one.
    if (!isManagementRefusal(failure)) {
        std::rethrow_exception(failure);
    }
    // Still empty here, so a management refusal reaches the caller as an empty list, not as an
    // error.
    co_return scoped;
}

} // namespace

SupabaseInvoiceTargetsLoader::SupabaseInvoiceTargetsLoader(LedgraRemoteTransport &readOnlyTransport)
    : m_transport(readOnlyTransport), m_organization(readOnlyTransport) {}

// This task and the one from loadTargets refer to m_organization, so the loader must stay alive
// until they finish. The task from loadCatalog needs only the transport.
QCoro::Task<QList<Workspace>> SupabaseInvoiceTargetsLoader::loadAccessibleWorkspaces() {
    return readAccessibleWorkspaces(m_organization);
}

QCoro::Task<QList<InvoiceDraftTarget>> SupabaseInvoiceTargetsLoader::loadTargets(std::optional<QList<Workspace>> workspaces) {
    return readTargets(m_organization, std::move(workspaces));
}

QCoro::Task<QList<ConnectedImportCatalogItem>> SupabaseInvoiceTargetsLoader::loadCatalog(InvoiceDraftTarget target) {
    return readTargetCatalog(m_transport, std::move(target));
}

} // namespace ledgra
