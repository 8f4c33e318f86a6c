/*
 * Checks the top of a branded bill: the brand column, the document column with banner, number and
 * date, and the customer table. Tests set a presentation and a snapshot, lay out one section or
 * the whole standard flow, and read the texts back from tagged boxes. They fix where each text
 * comes from: the brand first, then the seller, with customer answers filtered and labelled. They
 * also fix how A4 and roll differ, down to training, which gets an identity band on A4 but the
 * ordinary banner on a roll.
 */
#include "features/documents/infrastructure/renderer/pdf_brand_sections.h"
#include "features/documents/infrastructure/renderer/pdf_standard_flow.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "renderer_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Puts the presentation into a template of the given layout and makes the context from it. The
// layout decides whether the A4 or the roll field set applies, so a roll test must pass its layout
// here and its fields in the fourth argument of presentationOf.
PdfRenderContext brandContext(const DocumentPresentation &presentation, const BillDocumentSnapshot::Fields &snapshot,
                              const BillDocumentLayout &layout = BillDocumentLayout::a4()) {
    auto documentTemplate = allKinds(layout);
    documentTemplate.presentation = presentation;
    return contextFor(requestOf(snapshot, documentTemplate));
}

// A seller with an address, tax number, phone and e-mail. The brand column falls back to these
// when the brand has no coordinates of its own, so the expected lines repeat them in this order.
BillDocumentSnapshot::Fields sellerWithCoordinates() {
    auto fields = snapshotFields();
    fields.seller = BillDocumentParty({.displayName = u"Maison Nyota"_s,
                                       .addressLines = {u"Marché central"_s, u"Douala"_s},
                                       .taxIdentifier = u"P0987"_s,
                                       .phone = u"+237 655"_s,
                                       .email = u"caisse@nyota.cm"_s});
    return fields;
}

// Reads the first page only and returns the texts of the matching boxes in layout order. A missing
// tag gives an empty list, not a failure.
QStringList tagged(const pdf::LaidOutDocument &laid, const QString &tag) {
    QStringList texts;
    for (const pdf::LaidOutBox *box : laid.pages.front().root.findAll(tag)) {
        texts.append(textsOf(*box));
    }
    return texts;
}

} // namespace

TEST(PdfBrandSections, BrandColumnNameAndCoordinates) {
    // The printed name is the brand's, or the seller's when it is blank or missing, in capitals. A
    // legal name gets its own line only when it differs from that name. In the case with brand
    // coordinates none of the seller's are printed, and the lines follow the order in which the
    // brand lists them, with outer spaces trimmed from the website.
    const struct {
        const char *name;
        DocumentTextMap brand;
        QString printedName;
        QStringList lines;
    } cases[] = {
        {"a legal name equal to the name prints once",
         {{u"name"_s, u"Nyota"_s}, {u"legal_name"_s, u"Nyota"_s}},
         u"NYOTA"_s,
         {u"Marché central"_s, u"Douala"_s, u"P0987"_s, u"+237 655"_s, u"caisse@nyota.cm"_s}},
        {"without a name the legal name is compared with the seller's",
         {{u"legal_name"_s, u"Maison Nyota"_s}},
         u"MAISON NYOTA"_s,
         {u"Marché central"_s, u"Douala"_s, u"P0987"_s, u"+237 655"_s, u"caisse@nyota.cm"_s}},
        {"a legal name of its own, the name compared trimmed and printed as stored",
         {{u"name"_s, u" Nyota "_s}, {u"legal_name"_s, u"Nyota SARL"_s}},
         u" NYOTA "_s,
         {u"Nyota SARL"_s, u"Marché central"_s, u"Douala"_s, u"P0987"_s, u"+237 655"_s, u"caisse@nyota.cm"_s}},
        {"brand coordinates in their order",
         {{u"name"_s, u"Nyota"_s},
          {u"country"_s, u"Cameroun"_s},
          {u"phone_secondary"_s, u"+237 611"_s},
          {u"website"_s, u" https://nyota.cm "_s},
          {u"website_tertiary"_s, u"https://boutique.nyota.cm"_s},
          {u"address"_s, u"Akwa"_s},
          {u"tax"_s, u"M1"_s},
          {u"phone"_s, u"+237 622"_s},
          {u"email"_s, u"bonjour@nyota.cm"_s}},
         u"NYOTA"_s,
         {u"Cameroun"_s, u"+237 611"_s, u"https://nyota.cm"_s, u"https://boutique.nyota.cm"_s, u"Akwa"_s, u"M1"_s,
          u"+237 622"_s, u"bonjour@nyota.cm"_s}},
        {"a blank name names the seller", {{u"name"_s, u"   "_s}}, u"MAISON NYOTA"_s,
         {u"Marché central"_s, u"Douala"_s, u"P0987"_s, u"+237 655"_s, u"caisse@nyota.cm"_s}},
    };
    for (const auto &c : cases) {
        const PdfRenderContext context = brandContext(presentationOf(u"service"_s, c.brand), sellerWithCoordinates());
        const auto laid = layOut({PdfBrandSections(context).header()});
        const pdf::LaidOutBox *name = laid.pages.front().root.find(u"brand:name"_s);
        ASSERT_NE(name, nullptr) << c.name;
        const auto &node = std::get<pdf::TextNode>(name->node->value);
        // The name is compared as printed, spaces included: " Nyota " becomes " NYOTA ". Trimming
        // serves just the comparison with the legal name.
        EXPECT_EQ(node.runs.front().text, c.printedName) << c.name;
        EXPECT_EQ(node.style.typeface, pdf::Typeface::display);
        EXPECT_EQ(node.style.size, 15);
        // The order counts too, because two lists with the same lines in another order are not
        // equal.
        EXPECT_EQ(tagged(laid, u"brand:line"_s), c.lines) << c.name;
    }
}

