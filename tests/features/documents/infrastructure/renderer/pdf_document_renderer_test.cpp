/*
 * Renders bill documents to PDF bytes and checks them from outside, mostly by reopening the bytes
 * and comparing metadata, page sizes and page text with the request. The helpers build the parts:
 * a renderer around a chosen font loader, snapshots with a set number of lines, and a way to turn
 * a thrown render failure into its kind. Font behaviour is observed through a counting reader
 * placed under the loader, which shows when fonts are read, refused or reused. Other tests follow
 * errors to the caller, both from the direct call and from the awaited task, and run one renderer
 * on several threads at once.
 */
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"

#include "features/documents/infrastructure/renderer/pdf_content_builder.h"
#include "features/documents/infrastructure/renderer/pdf_financial_sections.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "await_task.h"
#include "renderer_test_support.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;
using ledgra::test::awaitTask;

namespace {

// Reads the real fonts, counting the reads; `damage` spoils the programs it is given.
struct CountingAssets {
    // Atomic because the worker-thread test may reach the reader from several threads at once.
    std::atomic<int> reads = 0;
    // Looked up at read time, so a test can clear it between two renders and the same loader then
    // receives the real programs.
    std::function<QByteArray(QByteArray)> damage;

    // The returned function holds a pointer to this object, so the object must stay in place and
    // outlive any loader that was given the reader.
    PdfAssetReader reader() {
        return [this](const QString &path) {
            ++reads;
            QByteArray bytes = fontAsset(path);
            return damage ? damage(bytes) : bytes;
        };
    }
};

PdfDocumentRenderer rendererWith(std::shared_ptr<PdfFontLoader> loader) {
    return PdfDocumentRenderer(std::move(loader), QString());
}

PdfDocumentRenderer renderer() { return rendererWith(testFontLoader()); }

// Runs the call and hands back the kind of the failure it throws. Another exception, or none, is
// recorded as a test failure; the kind returned then is only filler, and no test here expects it,
// so the caller's comparison fails as well.
BillDocumentRenderFailureKind failureOf(const std::function<void()> &render) {
    try {
        render();
    } catch (const BillDocumentRenderFailure &failure) {
        return failure.kind();
    } catch (const std::exception &other) {
        ADD_FAILURE() << "unexpected exception: " << other.what();
    }
    ADD_FAILURE() << "no failure";
    return BillDocumentRenderFailureKind::assetLoaderMissing;
}

// Replaces the fixture's lines with `count` lines of 100 XAF and sets the amounts to match: 12
// lines give 1,200. The amounts must follow the lines, so change the two together. The length of
// the description is what makes a line wrap on a narrow roll.
BillDocumentSnapshot::Fields withLines(int count, int descriptionLength) {
    auto fields = snapshotFields();
    fields.lines.clear();
    for (int index = 0; index < count; ++index) {
        fields.lines.append(BillDocumentLineSnapshot({.id = u"l%1"_s.arg(index),
                                                      .description = QString(descriptionLength, u'a'),
                                                      .quantityLabel = u"1"_s,
                                                      .unitPrice = Money(100, xaf()),
                                                      .total = Money(100, xaf())}));
    }
    fields.amounts = plainAmounts(100 * count);
    return fields;
}

} // namespace

