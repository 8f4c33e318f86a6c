/*
 * Covers the retail model on both surfaces: the A4 sheet and the narrow receipt roll. Most tests
 * build a request, turn it into a render context, lay out the blocks and then look up tagged boxes
 * to check their texts, order, sizes and styles, without writing a PDF. The last test goes through
 * the renderer to check currency display and the page height fitted to the content. Tags such as
 * "totals" or "pos:title" are therefore a contract between the layouts and these tests, and
 * renaming one breaks the lookups.
 */
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"
#include "features/documents/infrastructure/renderer/pdf_retail_layout.h"
#include "features/documents/infrastructure/renderer/pdf_retail_pos.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "renderer_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The one field set is passed for both of the presentation's field arguments, so a case cannot
// tell the two selections apart. The defaults give the full retail brand, all fields, an ordinary
// document and no answers.
BillDocumentRenderRequest retailRequest(const BillDocumentSnapshot::Fields &snapshot,
                                        const BillDocumentLayout &layout, const DocumentTextMap &brand = retailBrand(),
                                        const DocumentTextSet &fields = everyField(), bool settlement = false,
                                        const DocumentTextMap &answers = {}) {
    auto documentTemplate = allKinds(layout);
    documentTemplate.presentation = presentationOf(u"retail"_s, brand, fields, fields, answers);
    return requestOf(snapshot, documentTemplate, settlement);
}

// Works on a copy: the sale's number becomes the original number, and the document turns into a
// receipt with its own number and a payment.
BillDocumentSnapshot::Fields settlementOf(BillDocumentSnapshot::Fields fields) {
    fields.kind = BillDocumentKind::receipt;
    fields.documentNumber = u"REC-2026-0031"_s;
    fields.originalDocumentNumber = u"VTE-2026-0107"_s;
    fields.payment = payment();
    return fields;
}

// Lays out on the context's own page format, so positions include the real margins and can be
// compared with millimetre values.
pdf::LaidOutDocument laidRetail(const PdfRenderContext &context) {
    return layOut(PdfRetailLayout(context).build(), testFonts(), context.pageFormat);
}

pdf::LaidOutDocument laidRoll(const PdfRenderContext &context) {
    return layOut(PdfRetailPos(context).build(), testFonts(), context.pageFormat);
}

// Joins the texts of all boxes with this tag on the first page into one flat list. It is empty
// when the tag is absent, so comparing with an empty list also covers a block that is not drawn.
QStringList texts(const pdf::LaidOutDocument &laid, const QString &tag) {
    QStringList found;
    for (const pdf::LaidOutBox *box : laid.pages.front().root.findAll(tag)) {
        found.append(textsOf(*box));
    }
    return found;
}

// The box must exist and hold a text node: std::get throws on any other kind of node.
double sizeOf(const pdf::LaidOutBox *text) { return std::get<pdf::TextNode>(text->node->value).style.size; }

// Shared by the invoice and the settlement statement below, so that the two differ in the
// instalment block for a reason other than their terms.
const DocumentOperatingTerms kTerms =
    DocumentOperatingTerms::fromJson(Json{{"declared_paid_minor", 5000}, {"declared_remaining_minor", 9000}});

} // namespace

