/*
 * Runs scanInvoiceProduct on a draft controller with small catalogues and checks which line a
 * scanned reference ends up on. A scan may fill a blank line, raise the quantity of a line that
 * already has the article, or add a line. The Scanner helper holds one controller, so successive
 * scans in a test build on the same draft. Failures must leave the lines as they were, including
 * when the error comes after a line has been added.
 */
#include "invoice_controller_test_support.h"

#include "core/domain/exact_integer.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_product_scan.h"

#include <QSignalSpy>

namespace ledgra::invoice_testing {
namespace {

// The two ids differ in their last digit only, so an expectation on the wrong article is easy to
// misread.
const QString kFirst = u"22222222-2222-4222-8222-222222222221"_s;
const QString kSecond = u"22222222-2222-4222-8222-222222222222"_s;

// Workspace, profile and currency are copied from one target, so the article matches a draft on
// that target. Passing another target gives an article that shares a SKU but falls outside the
// brand's currency.
ConnectedImportCatalogItem scannable(const QString &id, const QString &sku, qint64 price = 2500,
                                     const InvoiceDraftTarget &of = target()) {
    return ConnectedImportCatalogItem({.id = CatalogItemId(id),
                                       .workspaceId = of.workspaceId(),
                                       .businessProfileId = of.businessProfileId(),
                                       .name = u"Savon karité"_s,
                                       .unitPriceMinor = price,
                                       .currencyCode = of.currencyCode(),
                                       .sku = sku});
}

// The target is set after draftOf has built the draft, because scanning is refused on a draft
// without one.
InvoiceDraft retail(QList<InvoiceLineDraft> lines, InvoiceTemplateType type = InvoiceTemplateType::retail) {
    InvoiceDraftFields fields = draftOf(std::move(lines), type).fields();
    fields.target = target();
    return InvoiceDraft(std::move(fields));
}

// Ids run from 1 to count and every line costs 100, so none is blank and a scan cannot reuse one.
InvoiceDraft fullLines(qsizetype count) {
    QList<InvoiceLineDraft> lines;
    for (qint64 id = 1; id <= count; ++id) {
        lines.append(line(id, 1, 100));
    }
    return retail(lines);
}

// The clock and the random source are declared before the controller because members are built in
// declaration order and the controller's constructor receives both.
struct Scanner {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller;