// The title and the subject come from different inputs. With the BROUILLON number the title stays
// the same for the three kinds while the subject still follows the kind. The settlement flag gives
// its own title followed by the number, and the last case joins the kind's label to the number.
TEST(PdfDocumentRenderer, MetadataReadBackFromTheBytes) {
    const struct {
        const char *number;
        BillDocumentKind kind;
        bool settlement;
        const char *title;
        const char *subject;
    } cases[] = {
        {"BROUILLON-7F3K", BillDocumentKind::invoice, false, "Facture · Non émise", "FACTURE"},
        {"BROUILLON-7F3K", BillDocumentKind::receipt, false, "Facture · Non émise", "REÇU"},
        {"BROUILLON-7F3K", BillDocumentKind::creditNote, false, "Facture · Non émise", "AVOIR"},
        {"REC-2026-0004", BillDocumentKind::receipt, true, "Situation de règlement REC-2026-0004", "REÇU"},
        {"FAC-2026-0001", BillDocumentKind::invoice, false, "FACTURE FAC-2026-0001", "FACTURE"},
    };
    const PdfDocumentRenderer pdf = renderer();
    for (const auto &c : cases) {
        auto fields = snapshotFields();
        fields.documentNumber = QString::fromLatin1(c.number);
        fields.kind = c.kind;
        fields.seller = party(u"Académie Lumière"_s);
        // Receipts and credit notes point back to an invoice number here; only receipts also get a
        // payment.
        if (c.kind != BillDocumentKind::invoice) {
            fields.originalDocumentNumber = u"FAC-2026-0001"_s;
        }
        if (c.kind == BillDocumentKind::receipt) {
            fields.payment = payment();
        }
        const RenderedPdfDocument rendered = pdf.render(requestOf(fields, allKinds(), c.settlement));
        ReadBack back(rendered.bytes());
        // A fatal check: when the bytes can't be opened, the test ends here instead of reading
        // metadata from an unloaded document.
        ASSERT_TRUE(back.loaded()) << c.number;
        // The expected texts contain accents and a middle dot, so they must be decoded as UTF-8;
        // Latin-1 is enough for the plain ASCII numbers.
        EXPECT_EQ(back.meta(QPdfDocument::MetaDataField::Title), QString::fromUtf8(c.title));
        EXPECT_EQ(back.meta(QPdfDocument::MetaDataField::Subject), QString::fromUtf8(c.subject));
        EXPECT_EQ(back.meta(QPdfDocument::MetaDataField::Author), u"Académie Lumière"_s);
        EXPECT_EQ(back.meta(QPdfDocument::MetaDataField::Creator), u"Ledgra"_s);
        EXPECT_EQ(back.meta(QPdfDocument::MetaDataField::Producer), u"Ledgra"_s);
    }
}

TEST(PdfDocumentRenderer, ResultCarriesProvenanceSizeDigestAndPageCount) {
    const BillDocumentRenderRequest request = requestOf(snapshotFields(), templateFields());
    PdfDocumentRenderer pdf = renderer();
    // Goes through the task-returning call, where most tests here use the direct `render`.
    const RenderedPdfDocument rendered = awaitTask(pdf.renderPdf(request));
    EXPECT_EQ(rendered.snapshotId(), u"draft-1"_s);
    EXPECT_EQ(rendered.templateId(), u"draft-template"_s);
    EXPECT_EQ(rendered.workspaceId(), request.snapshot().workspaceId());
    EXPECT_EQ(rendered.layout(), BillDocumentLayout::a4());
    // A4 in points: 210 mm × 72 / 25.4 = 595.2756, and 297 mm gives 841.8898.
    EXPECT_NEAR(rendered.pageWidthPoints(), 595.2755905511812, 1e-9);
    EXPECT_NEAR(rendered.pageHeightPoints(), 841.8897637795277, 1e-9);
    EXPECT_EQ(rendered.pageCount(), 1);
    // The digest must be that of the very bytes returned, in the lowercase hex that `toHex`
    // produces.
    EXPECT_EQ(rendered.sha256Hex(),
              QString::fromLatin1(QCryptographicHash::hash(rendered.bytes(), QCryptographicHash::Sha256).toHex()));
    ReadBack back(rendered.bytes());
    ASSERT_EQ(back.pages(), 1);
    // The expected footer is the seller's name followed by page/pages, written without spaces
    // because it is compared with compacted text.
    EXPECT_TRUE(compact(back.text(0)).contains(u"MaisonNyota1/1"_s)) << back.text(0).toStdString();
}

// With a presentation, a roll is cut to its content instead of using an estimated height, so the
// 12 lines stay on one page. The width remains that of the paper: 58 mm × 72 / 25.4 = 164.409 pt.
TEST(PdfDocumentRenderer, ARollWithPresentationIsOnePageFittedToItsContent) {
    auto documentTemplate = allKinds(BillDocumentLayout::pos58());
    documentTemplate.presentation = DocumentPresentation::defaults().withModel(u"service"_s);
    const BillDocumentRenderRequest request = requestOf(withLines(12, 30), documentTemplate);
    const RenderedPdfDocument rendered = renderer().render(request);
    keepPictures(rendered.bytes(), u"roll-58-presentation"_s);
    EXPECT_EQ(rendered.pageCount(), 1);
    EXPECT_NEAR(rendered.pageWidthPoints(), 164.40944881889766, 1e-9);
    // The content as the builder lays it out, plus the top and bottom margins.
    const PdfRenderContext context = contextFor(request);
    // Lays the same request out a second time, outside the renderer, to get an independent height.
    // It must use the roll's own page format, or the two heights could not be compared.
    const auto laid = layOut(PdfContentBuilder(context).build(), testFonts(), context.pageFormat);
    EXPECT_NEAR(rendered.pageHeightPoints(), laid.pages.front().size.height(), 1e-6);
    // The margins are 4 mm above and 4 mm below, about 22.68 pt together, added to the height of
    // the content box.
    EXPECT_NEAR(laid.pages.front().root.children.front().size.height() + 2 * pdf::millimetres(4),
                rendered.pageHeightPoints(), 1e-6);
    ReadBack back(rendered.bytes());
    ASSERT_EQ(back.pages(), 1);
    EXPECT_NEAR(back.size(0).height(), rendered.pageHeightPoints(), 0.01);
    EXPECT_FALSE(back.text(0).contains(u"1/1"_s)); // no footer
}