TEST(PdfBrandSections, DocumentColumnBannerNumberDateAndAuthor) {
    const struct {
        const char *model;
        const char *banner;
    } banners[] = {{"fitness", "FITNESS"},
                   {"retail", "VENTE DE PRODUITS"},
                   {"subscription", "ABONNEMENT"},
                   {"service", "PRESTATIONS"},
                   {"training", "FORMATION"}};
    for (const auto &b : banners) {
        // Written as UTF-8 in the table, so it is converted with fromUtf8; the model names are
        // plain ASCII.
        EXPECT_EQ(PdfBrandSections::bannerText(QString::fromLatin1(b.model)), QString::fromUtf8(b.banner));
    }
    auto fields = snapshotFields();
    // A draft number is not printed. The column shows the text for a bill not yet issued in its
    // place.
    fields.documentNumber = u"BROUILLON-7F3K"_s;
    fields.authorDisplayName = u"Aïcha Bello"_s;
    // The operating terms supply the document date. The ISO day is printed day first.
    fields.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json{{"document_at", "2026-03-05T09:00:00Z"}});
    // The author is a printed field and appears because it is selected here. The credit note below
    // has an author too but selects no field, so its expected texts leave the name out.
    const PdfRenderContext draft = brandContext(presentationOf(u"fitness"_s, {}, {u"author"_s}), fields);
    const auto laid = layOut({PdfBrandSections(draft).header()});
    EXPECT_EQ(textsOf(*laid.pages.front().root.find(u"brand:document"_s)),
              (QStringList{u"FITNESS"_s, u"NON ÉMISE · N° à attribuer"_s, u"05/03/2026"_s, u"Auteur : Aïcha Bello"_s}));
    // A4: the brand column and the document column share the width, 18 apart, the document column to the right.
    const QRectF brand = laid.pages.front().root.find(u"brand:column"_s)->pageRect;
    const QRectF document = laid.pages.front().root.find(u"brand:document"_s)->pageRect;
    // The margins of 12 mm leave 186 of the 210 mm. That is about 527.24 points; less the gap of
    // 18 and halved, each column is about 254.62 wide.
    EXPECT_NEAR(brand.width(), (pdf::millimetres(186) - 18) / 2, 1e-6);
    EXPECT_NEAR(document.left() - brand.right(), 18, 1e-6);
    // 198 mm is the right edge of the content, 210 less the margin of 12, so the banner is aligned
    // to the right.
    EXPECT_NEAR(laid.pages.front().root.find(u"brand:banner"_s)->pageRect.right(), pdf::millimetres(198), 1e-6);

    auto issued = snapshotFields();
    // A credit note prints its own kind before its number and names the original bill in a
    // separate reference line.
    issued.kind = BillDocumentKind::creditNote;
    issued.documentNumber = u"AV-2026-0003"_s;
    issued.originalDocumentNumber = u"FAC-2026-0001"_s;
    issued.authorDisplayName = u"Aïcha Bello"_s;
    const PdfRenderContext credit = brandContext(presentationOf(u"service"_s, {}), issued, BillDocumentLayout::pos80());
    // The whole flow is laid out here, not just the header, because the reference is looked up
    // outside the document column. The roll's own page format is passed so that positions match
    // its width.
    const auto roll = layOut(PdfStandardFlow(credit).build(), testFonts(), credit.pageFormat);
    const auto &root = roll.pages.front().root;
    EXPECT_EQ(textsOf(*root.find(u"brand:document"_s)),
              (QStringList{u"PRESTATIONS"_s, u"AVOIR AV-2026-0003"_s, u"25/02/2026"_s}));
    EXPECT_EQ(textsOf(*root.find(u"reference"_s)), QStringList{u"Référence : FAC-2026-0001"_s});
    // The roll stacks the columns, centred, 10 apart.
    const QRectF column = root.find(u"brand:column"_s)->pageRect;
    EXPECT_NEAR(root.find(u"brand:document"_s)->pageRect.top() - column.bottom(), 10, 1e-6);
    // 40 mm is half the width of the 80 mm roll, which shows the banner is centred.
    EXPECT_NEAR(root.find(u"brand:banner"_s)->pageRect.center().x(), pdf::millimetres(40), 1e-6);
}