TEST(PdfRetailLayout, SettlementTitleInstalmentsAndDraftNote) {
    // An ordinary invoice on A4 has no separate title box and no draft note, but its terms bring
    // in the instalment block.
    auto invoice = retailFields();
    invoice.operatingTermsV1 = kTerms;
    const PdfRenderContext sheet = contextFor(retailRequest(invoice, BillDocumentLayout::a4()));
    const auto laid = laidRetail(sheet);
    const auto &root = laid.pages.front().root;
    EXPECT_EQ(root.find(u"retail:title"_s), nullptr);
    EXPECT_NE(root.find(u"installment"_s), nullptr);
    EXPECT_EQ(root.find(u"totals:draft"_s), nullptr);
    // Starting below zero lets a first block at the very top pass. After that each block must
    // begin strictly lower than the one before, which fixes the order and rules out two blocks
    // side by side.
    double previous = -1;
    for (const char *tag : {"identity", "retail:shop", "facts", "products", "totals", "installment", "seals"}) {
        const double top = root.find(QString::fromLatin1(tag))->pageRect.top();
        EXPECT_GT(top, previous) << tag;
        previous = top;
    }
    EXPECT_EQ(texts(laid, u"retail:shop"_s), QStringList{u"Boutique : Boutique Akwa"_s});

    // The statement carries the same terms as the invoice, so the missing instalment block comes
    // from its being a settlement. It shows the payment block instead.
    auto statement = settlementOf(retailFields());
    statement.operatingTermsV1 = kTerms;
    const PdfRenderContext settlement =
        contextFor(retailRequest(statement, BillDocumentLayout::a4(), retailBrand(), everyField(), true));
    const auto laidStatement = laidRetail(settlement);
    // The title must be the first text of the whole page, ahead of the identity block.
    EXPECT_EQ(textsOf(laidStatement).front(), u"SITUATION DE RÈGLEMENT"_s);
    const auto *title = textBoxes(*laidStatement.pages.front().root.find(u"retail:title"_s)).front();
    EXPECT_EQ(sizeOf(title), 14);
    EXPECT_EQ(std::get<pdf::TextNode>(title->node->value).style.typeface, pdf::Typeface::display);
    EXPECT_EQ(laidStatement.pages.front().root.find(u"installment"_s), nullptr);
    EXPECT_NE(laidStatement.pages.front().root.find(u"payment"_s), nullptr);

    // Only the document number changes here: its "BROUILLON-" form is enough to bring up the note
    // saying that nothing has been issued or collected.
    auto draft = retailFields();
    draft.documentNumber = u"BROUILLON-7F3K"_s;
    const auto laidDraft = laidRetail(contextFor(retailRequest(draft, BillDocumentLayout::a4())));
    const pdf::LaidOutBox *note = laidDraft.pages.front().root.find(u"totals:draft"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->textLines(), QStringList{u"Aperçu non émis. Aucun encaissement confirmé."_s});
    EXPECT_EQ(sizeOf(note), 6);
    EXPECT_EQ(std::get<pdf::TextNode>(note->node->value).style.paint, pdf::Paint::solid(QColor(0x61, 0x61, 0x61)));
}

TEST(PdfRetailLayout, PaymentPanelRows) {
    // The amounts agree with each other: 15 500 − 1 500 + 700 + 1 000 + 0 = 15 700, and 15 700 − 5
    // 000 leaves 10 700.
    auto fields = retailFields();
    fields.amounts = BillDocumentAmounts({.subtotal = Money(15500, xaf()),
                                          .discount = Money(1500, xaf()),
                                          .tax = Money(700, xaf()),
                                          .shipping = Money(1000, xaf()),
                                          .adjustment = Money(0, xaf()),
                                          .total = Money(15700, xaf()),
                                          .paid = Money(5000, xaf()),
                                          .balance = Money(10700, xaf())});
    const PdfRenderContext context = contextFor(retailRequest(fields, BillDocumentLayout::a4()));
    // The panel is laid out alone, so its texts and rows can be counted without the rest of the
    // sheet.
    const auto laid = layOut({PdfRetailLayout(context).paymentPanel()});
    const pdf::LaidOutBox &panel = *laid.pages.front().root.find(u"totals"_s);
    // The discount is held as a positive amount and gets its minus sign, followed by a space, when
    // printed. The zero adjustment produces no row at all.
    EXPECT_EQ(textsOf(panel), (QStringList{u"RÈGLEMENT"_s, u"Total catalogue"_s, u"15 500 XAF"_s, u"Remise"_s,
                                           u"- 1 500 XAF"_s, u"Taxes"_s, u"700 XAF"_s, u"Livraison"_s, u"1 000 XAF"_s,
                                           u"Total à payer"_s, u"15 700 XAF"_s, u"Payé confirmé"_s, u"5 000 XAF"_s,
                                           u"Reste à payer"_s, u"10 700 XAF"_s}));
    EXPECT_NEAR(panel.pageRect.width(), 250, 1e-6);
    // The panel sits against the right margin: 210 − 12 = 198 mm.
    EXPECT_NEAR(panel.pageRect.right(), pdf::millimetres(198), 1e-6);
    const auto rows = panel.findAll(u"totals:row"_s);
    // Seven label and amount pairs. The "RÈGLEMENT" heading is not tagged as a row, so the 15
    // texts are 1 + 7 × 2.
    ASSERT_EQ(rows.size(), 7u);
    // The balance is the last row and the one to stand out: pale fill, a rule above it and bold
    // text, whereas the first row stays regular.
    const auto &balance = std::get<pdf::BoxNode>(rows.back()->node->value).style;
    EXPECT_EQ(balance.fill, pdf::Paint::solid(context.colors.paleEnd()));
    EXPECT_EQ(balance.padding, (pdf::Insets{3, 4, 3, 4}));
    EXPECT_EQ(balance.borders.top.width, 0.4);
    EXPECT_TRUE(std::get<pdf::TextNode>(textBoxes(*rows.back()).front()->node->value).style.bold);
    EXPECT_FALSE(std::get<pdf::TextNode>(textBoxes(*rows[0]).front()->node->value).style.bold);
}