// Without a presentation, the roll height depends on the number of lines and the length of their
// descriptions, and the content flows over pages of that height. For instance 5 lines of 30
// letters give 145 mm, or about 411.02 pt.
TEST(PdfDocumentRenderer, ARollWithoutPresentationHasPagesOfTheEstimatedHeightWithFooters) {
    const struct {
        int lines;
        int length;
        double heightMm;
    } cases[] = {{1, 10, 110}, {50, 60, 297}, {5, 30, 145}};
    for (const auto &c : cases) {
        const RenderedPdfDocument rendered =
            renderer().render(requestOf(withLines(c.lines, c.length), allKinds(BillDocumentLayout::pos80())));
        EXPECT_NEAR(rendered.pageHeightPoints(), pdf::millimetres(c.heightMm), 1e-9) << c.lines;
        keepPictures(rendered.bytes(), u"roll-80-estimated-%1-lines"_s.arg(c.lines));
        ReadBack back(rendered.bytes());
        ASSERT_EQ(back.pages(), rendered.pageCount());
        for (int page = 0; page < back.pages(); ++page) {
            EXPECT_NEAR(back.size(page).height(), pdf::millimetres(c.heightMm), 0.01);
            // Pages are counted from 0 in the document but printed from 1, so the first of two
            // pages reads 1/2.
            const QString number = QString::number(page + 1) + u'/' + QString::number(back.pages());
            EXPECT_TRUE(compact(back.text(page)).contains(u"MaisonNyota"_s + number)) << c.lines << " " << number;
        }
    }
    // Proves that the loop above also met a document of several pages; with single pages alone,
    // the numbering check would show little.
    EXPECT_GT(renderer().render(requestOf(withLines(50, 60), allKinds(BillDocumentLayout::pos80()))).pageCount(), 1);
}

// A failed load must not be remembered, while a successful one must be. The read counter shows
// both: 5 after the failure, 10 after the repaired render, and still 10 after a third render.
TEST(PdfDocumentRenderer, BadFontsAreUnavailableAndTheNextRenderReadsThemAgain) {
    const BillDocumentRenderRequest request = requestOf(snapshotFields(), templateFields());
    const std::function<QByteArray(QByteArray)> spoilers[] = {
        [](QByteArray) { return QByteArray("\x00\x01\x00\x00" "abcdefg", 11); }, // 11 bytes
        [](QByteArray bytes) { return bytes.replace(0, 4, "wOFF"); },             // another signature
        [](QByteArray bytes) { return bytes.left(12); },                           // a signature and nothing else
    };
    for (const auto &spoil : spoilers) {
        // Created anew for each spoiler, so the count starts at 0, and declared before the
        // renderer so that it is destroyed after the loader that points to it.
        CountingAssets assets;
        assets.damage = spoil;
        const PdfDocumentRenderer pdf = rendererWith(std::make_shared<AssetPdfFontLoader>(assets.reader()));
        EXPECT_EQ(failureOf([&] { pdf.render(request); }), BillDocumentRenderFailureKind::fontUnavailable);
        EXPECT_EQ(assets.reads, 5); // all five are read before any is checked
        assets.damage = nullptr;
        EXPECT_EQ(pdf.render(request).pageCount(), 1);
        EXPECT_EQ(assets.reads, 10);
        // A success is kept: no further reads.
        EXPECT_EQ(pdf.render(request).pageCount(), 1);
        EXPECT_EQ(assets.reads, 10);
    }
    // Asks for paths that don't exist, so the failure comes from reading rather than from checking
    // the content. The caller must see the same kind in both situations.
    const PdfDocumentRenderer missing =
        rendererWith(std::make_shared<AssetPdfFontLoader>([](const QString &path) -> QByteArray {
            return readFontAsset(path + u".absent"_s);
        }));
    EXPECT_EQ(failureOf([&] { missing.render(request); }), BillDocumentRenderFailureKind::fontUnavailable);
}

