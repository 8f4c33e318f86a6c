/*
 * Checks that draft lines get a product code before an invoice is prepared, and which saved-draft
 * origins the preparation codec supports. Helper functions build lines, drafts and catalogue
 * articles, and Catalog stands in for the remote catalogue while counting reads. With a target and
 * a loader, validate reads the catalogue and returns a copy of the draft carrying the articles'
 * codes, or fails with one message naming the lines at fault. Without them it judges the codes
 * already on the lines. One case runs the real targets loader over a fake transport to check how a
 * timeout is reported.
 */
#include "await_task.h"
#include "fake_session_probe.h"
#include "../data/invoice_data_test_support.h"
#include "../domain/invoice_test_support.h"

#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/persistence/repository_errors.h"
#include "features/invoices/application/invoice_draft_sku_validation.h"
#include "features/invoices/application/invoice_preparation_codec.h"
#include "features/invoices/data/supabase_invoice_targets_loader.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

const QString kItemA = u"11111111-1111-4111-8111-111111111111"_s;
const QString kItemB = u"22222222-2222-4222-8222-222222222222"_s;
// The %1 is filled with the names of the faulty lines, joined by a comma and a space, so expected
// messages fix both the names and their order.
const QString kMissing = u"Code produit (SKU) obligatoire : %1. Renseignez le code dans Produits puis sélectionnez "
                         u"l\u2019article du catalogue."_s;

// A line bound to a catalogue article. By default it has no code of its own, so a code found after
// validation must have come from the catalogue.
InvoiceLineDraft articleLine(qint64 id, const QString &item, const QString &description = u"Article"_s,
                             std::optional<QString> sku = std::nullopt) {
    return InvoiceLineDraft({.id = id,
                             .description = description,
                             .quantity = 1,
                             .unitPriceMinor = 500,
                             .catalogPriceMinor = 500,
                             .catalogItemId = CatalogItemId(item),
                             .sku = std::move(sku)});
}

// A line with no catalogue item id. Even with a code of its own it is refused on a draft that has
// a target.
InvoiceLineDraft freeLine(qint64 id, const QString &description, std::optional<QString> sku = std::nullopt) {
    return InvoiceLineDraft({.id = id, .description = description, .quantity = 1, .unitPriceMinor = 500, .sku = sku});
}

// Starts from empty fields, not from the default draft, so the lines are exactly those passed in.
// Pass std::nullopt as the second argument for a draft without a target.
InvoiceDraft draftOn(QList<InvoiceLineDraft> lines, std::optional<InvoiceDraftTarget> on = target()) {
    InvoiceDraftFields fields;
    fields.lines = std::move(lines);
    fields.target = std::move(on);
    return InvoiceDraft(std::move(fields));
}

// Workspace, profile and currency are copied from the target given, so passing a different target
// yields an article that doesn't belong to the draft under test.
ConnectedImportCatalogItem article(const QString &id, std::optional<QString> sku, const QString &name = u"Café moulu"_s,
                                   const InvoiceDraftTarget &of = target()) {
    return ConnectedImportCatalogItem({.id = CatalogItemId(id),
                                       .workspaceId = of.workspaceId(),
                                       .businessProfileId = of.businessProfileId(),
                                       .name = name,
                                       .unitPriceMinor = 500,
                                       .currencyCode = of.currencyCode(),
                                       .sku = std::move(sku)});
}

// A catalogue loader that counts its calls and answers the given articles or failure.
struct Catalog {
    QList<ConnectedImportCatalogItem> items;
    std::exception_ptr failure;
    int calls = 0;

    // The loader keeps a pointer to this Catalog, so the Catalog must outlive the validation that
    // uses it and must not be moved meanwhile.
    InvoiceCatalogLoader loader() {
        return [this](InvoiceDraftTarget) -> QCoro::Task<QList<ConnectedImportCatalogItem>> {
            // Counted before the failure is raised, so a failed load counts as a read too.
            ++calls;
            if (failure) {
                // Thrown inside the coroutine, the exception is stored in the task and reaches the
                // validation when it awaits the load, as a failed remote call would.
                std::rethrow_exception(failure);
            }
            co_return items;
        };
    }
};

// Returns the message of a validation failure. Other exception types pass through and fail the
// test, so a raw timeout from the loader can't be mistaken for a handled one. The marker text
// returned on success matches none of the expected messages.
QString validationFailure(const InvoiceDraftSkuValidation &validation, const InvoiceDraft &draft) {
    try {
        test::awaitTask(validation.validate(draft));
    } catch (const RepositoryValidationFailure &e) {
        return e.message();
    }
    return u"<no failure>"_s;
}