// The name prints whenever there is a customer, while contact facts need both a selection and a
// value. The password answer is selected and filled in, yet it must not be printed.
TEST(PdfRetailLayout, CustomerRowsFromTheSelectedFacts) {
    auto bare = retailFields();
    bare.customer = BillDocumentParty({.displayName = u"Paul Essomba"_s});
    auto anonymous = retailFields();
    anonymous.customer.reset();
    // These answers go into all four cases. In the last one the city still yields no row, because
    // "answer:city" is not among the selected fields.
    const DocumentTextMap answers{{u"city"_s, u"Douala"_s}, {u"password"_s, u"1234"_s}};
    const struct {
        const char *name;
        BillDocumentSnapshot::Fields snapshot;
        DocumentTextSet fields;
        QList<PdfCustomerRow> rows;
    } cases[] = {
        {"every fact selected", retailFields(),
         {u"phone"_s, u"email"_s, u"address"_s, u"answer:city"_s, u"answer:password"_s},
         {{u"Nom"_s, u"Paul Essomba"_s},
          {u"Téléphone"_s, u"+237 677 12 34 56"_s},
          {u"E-mail"_s, u"paul@example.cm"_s},
          {u"Adresse"_s, u"Bonamoussadi"_s},
          {u"Ville de résidence"_s, u"Douala"_s}}},
        {"facts not selected", retailFields(), {}, {{u"Nom"_s, u"Paul Essomba"_s}}},
        {"a customer without contact facts", bare, {u"phone"_s, u"email"_s, u"address"_s},
         {{u"Nom"_s, u"Paul Essomba"_s}}},
        {"no customer and no answers", anonymous, {u"phone"_s}, {}},
    };
    for (const auto &c : cases) {
        const PdfRenderContext context =
            contextFor(retailRequest(c.snapshot, BillDocumentLayout::a4(), retailBrand(), c.fields, false, answers));
        // The rows are checked twice: as computed, then as drawn in the customer block, where each
        // label is followed by its value. With no rows, the block must hold no text.
        EXPECT_EQ(PdfRetailLayout(context).customerRows(), c.rows) << c.name;
        QStringList expected;
        for (const auto &row : c.rows) {
            expected.append({row.label, row.value});
        }
        EXPECT_EQ(texts(laidRetail(context), u"facts:customer"_s), expected) << c.name;
    }
}

// The wider roll gets larger type throughout. On both widths the item cells are half a point
// smaller than the base size, which the column headings, the number line and the totals use.
TEST(PdfRetailPos, SizesByRollWidth) {
    const struct {
        BillDocumentLayout layout;
        double base;
        double cells;
        double title;
    } cases[] = {{BillDocumentLayout::pos58(), 7, 6.5, 10}, {BillDocumentLayout::pos80(), 8, 7.5, 12}};
    for (const auto &c : cases) {
        const PdfRenderContext context = contextFor(retailRequest(retailFields(), c.layout));
        const auto laid = laidRoll(context);
        const auto &root = laid.pages.front().root;
        EXPECT_EQ(sizeOf(root.find(u"pos:number"_s)), c.base);
        EXPECT_EQ(sizeOf(root.find(u"pos:title"_s)), c.title);
        const auto items = textBoxes(*root.find(u"items"_s));
        // Four columns over a heading row and three item lines give 16 texts, read row by row, so
        // index 4 is the first cell under the headings.
        ASSERT_EQ(items.size(), 16u);
        EXPECT_EQ(sizeOf(items[0]), c.base);   // heading
        EXPECT_EQ(sizeOf(items[4]), c.cells);  // first cell
        for (const auto *line : root.findAll(u"totals:row"_s)) {
            EXPECT_EQ(sizeOf(textBoxes(*line).front()), c.base);
        }
    }
}

