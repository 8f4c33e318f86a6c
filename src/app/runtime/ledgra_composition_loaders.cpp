#include "app/runtime/ledgra_composition_loaders.h"

#include "features/invoices/data/supabase_invoice_issue_composition_loader.h"
#include "features/workspaces/data/supabase_organization_read_repository.h"

namespace ledgra {

namespace {

struct InterimLoaders {
    InterimLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe, LedgraRemoteTransport &readOnlyTransport)
        : organisation(transport), invoices(transport, probe, readOnlyTransport) {}
    SupabaseOrganizationReadRepository organisation;
    LocalImportPageCompositionLoader imports;
    SupabaseInvoiceIssueCompositionLoader invoices;
};

QCoro::Task<StockPageComposition> loadWorkspaces(OrganizationReadRepository *organisation) {
    QList<StockWorkspaceOption> workspaces;
    RepositoryPageRequest request{100, std::nullopt};
    for (;;) {
        const RepositoryPage<Workspace> page = co_await organisation->listWorkspaces(request);
        for (const Workspace &workspace : page.items()) {
            workspaces.append(StockWorkspaceOption{workspace.id().value(), workspace.name()});
        }
        if (!page.hasMore() || !page.nextCursor()) {
            break;
        }
        request.cursor = page.nextCursor();
    }
    co_return StockPageComposition(StockContextCatalog({}, {}, std::move(workspaces)), nullptr,
                                   [](const QString &, const QString &) { return StockAccessPolicy::unavailable(); },
                                   StockPageRuntimeMode::remoteReadOnly);
}

QCoro::Task<std::optional<ImportPageComposition>> loadImports(ImportPageCompositionLoader *loader) {
    co_return co_await loader->load();
}

} // namespace

LedgraCompositionLoaders ledgraInterimCompositionLoaders(LedgraRemoteTransport &transport, LedgraSessionProbe &probe,
                                                         LedgraRemoteTransport &readOnlyTransport) {
    auto owner = std::make_shared<InterimLoaders>(transport, probe, readOnlyTransport);
    InterimLoaders *loaders = owner.get();
    LedgraCompositionLoaders result;
    result.loads.stock = [loaders] { return loadWorkspaces(&loaders->organisation); };
    result.loads.imports = [loaders] { return loadImports(&loaders->imports); };
    result.loads.invoices = [loaders] { return loaders->invoices.load(); };
    result.owner = owner;
    return result;
}

} // namespace ledgra
