/*
 * Renders sample invoices and settlement statements through the complete renderer, on A4 and on
 * both roll widths, with and without a presentation. Each case pairs a request with texts that
 * must be found on the first page of the PDF once it is read back. The checks are deliberately
 * coarse: they show that a layout loads and prints its landmarks, not where things sit.
 */
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "renderer_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Overwrites the template's presentation even when given nullopt, so the plain cases really run
// without one.
BillDocumentRenderRequest sample(BillDocumentSnapshot::Fields snapshot, const BillDocumentLayout &layout,
                                 std::optional<DocumentPresentation> presentation, bool settlement = false) {
    auto documentTemplate = allKinds(layout);
    documentTemplate.presentation = std::move(presentation);
    return requestOf(snapshot, documentTemplate, settlement);
}

// Turns a sale into the receipt that settles it: the sale's number moves to the original number
// and the receipt gets its own. The fields come by value, so the caller's copy stays an invoice.
BillDocumentSnapshot::Fields settlementOf(BillDocumentSnapshot::Fields fields) {
    fields.kind = BillDocumentKind::receipt;
    fields.documentNumber = u"REC-2026-0031"_s;
    fields.originalDocumentNumber = u"VTE-2026-0107"_s;
    fields.payment = payment();
    return fields;
}

} // namespace

// One document per layout and surface: read back by QtPdf, and kept as
// pictures when LEDGRA_PDF_SHOTS names a folder.
TEST(PdfLayoutSamples, EveryLayoutReadsBack) {
    const auto standard = standardInvoice(8);
    const auto plain = standard.snapshot().fields();
    // Both presentations select the same full set of fields, so differences between their samples
    // come from the model, the brand and the snapshot.
    const DocumentPresentation service = presentationOf(u"service"_s, fullBrand(), everyField(), everyField());
    const DocumentPresentation retail = presentationOf(u"retail"_s, retailBrand(), everyField(), everyField());
    const struct {
        const char *name;
        BillDocumentRenderRequest request;
        QStringList texts; // compacted, on the first page
    } cases[] = {
        {"standard-a4", sample(plain, BillDocumentLayout::a4(), std::nullopt),
         {u"ÉMETTEUR"_s, u"CLIENT"_s, u"PRODUITSETSERVICES"_s, u"SOLDE"_s}},
        {"standard-roll-58", sample(plain, BillDocumentLayout::pos58(), std::nullopt),
         {u"ÉMETTEUR"_s, u"PRODUITSETSERVICES"_s}},
        {"standard-roll-80", sample(plain, BillDocumentLayout::pos80(), std::nullopt),
         {u"ÉMETTEUR"_s, u"PRODUITSETSERVICES"_s}},
        {"standard-brand-a4", sample(plain, BillDocumentLayout::a4(), service),
         {u"ACADÉMIELUMIÈRE"_s, u"PRESTATIONS"_s, u"FACTUREFAC-2026-0001"_s, u"INFORMATIONSCLIENT"_s,
          u"Téléphone"_s, u"Site"_s}},
        {"standard-brand-roll-80", sample(plain, BillDocumentLayout::pos80(), service),
         {u"ACADÉMIELUMIÈRE"_s, u"PRESTATIONS"_s, u"Tél."_s, u"Site"_s}},
        {"retail-a4-invoice", sample(retailFields(), BillDocumentLayout::a4(), retail),
         {u"Boutique:BoutiqueAkwa"_s, u"RÈGLEMENT"_s, u"Remise"_s, u"-1500XAF"_s, u"Resteàpayer"_s}},
        {"retail-a4-settlement", sample(settlementOf(retailFields()), BillDocumentLayout::a4(), retail, true),
         {u"SITUATIONDERÈGLEMENT"_s, u"RÈGLEMENT"_s}},
        {"retail-roll-58", sample(retailFields(), BillDocumentLayout::pos58(), retail),
         {u"FACTURE"_s, u"MaisonNyota"_s, u"FactureN°:VTE-2026-0107"_s, u"Articles"_s, u"Resteàpayer"_s}},
        {"retail-roll-80", sample(settlementOf(retailFields()), BillDocumentLayout::pos80(), retail, true),
         {u"SITUATIONDERÈGLEMENT"_s, u"ReçuN°:REC-2026-0031"_s, u"Paiement:Espèces"_s}},
    };
    // One renderer serves all the cases in turn, so a render that left state behind could disturb
    // the next sample.
    const PdfDocumentRenderer renderer(testFontLoader(), QString());
    for (const auto &c : cases) {
        const RenderedPdfDocument rendered = renderer.render(c.request);
        keepPictures(rendered.bytes(), QString::fromLatin1(c.name));
        ReadBack back(rendered.bytes());
        // An unreadable PDF ends the whole test here, as there would be no text to search. A
        // missing text below only records a failure, and the remaining cases still run.
        ASSERT_TRUE(back.loaded()) << c.name;
        // Spaces are removed before searching because text extraction may split or join words
        // differently from the layout. That is why the expected texts are written without any: "-
        // 1 500 XAF" is looked up as "-1500XAF".
        const QString first = compact(back.text(0));
        for (const QString &text : c.texts) {
            EXPECT_TRUE(first.contains(text)) << c.name << ": " << text.toStdString();
        }
    }
}