// Follows one full receipt from top to bottom. The roll words its totals differently from the
// sheet: "Sous-total" for "Total catalogue" and "Payé" for "Payé confirmé".
TEST(PdfRetailPos, ReceiptLinesInOrder) {
    auto fields = retailFields();
    fields.amounts = BillDocumentAmounts({.subtotal = Money(15500, xaf()),
                                          .discount = Money(1500, xaf()),
                                          .tax = Money(700, xaf()),
                                          .shipping = Money(1000, xaf()),
                                          .adjustment = Money(0, xaf()),
                                          .total = Money(15700, xaf()),
                                          .paid = Money(5000, xaf()),
                                          .balance = Money(10700, xaf())});
    fields.issuedAt = Instant::fromSecondsSinceEpoch(1'772'000'000); // 25/02/2026 06:13 UTC
    fields.notes = u"Livraison samedi"_s;
    // Two answers must stay off the receipt although they are selected. "token" has a harmless
    // value, so its key has to give it away, while "note" has a harmless key, so its value
    // starting with "Bearer" has to.
    const DocumentTextMap answers{{u"city"_s, u"Douala"_s},
                                  {u"token"_s, u"abc"_s},
                                  {u"note"_s, u"Bearer abc"_s},
                                  {u"shoe_size"_s, u"42"_s}};
    // The shoe size is written before the city here but printed after it, so the receipt does not
    // follow the order of this list.
    const DocumentTextSet fieldsShown{u"phone"_s,       u"email"_s,       u"address"_s,        u"author"_s,
                                      u"answer:shoe_size"_s, u"answer:city"_s, u"answer:token"_s, u"answer:note"_s};
    const PdfRenderContext context =
        contextFor(retailRequest(fields, BillDocumentLayout::pos80(), retailBrand(), fieldsShown, false, answers));
    const auto laid = laidRoll(context);
    EXPECT_EQ(texts(laid, u"pos:number"_s), QStringList{u"Facture N° : VTE-2026-0107"_s});
    EXPECT_EQ(texts(laid, u"pos:date"_s), QStringList{u"Date : 25/02/2026  06:13"_s});
    // A known key gets a proper label, as "city" does. An unknown one falls back to the key itself
    // with underscores turned into spaces: "shoe_size" prints as "shoe size". The cashier line
    // comes from the selected "author" field.
    EXPECT_EQ(texts(laid, u"pos:customer"_s),
              (QStringList{u"Client : Paul Essomba"_s, u"Contact : +237 677 12 34 56"_s, u"E-mail : paul@example.cm"_s,
                           u"Adresse : Bonamoussadi"_s, u"Ville de résidence : Douala"_s, u"shoe size : 42"_s,
                           u"Caissier : Mireille Tchana"_s}));
    // The first eight texts are the headings and one item line: 2 × 2 500 = 5 000. Item amounts
    // leave out the currency code to save width, and the totals below carry it.
    const QStringList items = textsOf(*laid.pages.front().root.find(u"items"_s));
    EXPECT_EQ(items.mid(0, 8), (QStringList{u"Articles"_s, u"Qté"_s, u"Prix"_s, u"Total"_s,
                                            u"Savon au karité 250 g"_s, u"2"_s, u"2 500"_s, u"5 000"_s}));
    // Shipping before tax on the roll.
    EXPECT_EQ(texts(laid, u"totals"_s),
              (QStringList{u"Sous-total"_s, u"15 500 XAF"_s, u"Remise"_s, u"- 1 500 XAF"_s, u"Livraison"_s,
                           u"1 000 XAF"_s, u"Taxes"_s, u"700 XAF"_s, u"Total à payer"_s, u"15 700 XAF"_s, u"Payé"_s,
                           u"5 000 XAF"_s, u"Reste à payer"_s, u"10 700 XAF"_s}));
    EXPECT_EQ(texts(laid, u"pos:notes"_s), QStringList{u"Livraison samedi"_s});
    const auto &table = std::get<pdf::TableNode>(laid.pages.front().root.find(u"items"_s)->node->value).table;
    // The item table relies on a single rule along its bottom edge. There are no lines between
    // rows and none on top.
    EXPECT_EQ(table.style.padding, (pdf::Insets{3, 1, 3, 1}));
    EXPECT_EQ(table.style.outer.bottom.width, 0.5);
    EXPECT_FALSE(table.style.innerHorizontal.visible() || table.style.outer.top.visible());

    // The reference time prefers the terms' document date.
    auto dated = retailFields();
    // The snapshot keeps its own issue time, so the printed date shows that the one from the terms
    // wins.
    dated.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json{{"document_at", "2026-03-05T18:45:00Z"}});
    EXPECT_EQ(texts(laidRoll(contextFor(retailRequest(dated, BillDocumentLayout::pos58()))), u"pos:date"_s),
              QStringList{u"Date : 05/03/2026  18:45"_s});
}