TEST(InvoiceDraftSkuValidationTest, APassingDraftGetsTheArticlesTrimmedCodes) {
    Catalog catalog{{article(kItemA, u"  CAF-250 "_s), article(kItemB, u"THE-1"_s)}};
    const InvoiceDraftSkuValidation validation(catalog.loader());
    // The first line carries an outdated code and the second none; both must end up with the
    // catalogue's code, the first one trimmed from "  CAF-250 " to "CAF-250".
    const InvoiceDraft draft = draftOn({articleLine(1, kItemA, u"Café"_s, u"old"_s), articleLine(2, kItemB)});
    const InvoiceDraft checked = test::awaitTask(validation.validate(draft));
    ASSERT_EQ(checked.lines().size(), 2);
    EXPECT_EQ(checked.lines()[0].sku(), u"CAF-250"_s);
    EXPECT_EQ(checked.lines()[1].sku(), u"THE-1"_s);
    // Putting the old code back must give the original line again, which proves that validation
    // changed nothing but the code.
    EXPECT_EQ(checked.lines()[0].copyWith({.sku = u"old"_s}), draft.lines()[0]);
    // Two lines, one read: the catalogue is loaded once per validation, not once per line.
    EXPECT_EQ(catalog.calls, 1);

    // A draft without lines is taken as it is, without a catalogue read.
    EXPECT_EQ(test::awaitTask(validation.validate(draftOn({}))), draftOn({}));
    EXPECT_EQ(catalog.calls, 1);
}

TEST(InvoiceDraftSkuValidationTest, FreeLinesFailBeforeAnyCatalogueRead) {
    Catalog catalog{{article(kItemA, u"CAF"_s)}};
    const InvoiceDraftSkuValidation validation(catalog.loader());
    const InvoiceDraft draft =
        draftOn({articleLine(1, kItemA), freeLine(2, u" Livraison "_s, u"LIV"_s), freeLine(3, u"  "_s),
                 freeLine(4, u"Livraison"_s)});
    // Both "Livraison" lines are free lines, so both fail, but the trimmed name appears once. The
    // code LIV does not save the first of them. The blank line has no name to show and is called
    // by its number. The article line is not mentioned, since free lines are reported before the
    // catalogue is consulted.
    EXPECT_EQ(validationFailure(validation, draft), kMissing.arg(u"Livraison, ligne 3"_s));
    EXPECT_EQ(catalog.calls, 0);
}

TEST(InvoiceDraftSkuValidationTest, LinesWithoutACodeInTheCatalogueAreNamedOnce) {
    Catalog catalog{{article(kItemA, u"  "_s, u" Café moulu "_s)}};
    const InvoiceDraftSkuValidation validation(catalog.loader());
    // Named by the article when it exists, else by the line; each name once.
    const InvoiceDraft draft = draftOn({articleLine(1, kItemA, u"Café"_s), articleLine(2, kItemB, u"Thé"_s),
                                        articleLine(3, kItemA, u"Autre"_s), articleLine(4, kItemB, u""_s)});
    EXPECT_EQ(validationFailure(validation, draft), kMissing.arg(u"Café moulu, Thé, ligne 4"_s));
}

