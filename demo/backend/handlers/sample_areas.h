#pragma once

#include "core/json/canonical_json.h"

namespace ledgra::sample {

class SampleRegistry;
class SampleState;
struct SampleCall;

// One function per area, each in its own file of this folder. A new area adds
// its file, its line here and its call in sample_areas.cpp.
void registerAuthArea(SampleRegistry &registry);         // /auth/v1: codes, passwords, refresh, sign-out
void registerStartupArea(SampleRegistry &registry);      // runtime configuration, release catalog
void registerOrganisationArea(SampleRegistry &registry); // workspaces, brands, shops, members, roles, profiles
void registerCatalogArea(SampleRegistry &registry);      // articles, categories, catalog shops, directory, stock, links
void registerInvoicesArea(SampleRegistry &registry);     // issued invoices: issuing, history pages, origin
void registerVeyraArea(SampleRegistry &registry);        // historical invoice versions, links, replacements, copies
void registerPaymentsArea(SampleRegistry &registry);     // invoice money: its tables, rights and five functions
void registerInvoiceCreationArea(SampleRegistry &registry); // numbering, price right, historical creation context
void registerInvoiceHistoryArea(SampleRegistry &registry); // earlier-product history, issued invoice documents
void registerInvoiceArchiveArea(SampleRegistry &registry); // the stored PDFs of issued invoices, A4 and rolls
void registerImportsArea(SampleRegistry &registry);      // form submissions searched for the fast form invoice
void registerStockArea(SampleRegistry &registry);        // kelvro: locations, stock tables, capabilities, shop directory
void registerDocumentPresentationArea(SampleRegistry &registry); // brand presentations of the shops
void registerInvoiceAuthorsArea(SampleRegistry &registry); // invoice authors and their codes
void registerInvoicePreparationsArea(SampleRegistry &registry); // saved drafts and their form sources
void registerShopOrdersArea(SampleRegistry &registry);   // shop orders searched, previewed and their saved preparations
void registerTrackingArea(SampleRegistry &registry);     // the workspace pixel, its key hand-off, the shop invoicing link
void registerBrandArea(SampleRegistry &registry);        // brand billing forms, the phone fields' countries
void registerPellikArea(SampleRegistry &registry);       // the delivery product's view of an issued invoice
void registerPhysicalOffersArea(SampleRegistry &registry); // physical offer proposals and their decisions
void registerShopOperationsArea(SampleRegistry &registry); // shop switches and receipts, local shops, a shop's journal

// A shop's status as the shop operations keep it (active, available and
// revision), for the shop list of the stock area.
Json shopOperationState(const SampleState &state, const QString &workspace, const QString &source,
                        const QString &storeId);

// The catalog area's stock tracking switch, also reached through the stock
// area's shop command.
Json enableCatalogStockCommand(SampleCall &call, const Json &arguments);

} // namespace ledgra::sample