// The document kind alone does not decide the title. Both receipts print "Reçu N°", but the one
// requested as a settlement is titled as a statement. A draft keeps the invoice title and has its
// number line replaced, so the provisional number is not shown.
TEST(PdfRetailPos, TitlesAndNumberLinesByDocument) {
    auto receipt = retailFields();
    receipt.kind = BillDocumentKind::receipt;
    receipt.documentNumber = u"REC-2026-0040"_s;
    receipt.payment = payment();
    auto draft = retailFields();
    draft.documentNumber = u"BROUILLON-7F3K"_s;
    const struct {
        const char *name;
        BillDocumentSnapshot::Fields snapshot;
        bool settlement;
        const char *title;
        const char *number;
    } cases[] = {
        {"invoice", retailFields(), false, "FACTURE", "Facture N° : VTE-2026-0107"},
        {"receipt", receipt, false, "REÇU DE PAIEMENT", "Reçu N° : REC-2026-0040"},
        {"settlement statement", settlementOf(retailFields()), true, "SITUATION DE RÈGLEMENT",
         "Reçu N° : REC-2026-0031"},
        {"draft", draft, false, "FACTURE", "NON ÉMISE · N° à attribuer"},
    };
    for (const auto &c : cases) {
        const PdfRenderContext context = contextFor(
            retailRequest(c.snapshot, BillDocumentLayout::pos58(), retailBrand(), everyField(), c.settlement));
        const auto laid = laidRoll(context);
        EXPECT_EQ(texts(laid, u"pos:title"_s), QStringList{QString::fromUtf8(c.title)}) << c.name;
        EXPECT_EQ(texts(laid, u"pos:number"_s), QStringList{QString::fromUtf8(c.number)}) << c.name;
        // The case name takes part in the check: the draft note must be present for the case
        // called "draft" and absent from the others, so renaming that case breaks the test.
        EXPECT_EQ(laid.pages.front().root.find(u"pos:draft"_s) != nullptr, std::string_view(c.name) == "draft");
    }
}