TEST(InvoiceDraftSkuValidationTest, ACatalogueOfAnotherPlaceOrAFailedLoadIsNoCheck) {
    const QString mismatch = u"Le catalogue ne correspond pas à cet espace. Actualisez les produits."_s;
    const QString unreadable = u"Impossible de vérifier les codes produits. Actualisez le catalogue avant de préparer "
                               u"ou d\u2019exporter la facture."_s;
    const InvoiceDraftTarget usd = target(u"USD"_s);
    // Differs from the usual target in the workspace but keeps its profile, store and currency, so
    // the workspace alone must cause the mismatch.
    const InvoiceDraftTarget otherWorkspace(WorkspaceId(u"dddddddd-0000-4000-8000-000000000004"_s),
                                            target().businessProfileId(), target().storeId(), u"E"_s, u"M"_s, u"B"_s,
                                            u"XAF"_s, std::nullopt);
    const std::vector<std::pair<const char *, Catalog>> cases{
        {"another workspace", Catalog{{article(kItemA, u"CAF"_s, u"Café"_s, otherWorkspace)}}},
        {"another currency", Catalog{{article(kItemA, u"CAF"_s, u"Café"_s, usd)}}},
        {"one id twice", Catalog{{article(kItemA, u"CAF"_s), article(kItemA, u"CAF"_s)}}},
    };
    // Takes a copy of each row because loader() is not const. The loader points into that copy,
    // which lives until the end of the iteration. The duplicate-id row fails even though both
    // articles have the same code.
    for (auto [name, catalog] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(validationFailure(InvoiceDraftSkuValidation(catalog.loader()), draftOn({articleLine(1, kItemA)})),
                  mismatch);
    }
    Catalog failing;
    // The timeout must come back as a validation failure with advice to refresh, not as the
    // loader's own message.
    failing.failure = std::make_exception_ptr(TimeoutException(u"Délai dépassé."_s));
    EXPECT_EQ(validationFailure(InvoiceDraftSkuValidation(failing.loader()), draftOn({articleLine(1, kItemA)})),
              unreadable);

    // The targets loader itself: an administrative read that times out is a
    // failed check, never a catalogue without products.
    FakeLedgraTransport transport;
    test::FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly(transport, probe);
    SupabaseInvoiceTargetsLoader loader(readOnly);
    // The first read succeeds with a complete, empty page, so the failure can come just from the
    // administrative read that follows. If that timeout were swallowed, the result would be an
    // empty catalogue and the message would wrongly blame the product code.
    transport.answer(u"ledgra.list_invoice_catalog_v1"_s, R"({"items":[],"has_more":false})");
    transport.fail(u"ledgra.list_catalog_admin_v1"_s, std::make_exception_ptr(TimeoutException(u"Délai dépassé."_s)));
    const InvoiceDraftSkuValidation real([&loader](InvoiceDraftTarget of) { return loader.loadCatalog(std::move(of)); });
    EXPECT_EQ(validationFailure(real, draftOn({articleLine(1, kItemA)})), unreadable);
}

TEST(InvoiceDraftSkuValidationTest, WithoutTargetOrLoaderTheLinesMustCarryTheirOwnCode) {
    const InvoiceDraftSkuValidation local;
    const InvoiceDraft noTarget = draftOn({freeLine(1, u"Café"_s, u"CAF"_s)}, std::nullopt);
    EXPECT_EQ(test::awaitTask(local.validate(noTarget)), noTarget);
    // Without a target a free line is acceptable as long as it has a code. A code of spaces counts
    // as none, so both lines are named.
    EXPECT_EQ(validationFailure(local, draftOn({freeLine(1, u"Café"_s, u" "_s), freeLine(2, u"Thé"_s)}, std::nullopt)),
              kMissing.arg(u"Café, Thé"_s));
    // On a target every line must also be a catalogue article.
    EXPECT_EQ(validationFailure(local, draftOn({articleLine(1, kItemA, u"Café"_s, u"CAF"_s), freeLine(2, u"Thé"_s, u"T"_s)})),
              kMissing.arg(u"Thé"_s));
    // Without a loader the article line's own code is enough, and the draft comes back unchanged.
    const InvoiceDraft onTarget = draftOn({articleLine(1, kItemA, u"Café"_s, u"CAF"_s)});
    EXPECT_EQ(test::awaitTask(local.validate(onTarget)), onTarget);

    Catalog unused;
    const InvoiceDraftSkuValidation withLoader(unused.loader());
    EXPECT_EQ(test::awaitTask(withLoader.validate(noTarget)), noTarget);
    // Having a loader makes no difference when the draft has no target: there is no place whose
    // catalogue could be read.
    EXPECT_EQ(unused.calls, 0);
}

TEST(InvoicePreparationCodecTest, OnlyManualAndFormDraftsAreSaved) {
    // A draft with no source reference is supported, and so is one accepted prefix. The last row
    // differs from the accepted one by a single capital letter, so the prefix is matched with its
    // case.
    const std::vector<std::pair<std::optional<QString>, bool>> cases{
        {std::nullopt, true},        {u"quorel:sub-1"_s, true},      {u"tellura:B-1"_s, false},
        {u"shop_order:o-1"_s, false}, {u"vantro:o-2"_s, false},       {u"Quorel:sub-1"_s, false},
    };
    for (const auto &[reference, supported] : cases) {
        SCOPED_TRACE(reference.value_or(u"none"_s).toStdString());
        InvoiceDraftFields fields;
        fields.sourceReference = reference;
        EXPECT_EQ(InvoicePreparationCodec::supports(InvoiceDraft(std::move(fields))), supported);
    }
}

} // namespace
} // namespace ledgra::invoice_testing