    explicit Scanner(const InvoiceDraft &draft) : controller(clock, random, draft) {}
    void scan(const QString &reference, const QList<ConnectedImportCatalogItem> &catalog) {
        scanInvoiceProduct(controller, reference, catalog);
    }
};

TEST(InvoiceProductScan, RefusalsLeaveTheDraftAsItWas) {
    const QList<ConnectedImportCatalogItem> catalog{scannable(kFirst, u"123"_s)};
    InvoiceDraftFields untargeted = retail({line(1, 1, 0)}).fields();
    untargeted.target.reset();
    // Two different articles share SKU 123. Neither may be picked silently, so the scan has to
    // stop.
    const QList<ConnectedImportCatalogItem> ambiguous{scannable(kFirst, u"123"_s), scannable(kSecond, u"123"_s)};
    // The line already holds the scanned article at 999999, so counting one more would pass the
    // limit.
    const InvoiceDraft atMaximum = retail({InvoiceLineDraft({.id = 1,
                                                             .description = u"Savon"_s,
                                                             .quantity = 999999,
                                                             .catalogItemId = CatalogItemId(kFirst),
                                                             .sku = u"123"_s})});
    const struct {
        const char *name;
        InvoiceDraft draft;
        QString reference;
        QList<ConnectedImportCatalogItem> catalog;
        QString message;
    } cases[] = {
        {"letters", retail({line(1, 1, 0)}), u"12a"_s, catalog, u"Scannez une référence numérique."_s},
        {"blank", retail({line(1, 1, 0)}), u"   "_s, catalog, u"Scannez une référence numérique."_s},
        {"101 digits", retail({line(1, 1, 0)}), QString(101, u'1'), catalog, u"Scannez une référence numérique."_s},
        {"other digits", retail({line(1, 1, 0)}), u"١٢٣"_s, catalog, u"Scannez une référence numérique."_s},
        {"a service draft", retail({line(1, 1, 0)}, InvoiceTemplateType::service), u"123"_s, catalog,
         u"Sélectionnez une boutique de produits."_s},
        {"no target", InvoiceDraft(untargeted), u"123"_s, catalog, u"Sélectionnez une boutique de produits."_s},
        {"unknown", retail({line(1, 1, 0)}), u"124"_s, catalog, u"Référence inconnue dans cette marque."_s},
        {"ambiguous", retail({line(1, 1, 0)}), u"123"_s, ambiguous, u"Référence ambiguë. Corrigez le catalogue."_s},
        {"at the maximum quantity", atMaximum, u"123"_s, catalog, u"Quantité maximale atteinte."_s},
        {"100 full lines", fullLines(100), u"123"_s, catalog, u"100 articles maximum par facture."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Scanner scanner(c.draft);
        const InvoiceDraft before = scanner.controller.draft();
        // The spy is attached after construction and just before the scan, so it counts only what
        // the scan emits.
        QSignalSpy spy(&scanner.controller, &InvoiceDraftController::changed);
        EXPECT_EQ(messageOf<FormatException>([&] { scanner.scan(c.reference, c.catalog); }), c.message);
        // No signal at all is allowed: changing the draft and then restoring it would leave equal
        // lines but still notify listeners.
        EXPECT_EQ(spy.count(), 0);
        EXPECT_TRUE(scanner.controller.draft() == before);
    }
}

TEST(InvoiceProductScan, FillsTheBlankLineThenCountsOneMore) {
    // One line with an empty description and no price is what counts as blank here, and the scan
    // is expected to reuse it.
    Scanner scanner(retail({line(1, 1, 0).copyWith({.description = u""_s})}));
    // An article of another currency with the same code is not one of the brand's.
    const QList<ConnectedImportCatalogItem> catalog{scannable(kSecond, u"123"_s, 9000, target(u"USD"_s)),
                                                    scannable(kFirst, u"123"_s)};
    // The spaces around the code are ignored. The USD article comes first in the catalogue, so
    // taking the first SKU match would bind the wrong article at 9000 instead of 2500.
    scanner.scan(u" 123 "_s, catalog);
    ASSERT_EQ(scanner.controller.draft().lines().size(), 1);
    const InvoiceLineDraft filled = scanner.controller.draft().lines().first();
    EXPECT_EQ(filled.catalogItemId(), CatalogItemId(kFirst));
    EXPECT_EQ(filled.unitPriceMinor(), 2500);
    // Filling the blank line keeps its quantity of 1; the scan that binds the article does not
    // also add one.
    EXPECT_EQ(filled.quantity(), 1);

    scanner.scan(u"123"_s, catalog);
    ASSERT_EQ(scanner.controller.draft().lines().size(), 1);
    EXPECT_EQ(scanner.controller.draft().lines().first().quantity(), 2);
    EXPECT_EQ(scanner.controller.draft().subtotalMinor(), 5000);

    // Another article goes on a new line.
    scanner.scan(u"456"_s, {scannable(kSecond, u"456"_s, 700)});
    // No blank line is left and article 456 is on no line yet, so it is appended, with the next
    // id, 2.
    ASSERT_EQ(scanner.controller.draft().lines().size(), 2);
    EXPECT_EQ(scanner.controller.draft().lines().last().id(), 2);
    EXPECT_EQ(scanner.controller.draft().lines().last().catalogItemId(), CatalogItemId(kSecond));
}

TEST(InvoiceProductScan, AddsAHundredthLine) {
    // 99 lines plus one reaches the limit exactly. Together with the refusal at 100 lines this
    // pins the boundary on both sides.
    Scanner scanner(fullLines(99));
    scanner.scan(u"123"_s, {scannable(kFirst, u"123"_s)});
    ASSERT_EQ(scanner.controller.draft().lines().size(), 100);
    EXPECT_EQ(scanner.controller.draft().lines().last().catalogItemId(), CatalogItemId(kFirst));
}

TEST(InvoiceProductScan, AFailedBindingRemovesTheLineItAdded) {
    // The first line leaves room for 10 minor units only.
    Scanner scanner(retail({line(1, 1, kMaxExactInteger - 10)}));
    const QList<InvoiceLineDraft> before = scanner.controller.draft().lines();
    // The article costs 100, which passes the exact-integer limit by 90. The error appears only
    // when the article is bound to its line, so the line added for it has to be taken out again.
    EXPECT_EQ(messageOf<FormatException>([&] { scanner.scan(u"123"_s, {scannable(kFirst, u"123"_s, 100)}); }),
              u"Montant du produit invalide."_s);
    EXPECT_EQ(scanner.controller.draft().lines(), before);

    // A blank line of its own is kept as it was.
    Scanner blank(retail({line(1, 1, kMaxExactInteger - 10), InvoiceLineDraft({.id = 2})}));
    // The same overflow now hits a blank line that was there before the scan. Undoing must not
    // delete it, so there are still two lines and the last one has no article.
    EXPECT_THROW(blank.scan(u"123"_s, {scannable(kFirst, u"123"_s, 100)}), FormatException);
    ASSERT_EQ(blank.controller.draft().lines().size(), 2);
    EXPECT_FALSE(blank.controller.draft().lines().last().catalogItemId());
}

} // namespace
} // namespace ledgra::invoice_testing