// Each identity value is taken from the brand first and from the seller otherwise. The first brand
// sets only a name, so address, phone and tax number come from the seller. The second replaces
// them all and adds a legal name line. In the third the legal name equals the name already
// printed, so it is not repeated.
TEST(PdfRetailPos, IdentityFromTheBrandElseTheSeller) {
    auto bareSeller = retailFields();
    bareSeller.seller = party(u"Maison Nyota"_s);
    // Without a store name the "Boutique" line disappears instead of printing an empty label.
    bareSeller.storeName.reset();
    const struct {
        const char *name;
        BillDocumentSnapshot::Fields snapshot;
        DocumentTextMap brand;
        QStringList lines;
    } cases[] = {
        {"the seller's values stand in", retailFields(), {{u"name"_s, u"Nyota"_s}},
         {u"FACTURE"_s, u"Nyota"_s, u"Boutique : Boutique Akwa"_s, u"Marché central, Akwa, Douala"_s,
          u"+237 655 44 33 22"_s, u"P098765432100A"_s}},
        {"the brand's own, a legal name of its own", retailFields(),
         {{u"name"_s, u"Nyota"_s}, {u"legal_name"_s, u"Nyota SARL"_s}, {u"address"_s, u"Akwa"_s},
          {u"phone"_s, u"+237 611"_s}, {u"tax"_s, u"M1"_s}},
         {u"FACTURE"_s, u"Nyota"_s, u"Boutique : Boutique Akwa"_s, u"Nyota SARL"_s, u"Akwa"_s, u"+237 611"_s,
          u"M1"_s}},
        {"neither: nothing, the legal name equal to the seller's", bareSeller,
         {{u"legal_name"_s, u"Maison Nyota"_s}},
         {u"FACTURE"_s, u"Maison Nyota"_s}},
    };
    for (const auto &c : cases) {
        // The field selection is empty on purpose: the identity lines must print without being
        // selected, unlike the customer's contact facts.
        const PdfRenderContext context =
            contextFor(retailRequest(c.snapshot, BillDocumentLayout::pos80(), c.brand, {}));
        const auto laid = laidRoll(context);
        // Three tags make up the identity: the title and name at the top, the shop line, then the
        // coordinates. They are collected in that order to match the expected lists.
        QStringList identity = texts(laid, u"pos:top"_s);
        identity.append(texts(laid, u"pos:shop"_s));
        identity.append(texts(laid, u"pos:coordinate"_s));
        EXPECT_EQ(identity, c.lines) << c.name;
        EXPECT_EQ(laid.pages.front().root.find(u"pos:logo"_s), nullptr) << c.name;
    }
    // The logo needs the brand to supply one. The three brands above have none, so no empty frame
    // may be left in its place.
    const auto withLogo = laidRoll(contextFor(retailRequest(retailFields(), BillDocumentLayout::pos58())));
    ASSERT_NE(withLogo.pages.front().root.find(u"pos:logo"_s), nullptr);
    EXPECT_EQ(withLogo.pages.front().root.find(u"pos:logo"_s)->size, QSizeF(32, 42));
}

TEST(PdfRetailPos, UsdDisplayAndTheFittedRollPage) {
    auto fields = retailFields();
    // At 500 XAF per dollar, a unit price of 2 500 XAF becomes 5,00 and the balance of 9 000 XAF
    // becomes 18,00 USD.
    fields.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json{{"display_currency", "USD"}, {"xaf_per_usd", 500}});
    const PdfDocumentRenderer renderer(testFontLoader(), QString());
    const BillDocumentRenderRequest roll = retailRequest(fields, BillDocumentLayout::pos80());
    const RenderedPdfDocument rendered = renderer.render(roll);
    ReadBack back(rendered.bytes());
    ASSERT_EQ(back.pages(), 1);
    const QString text = compact(back.text(0));
    EXPECT_TRUE(text.contains(u"Boutique:BoutiqueAkwa"_s));
    EXPECT_TRUE(text.contains(u"Resteàpayer18,00USD"_s)) << text.toStdString(); // 9 000 XAF at 500
    EXPECT_TRUE(text.contains(u"5,00"_s)); // a unit price without its code
    // One page: the content plus the top and bottom margins.
    const PdfRenderContext context = contextFor(PdfDocumentRenderer::displayRequest(roll));
    const auto laid = laidRender(context);
    EXPECT_NEAR(rendered.pageHeightPoints(),
                laid.pages.front().root.children.front().size.height() + 2 * pdf::millimetres(4), 1e-6);
    // The height read back from the file gets a looser tolerance than the layout value, since
    // numbers in a PDF are written with limited precision.
    EXPECT_NEAR(back.size(0).height(), rendered.pageHeightPoints(), 0.01);

    const RenderedPdfDocument sheet = renderer.render(retailRequest(fields, BillDocumentLayout::a4()));
    ReadBack a4(sheet.bytes());
    EXPECT_TRUE(compact(a4.text(0)).contains(u"Boutique:BoutiqueAkwa"_s));
}