// Uses the default loader, without a test reader, so it covers the font paths built into the
// program. The second check would catch two text variants that resolve to the same face.
TEST(PdfDocumentRenderer, TheProgramsOwnFontAssetsLoad) {
    const PdfFontFamily family = AssetPdfFontLoader().load();
    EXPECT_FALSE(family.fonts.face(pdf::Typeface::display, false, false).family.isEmpty());
    EXPECT_NE(family.fonts.face(pdf::Typeface::text, true, false), family.fonts.face(pdf::Typeface::text, false, false));
}

// Two unrelated causes, an oversized page and a malformed colour, must reach the caller as the
// same kind with the same fixed message, so nothing about the cause or the document leaks into it.
TEST(PdfDocumentRenderer, FailuresWhileRenderingBecomeTheGenerationFailure) {
    // A single roll page taller than 10,000 pt.
    auto documentTemplate = allKinds(BillDocumentLayout::pos58());
    documentTemplate.presentation = DocumentPresentation::defaults().withModel(u"service"_s);
    const auto tall = requestOf(withLines(500, 20), documentTemplate);
    // A brand colour that no decoder checked.
    auto coloured = templateFields();
    coloured.presentation = DocumentPresentation::defaults().withBrand({{u"border_color"_s, u"#12"_s}});
    const auto badColour = requestOf(snapshotFields(), coloured);
    const PdfDocumentRenderer pdf = renderer();
    for (const auto &request : {tall, badColour}) {
        try {
            pdf.render(request);
            // Reached only when `render` returns normally. An exception of another type isn't
            // caught here and fails the test by escaping from it.
            ADD_FAILURE() << "no failure";
        } catch (const BillDocumentRenderFailure &failure) {
            EXPECT_EQ(failure.kind(), BillDocumentRenderFailureKind::pdfGenerationFailed);
            EXPECT_EQ(failure.message(), u"La génération PDF a échoué sans exposer de donnée du document."_s);
        }
    }
    // The same through the port.
    PdfDocumentRenderer port = renderer();
    EXPECT_EQ(failureOf([&] { awaitTask(port.renderPdf(badColour)); }),
              BillDocumentRenderFailureKind::pdfGenerationFailed);
}

// The snapshot is already in dollars (1250 is 12.50 USD) while the terms ask for a dollar display,
// which is defined only from an XAF base. The `FormatException` must arrive with its own message,
// not be turned into the general generation failure.
TEST(PdfDocumentRenderer, CurrencyAndRequestErrorsReachTheCallerAsRaised) {
    auto dollars = snapshotFields();
    dollars.lines = {line(1250, usd())};
    dollars.amounts = plainAmounts(1250, 0, usd());
    dollars.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json::parse(R"({"display_currency": "USD"})"));
    EXPECT_EQ(messageOf<FormatException>([&] { renderer().render(requestOf(dollars, templateFields())); }),
              u"La contre-valeur USD exige une base XAF."_s);
}

// Conversion builds a new snapshot, so fields that have nothing to do with money must be carried
// over too. XAF amounts have no decimals and USD amounts count cents: 10,000 / 600 = 16.666…,
// rounded to 1667 cents.
TEST(PdfDocumentRenderer, AUsdDisplayKeepsTheShopNameAndTheInstallmentCount) {
    auto fields = snapshotFields(10000);
    fields.storeName = u"Boutique Akwa"_s;
    fields.operatingTermsV1 = DocumentOperatingTerms::fromJson(
        Json::parse(R"({"display_currency": "USD", "xaf_per_usd": 600, "installment_count": 3})"));
    const BillDocumentRenderRequest request = requestOf(fields, templateFields());
    const BillDocumentRenderRequest converted = PdfDocumentRenderer::displayRequest(request);
    EXPECT_EQ(converted.snapshot().storeName(), u"Boutique Akwa"_s);
    EXPECT_EQ(converted.snapshot().operatingTermsV1()->installmentCount(), 3);
    EXPECT_EQ(converted.snapshot().amounts().total(), Money(1667, usd()));
    // The count line that the training form prints from the converted snapshot.
    EXPECT_EQ(textsOf(layOut(installmentSections(contextFor(converted), false, true))),
              (QStringList{u"Nombre de paiements : 3"_s, u"Taux de la facture : 1 USD = 600 FCFA"_s}));
    ReadBack back(renderer().render(request).bytes());
    const QString text = compact(back.text(0));
    EXPECT_TRUE(text.contains(u"16,67USD"_s)) << back.text(0).toStdString();
    EXPECT_TRUE(text.contains(u"Tauxdelafacture:1USD=600FCFA"_s));
    // No amount may remain in the base currency. The rate line doesn't trip this check because it
    // says FCFA.
    EXPECT_FALSE(text.contains(u"XAF"_s));
}