TEST(PdfBrandSections, CustomerTableRowsBySurface) {
    auto fields = snapshotFields();
    fields.customer = BillDocumentParty({.displayName = u"Élodie Ngono"_s,
                                         .addressLines = {u"Bonapriso"_s, u"Douala"_s},
                                         .phone = u"+237 699"_s,
                                         .email = u"elodie@example.cm"_s});
    // These answers differ in what may be printed. The token's key and the note's link keep those
    // two out even though both are selected below, and shoe_size has no catalogue label, so its
    // key is shown with a space for the underscore.
    const DocumentTextMap answers{{u"city"_s, u"Douala"_s},
                                  {u"api_token"_s, u"abc"_s},
                                  {u"profession"_s, u"Commerçante"_s},
                                  {u"note"_s, u"voir https://exemple.cm"_s},
                                  {u"shoe_size"_s, u"42"_s}};
    // Profession is selected before city, while the stored answers have city first. The expected
    // rows follow the stored order, so the selection decides which answers appear but not their
    // order.
    const DocumentTextSet selected{u"phone"_s,         u"email"_s,           u"address"_s,       u"answer:profession"_s,
                                   u"answer:city"_s,   u"answer:api_token"_s, u"answer:note"_s,   u"answer:shoe_size"_s};
    const struct {
        const char *name;
        BillDocumentLayout layout;
        DocumentTextSet fields;
        BillDocumentSnapshot::Fields snapshot;
        QList<PdfCustomerRow> rows;
    } cases[] = {
        {"no printed fields still names the customer", BillDocumentLayout::a4(), {}, fields,
         {{u"Nom"_s, u"Élodie Ngono"_s}}},
        {"A4: contact facts, then the safe answers in their stored order", BillDocumentLayout::a4(), selected, fields,
         {{u"Nom"_s, u"Élodie Ngono"_s},
          {u"Téléphone"_s, u"+237 699"_s},
          {u"E-mail"_s, u"elodie@example.cm"_s},
          {u"Adresse"_s, u"Bonapriso, Douala"_s},
          {u"Ville de résidence"_s, u"Douala"_s}, // the customer catalogue's label
          {u"Profession"_s, u"Commerçante"_s},
          {u"shoe size"_s, u"42"_s}}},
        {"a roll labels the phone Tél.", BillDocumentLayout::pos80(), {u"phone"_s}, fields,
         {{u"Nom"_s, u"Élodie Ngono"_s}, {u"Tél."_s, u"+237 699"_s}}},
        {"no customer, no answers: no rows", BillDocumentLayout::a4(), {u"phone"_s}, snapshotFields(), {}},
    };
    for (const auto &c : cases) {
        const bool roll = c.layout.surface() == DocumentSurfaceKind::pos;
        // The case's fields go into the set of its own surface and the other set stays empty, so a
        // lookup in the wrong set would lose rows.
        const DocumentPresentation presentation =
            presentationOf(u"service"_s, {}, roll ? DocumentTextSet{} : c.fields, roll ? c.fields : DocumentTextSet{},
                           answers);
        const PdfRenderContext context = brandContext(presentation, c.snapshot, c.layout);
        // The rows are compared as data first and then, below, as printed text. A failure thus
        // shows whether choosing the rows or drawing them went wrong.
        EXPECT_EQ(PdfBrandSections(context).customerRows(), c.rows) << c.name;
        const auto laid = layOut({PdfBrandSections(context).customerTable()}, testFonts(), context.pageFormat);
        // The title is expected in each case, even the last one, where there is no customer and no
        // row follows.
        QStringList expected{u"INFORMATIONS CLIENT"_s};
        for (const auto &row : c.rows) {
            expected.append({row.label, row.value});
        }
        EXPECT_EQ(textsOf(laid), expected) << c.name;
    }
    // No fields are selected, but the name row is always there for a named customer, so the table
    // has a row whose style can be checked.
    const PdfRenderContext sheet = brandContext(presentationOf(u"service"_s, {}), fields);
    const auto laid = layOut({PdfBrandSections(sheet).customerTable()});
    const pdf::LaidOutBox &table = *laid.pages.front().root.find(u"customer:table"_s);
    const auto &node = std::get<pdf::TableNode>(table.node->value).table;
    // The first cell is the label, and its grey fill sets it apart from the value beside it.
    EXPECT_EQ(node.rows.front().cells.front().fill, pdf::Paint::solid(QColor(0xEE, 0xEE, 0xEE)));
    EXPECT_EQ(node.style.padding, pdf::Insets::all(5));
    EXPECT_EQ(node.style.outer.left.width, 0.4);
    // The first child is the first row and its first child the label cell. The label column takes
    // 1 part in 3.2 of the 186 mm, about 164.76 of 527.24 points.
    EXPECT_NEAR(table.children.front().children[0].size.width(), pdf::millimetres(186) / 3.2, 1e-6);
    // The sizes are read from the nodes inside the cells, since label and value differ: 9 against
    // 10.
    const auto label = std::get<pdf::TextNode>(node.rows.front().cells[0].content.node()->value).style.size;
    const auto value = std::get<pdf::TextNode>(node.rows.front().cells[1].content.node()->value).style.size;
    EXPECT_EQ(label, 9);
    EXPECT_EQ(value, 10);
}