TEST(PdfDocumentRenderer, AHundredLineInvoiceOverSeveralA4Pages) {
    const BillDocumentRenderRequest request = standardInvoice(100);
    const RenderedPdfDocument rendered = renderer().render(request);
    keepPictures(rendered.bytes(), u"standard-invoice-100"_s);
    ReadBack back(rendered.bytes());
    ASSERT_TRUE(back.loaded());
    ASSERT_GE(back.pages(), 3);
    ASSERT_EQ(back.pages(), rendered.pageCount());
    QString all;
    for (int page = 0; page < back.pages(); ++page) {
        EXPECT_NEAR(back.size(page).width(), 595.2755905511812, 1e-3);
        EXPECT_NEAR(back.size(page).height(), 841.8897637795277, 1e-3);
        const QString text = compact(back.text(page));
        // The heading row is repeated on every page that the table reaches.
        if (page < back.pages() - 1) {
            EXPECT_TRUE(text.contains(u"PRODUITSETSERVICESQTÉPRIXUNITAIRETOTAL"_s)) << page;
        }
        const QString number = QString::number(page + 1) + u'/' + QString::number(back.pages());
        // The footer must be the last text extracted from the page, not merely present in it.
        EXPECT_TRUE(text.endsWith(u"AcadémieLumière"_s + number)) << page << ": " << text.right(40).toStdString();
        all += text;
    }
    // Exactly one occurrence means that no row is lost or repeated at a page break. The dash after
    // the number keeps row 1 from matching rows 10 to 19, and a description cut by a page break
    // would have a footer in its middle and count 0.
    for (int index = 1; index <= 100; ++index) {
        const QString description = index == 7 ? u"Équipement complet de l’élève"_s
                                               : u"Séance n° %1 — révision des acquis, exercices à côté"_s.arg(index);
        EXPECT_EQ(all.count(compact(description)), 1) << index;
    }
    for (const QString &expected : {u"ÉMETTEUR"_s, u"Élodie Ngono"_s, u"1 234 567 XAF"_s, u"Auteur : Aïcha Bello"_s,
                                    u"Échéance: 20/03/2026"_s, u"Sous-total"_s, u"SOLDE"_s,
                                    u"Notes: Merci de votre confiance."_s}) {
        EXPECT_TRUE(all.contains(compact(expected))) << expected.toStdString();
    }
    const QString last = compact(back.text(back.pages() - 1));
    EXPECT_TRUE(last.contains(u"TOTAL"_s) && last.contains(u"Notes:"_s));
}

// Three threads share one renderer while the fonts aren't loaded yet. Five reads in total, one set
// of fonts, show that the concurrent first renders share a single load.
TEST(PdfDocumentRenderer, RendersOnWorkerThreadsWithOneSharedFontLoad) {
    CountingAssets assets;
    const PdfDocumentRenderer pdf = rendererWith(std::make_shared<AssetPdfFontLoader>(assets.reader()));
    const BillDocumentRenderRequest request = standardInvoice(30);
    std::vector<int> pages(3, 0);
    std::vector<std::thread> workers;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        // `index` is captured by value because the loop goes on changing it. Each thread writes
        // only its own element of a vector that is no longer resized, so no lock is needed, and
        // the joins come before the results are read.
        workers.emplace_back([&, index] { pages[index] = pdf.render(request).pageCount(); });
    }
    for (auto &worker : workers) {
        worker.join();
    }
    EXPECT_EQ(assets.reads, 5);
    // A render on the main thread, after the others have finished, gives the page count to compare
    // with.
    const int expected = pdf.render(request).pageCount();
    for (const int count : pages) {
        EXPECT_EQ(count, expected);
    }
}