TEST(PdfBrandSections, TrainingOnA4TakesTheIdentityBandNotOnARoll) {
    // The phone is in both field sets, so differences between the two results come from the
    // surface, not from the selection.
    const DocumentPresentation training = presentationOf(u"training"_s, {}, {u"phone"_s}, {u"phone"_s});
    auto fields = snapshotFields();
    fields.customer = BillDocumentParty({.displayName = u"Élodie Ngono"_s, .phone = u"+237 699"_s});
    // The line must balance, 2 x 5000 = 10000, because the receipt prints quantity and unit price
    // together in its description cell.
    fields.lines = {BillDocumentLineSnapshot({.id = u"l1"_s,
                                              .description = u"Formation"_s,
                                              .quantityLabel = u"2"_s,
                                              .unitPrice = Money(5000, xaf()),
                                              .total = Money(10000, xaf())})};
    const PdfRenderContext sheet = brandContext(training, fields);
    const auto a4 = layOut(PdfStandardFlow(sheet).build());
    EXPECT_NE(a4.pages.front().root.find(u"band"_s), nullptr);
    EXPECT_EQ(a4.pages.front().root.find(u"brand:banner"_s), nullptr);
    // The band writes the short phone label on A4, where the customer table of the other models
    // uses the long one.
    EXPECT_EQ(tagged(a4, u"customer"_s), (QStringList{u"Nom"_s, u"Élodie Ngono"_s, u"Tél."_s, u"+237 699"_s}));

    const PdfRenderContext roll = brandContext(training, fields, BillDocumentLayout::pos80());
    const auto receipt = layOut(PdfStandardFlow(roll).build(), testFonts(), roll.pageFormat);
    // On a roll, training is laid out like the other models: no band, and the banner names the
    // model.
    EXPECT_EQ(receipt.pages.front().root.find(u"band"_s), nullptr);
    EXPECT_EQ(tagged(receipt, u"brand:banner"_s), QStringList{u"FORMATION"_s});
    // The roll's line cell: description, then quantity x unit price with its code.
    EXPECT_TRUE(textsOf(*receipt.pages.front().root.find(u"lines"_s)).contains(u"Formation 2 x 5 000 XAF"_s));
}
