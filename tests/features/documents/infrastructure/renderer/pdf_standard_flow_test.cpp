/*
 * Covers the standard layout, which needs no presentation, and the choice between the layouts. The
 * flow tests lay out either the whole document or a single block, then check the order, spacing,
 * texts and styles of tagged boxes on A4 and on rolls. The last test runs a decision table through
 * PdfContentBuilder, first checking the chosen layout and then building it to see that the
 * matching tag is really there. Positions are in points, with the page dimensions converted from
 * millimetres.
 */
#include "features/documents/infrastructure/renderer/pdf_content_builder.h"
#include "features/documents/infrastructure/renderer/pdf_financial_sections.h"
#include "features/documents/infrastructure/renderer/pdf_standard_flow.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "renderer_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

pdf::LaidOutDocument laidFlow(const PdfRenderContext &context) {
    return layOut(PdfStandardFlow(context).build(), testFonts(), context.pageFormat);
}

const pdf::LaidOutBox &found(const pdf::LaidOutDocument &laid, const QString &tag) {
    const pdf::LaidOutBox *box = laid.pages.front().root.find(tag);
    if (!box) {
        ADD_FAILURE() << "no box " << tag.toStdString();
        static const pdf::LaidOutBox none;
        return none;
    }
    return *box;
}

} // namespace

TEST(PdfStandardFlow, SectionsFollowTheFlowOrder) {
    auto fields = snapshotFields();
    fields.kind = BillDocumentKind::receipt;
    fields.payment = payment();
    fields.notes = u"Merci"_s;
    // Empty terms are enough to make the instalment block appear: it depends on terms being there,
    // not on any value in them.
    fields.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json::parse("{}"));
    const PdfRenderContext context = contextFor(requestOf(fields, allKinds()));
    const auto laid = laidFlow(context);
    // Each block has to start strictly below the previous one. The start value of −1 accepts a
    // header at the very top.
    double previous = -1;
    for (const char *tag : {"header", "parties", "lines", "totals", "installment", "payment", "notes"}) {
        const double top = found(laid, QString::fromLatin1(tag)).pageRect.top();
        EXPECT_GT(top, previous) << tag;
        previous = top;
    }
    // A4 gaps: 14 between the header, the parties box, the lines and the totals; 10 before the payment.
    EXPECT_NEAR(found(laid, u"parties"_s).pageRect.top() - found(laid, u"header"_s).pageRect.bottom(), 14, 1e-6);
    EXPECT_NEAR(found(laid, u"lines"_s).pageRect.top() - found(laid, u"parties"_s).pageRect.bottom(), 14, 1e-6);
}

// The two requests use the same fields and differ only in the settlement flag, so the flag alone
// must remove the instalment block.
TEST(PdfStandardFlow, ASettlementStatementHasNoInstallmentLines) {
    auto fields = snapshotFields();
    fields.kind = BillDocumentKind::receipt;
    fields.documentNumber = u"REC-2026-0004"_s;
    fields.originalDocumentNumber = u"FAC-2026-0001"_s;
    fields.payment = payment();
    fields.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json::parse("{}"));
    const PdfRenderContext statement = contextFor(requestOf(fields, allKinds(), true));
    EXPECT_EQ(laidFlow(statement).pages.front().root.find(u"installment"_s), nullptr);
    const PdfRenderContext receipt = contextFor(requestOf(fields, allKinds(), false));
    EXPECT_NE(laidFlow(receipt).pages.front().root.find(u"installment"_s), nullptr);
}

// The expected list follows the reading order of the header: the seller's column first, then the
// title column with kind, number, date and author.
TEST(PdfStandardFlow, PlainHeaderPrintsTheSellerAndTheTitleColumn) {
    auto fields = snapshotFields();
    fields.seller = BillDocumentParty({.displayName = u"Maison Nyota"_s,
                                       .addressLines = {u"Bonanjo, Douala"_s},
                                       .taxIdentifier = u"M0123"_s,
                                       .phone = u"+237 6 00"_s,
                                       .email = u"caisse@nyota.cm"_s});
    fields.authorDisplayName = u"Aïcha Bello"_s;
    const struct {
        BillDocumentKind kind;
        const char *number;
        const char *title;
    } cases[] = {{BillDocumentKind::invoice, "BROUILLON-7F3K", "FACTURE"},
                 {BillDocumentKind::receipt, "REC-1", "REÇU"},
                 {BillDocumentKind::creditNote, "AV-1", "AVOIR"}};
    for (const auto &c : cases) {
        auto snapshot = fields;
        snapshot.kind = c.kind;
        snapshot.documentNumber = QString::fromLatin1(c.number);
        if (c.kind == BillDocumentKind::receipt) {
            snapshot.payment = payment();
        }
        // A credit note refers to the document it corrects, and that number adds one more line at
        // the end of the title column.
        if (c.kind == BillDocumentKind::creditNote) {
            snapshot.originalDocumentNumber = u"FAC-9"_s;
        }
        const PdfRenderContext context = contextFor(requestOf(snapshot, allKinds()));
        const auto laid = layOut({PdfStandardFlow(context).plainHeader()});
        QStringList expected{u"ÉMETTEUR"_s, u"Maison Nyota"_s, u"Bonanjo, Douala"_s, u"M0123"_s, u"+237 6 00"_s,
                             u"caisse@nyota.cm"_s, QString::fromUtf8(c.title),
                             // A draft keeps its raw number in the plain header.
                             QString::fromLatin1(c.number), u"25/02/2026"_s, u"Auteur : Aïcha Bello"_s};
        // The expectation follows the field rather than the kind, as the reference line is printed
        // for the number itself.
        if (snapshot.originalDocumentNumber) {
            expected.append(u"Référence: FAC-9"_s);
        }
        EXPECT_EQ(textsOf(found(laid, u"header"_s)), expected) << c.number;
        // A4: seller on the left, the title column against the right edge.
        EXPECT_NEAR(found(laid, u"header:seller"_s).pageRect.left(), pdf::millimetres(12), 1e-6);
        // Each text is checked, not just the column's box, because a box reaching the margin could
        // still hold left-aligned lines. The edge is 210 − 12 = 198 mm.
        for (const pdf::LaidOutBox *text : textBoxes(found(laid, u"header:title"_s))) {
            EXPECT_NEAR(text->pageRect.right(), pdf::millimetres(198), 1e-6) << text->textLines().join(u' ').toStdString();
        }
        const auto &title = std::get<pdf::TextNode>(textBoxes(found(laid, u"header:title"_s)).front()->node->value);
        EXPECT_EQ(title.style.typeface, pdf::Typeface::display);
        // The title is 24 points on a sheet and 16 on a roll, where the next test checks it.
        EXPECT_EQ(title.style.size, 24);
    }
}

// A roll is too narrow for two columns, so the title block goes under the seller with 6 points
// between them.
TEST(PdfStandardFlow, OnARollTheHeaderIsStackedAndCentred) {
    const PdfRenderContext context = contextFor(requestOf(snapshotFields(), allKinds(BillDocumentLayout::pos80())));
    const auto laid = layOut({PdfStandardFlow(context).plainHeader()}, testFonts(), context.pageFormat);
    const QRectF seller = found(laid, u"header:seller"_s).pageRect;
    const QRectF title = found(laid, u"header:title"_s).pageRect;
    EXPECT_NEAR(seller.bottom() + 6, title.top(), 1e-6);
    // Half of the 80 mm roll. Centring is measured against the paper, so uneven side margins would
    // show up as an offset.
    const double middle = pdf::millimetres(40);
    EXPECT_NEAR(seller.center().x(), middle, 1e-6);
    for (const pdf::LaidOutBox *text : textBoxes(found(laid, u"header:title"_s))) {
        EXPECT_NEAR(text->pageRect.center().x(), middle, 1e-6);
    }
    const auto &kind = std::get<pdf::TextNode>(textBoxes(found(laid, u"header:title"_s)).front()->node->value);
    EXPECT_EQ(kind.style.size, 16);
}

TEST(PdfStandardFlow, PartyLinesKeepAtMostTwoLines) {
    auto fields = snapshotFields();
    // The address is one long entry, so the limit has to come from wrapping it and not from
    // dropping further entries.
    fields.customer = BillDocumentParty(
        {.displayName = u"Élodie Ngono"_s,
         .addressLines = {u"Immeuble des Palmiers, troisième étage, porte à gauche après l’escalier, "
                          "Quartier Bonapriso, Douala, Littoral, Cameroun, boîte postale 1234"_s}});
    const PdfRenderContext context = contextFor(requestOf(fields, allKinds(BillDocumentLayout::pos58())));
    const auto laid = layOut({PdfStandardFlow(context).partiesBox()}, testFonts(), context.pageFormat);
    const auto texts = textBoxes(found(laid, u"parties"_s));
    // Three texts: the heading, the name and the address, which makes index 2 the address.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->textLines(), QStringList{u"CLIENT"_s});
    const QStringList address = texts[2]->textLines();
    ASSERT_EQ(address.size(), 2);
    // The cut is made visible by an ellipsis at the end of the second line.
    EXPECT_TRUE(address.back().endsWith(QChar(0x2026))) << address.join(u'|').toStdString();
}

// The box stays in place with no customer and no due date, which keeps the gaps around it in the
// flow the same. Its width is the sheet less two 12 mm margins: 210 − 24 = 186 mm.
TEST(PdfStandardFlow, PartiesBoxIsDrawnEvenWhenEmpty) {
    const PdfRenderContext empty = contextFor(requestOf(snapshotFields(), allKinds()));
    const auto laid = layOut({PdfStandardFlow(empty).partiesBox()});
    const pdf::LaidOutBox &box = found(laid, u"parties"_s);
    EXPECT_TRUE(textsOf(box).isEmpty());
    EXPECT_NEAR(box.size.width(), pdf::millimetres(186), 1e-6);
    EXPECT_NEAR(box.size.height(), 20, 1e-6); // the padding alone
    const auto &style = std::get<pdf::BoxNode>(box.node->value).style;
    EXPECT_EQ(style.borders, pdf::Borders::all(0.5, QColor(0x61, 0x74, 0x87)));
    EXPECT_EQ(style.fill, pdf::Paint::solid(Qt::white));

    auto fields = snapshotFields();
    fields.customer = BillDocumentParty({.displayName = u"Élodie Ngono"_s, .phone = u"+237 699"_s});
    // 2 000 000 seconds, about 23 days, after 25/02/2026 06:13 UTC, hence the due date of
    // 20/03/2026.
    fields.dueAt = Instant::fromSecondsSinceEpoch(1'774'000'000);
    const PdfRenderContext full = contextFor(requestOf(fields, allKinds()));
    // Only the details that are present take a line, so the missing address leaves no gap between
    // the name and the phone number.
    EXPECT_EQ(textsOf(layOut({PdfStandardFlow(full).partiesBox()})),
              (QStringList{u"CLIENT"_s, u"Élodie Ngono"_s, u"+237 699"_s, u"Échéance: 20/03/2026"_s}));
}

// The same line is shown in two shapes. The sheet gives each value its own column, while the roll
// keeps two columns and puts quantity and unit price on a second line under the description.
TEST(PdfStandardFlow, LineTableColumnsBySurface) {
    auto fields = snapshotFields(10000);
    fields.lines = {BillDocumentLineSnapshot({.id = u"l1"_s,
                                              .description = u"Formation"_s,
                                              .quantityLabel = u"2"_s,
                                              .unitPrice = Money(5000, xaf()),
                                              .total = Money(10000, xaf())})};
    const PdfRenderContext sheet = contextFor(requestOf(fields, allKinds()));
    const auto a4 = layOut({PdfFinancialSections(sheet).lineTable()});
    const pdf::LaidOutBox &table = found(a4, u"lines"_s);
    EXPECT_EQ(textsOf(table), (QStringList{u"PRODUITS ET SERVICES"_s, u"QTÉ"_s, u"PRIX UNITAIRE"_s, u"TOTAL"_s,
                                           u"Formation"_s, u"2"_s, u"5 000 XAF"_s, u"10 000 XAF"_s}));
    const auto &cells = table.children.front().children;
    ASSERT_EQ(cells.size(), 4u);
    const double width = pdf::millimetres(186);
    // The column weights add up to 6.1, so the description takes 3 / 6.1 of 186 mm, about 91.5 mm,
    // and the quantity about 21.3 mm.
    const double ratios[] = {3, 0.7, 1.2, 1.2};
    for (int index = 0; index < 4; ++index) {
        EXPECT_NEAR(cells[index].size.width(), width * ratios[index] / 6.1, 1e-6) << index;
    }
    const auto &node = std::get<pdf::TableNode>(table.node->value).table;
    EXPECT_EQ(node.style.padding, pdf::Insets::all(5));
    EXPECT_EQ(node.style.outer.bottom.width, 0.5);
    // Only the bottom edge has an outer rule. Rows are separated by a line half as thick, 0.25
    // against 0.5.
    EXPECT_FALSE(node.style.outer.top.visible() || node.style.outer.left.visible() || node.style.outer.right.visible());
    EXPECT_EQ(node.style.innerHorizontal.width, 0.25);
    EXPECT_EQ(node.headingRows.front().fill, pdf::Paint::gradient(sheet.colors.gradient()));

    const PdfRenderContext roll = contextFor(requestOf(fields, allKinds(BillDocumentLayout::pos80())));
    const auto receipt = layOut({PdfFinancialSections(roll).lineTable()}, testFonts(), roll.pageFormat);
    const pdf::LaidOutBox &rollTable = found(receipt, u"lines"_s);
    EXPECT_EQ(rollTable.children.front().children.size(), 2u);
    const auto rollTexts = textBoxes(rollTable);
    // Two headings and two cells. The third text is the description cell, whose two lines belong
    // to a single text box.
    ASSERT_EQ(rollTexts.size(), 4u);
    EXPECT_EQ(rollTexts[2]->textLines(), (QStringList{u"Formation"_s, u"2 x 5 000 XAF"_s}));
    EXPECT_EQ(rollTexts[3]->textLines(), QStringList{u"10 000 XAF"_s});
    EXPECT_EQ(std::get<pdf::TableNode>(rollTable.node->value).table.style.padding, pdf::Insets::all(3));
}

// On A4 the retail layout serves invoices and settlements but not plain receipts, while on a roll
// it takes all three. Credit notes fall back to the standard layout on both. The training layout
// needs A4 and terms together: missing either one gives the standard layout.
TEST(PdfContentBuilder, ChoosesTheLayoutFromSurfaceModelAndKind) {
    const auto terms = DocumentOperatingTerms::fromJson(Json::parse("{}"));
    const struct {
        const char *name;
        bool roll;
        const char *model; // nullptr: no presentation
        BillDocumentKind kind;
        bool settlement;
        bool withTerms;
        PdfLayoutChoice expected;
    } cases[] = {
        {"A4 retail invoice", false, "retail", BillDocumentKind::invoice, false, false, PdfLayoutChoice::retailA4},
        {"A4 retail settlement", false, "retail", BillDocumentKind::receipt, true, false, PdfLayoutChoice::retailA4},
        {"A4 retail receipt", false, "retail", BillDocumentKind::receipt, false, false, PdfLayoutChoice::standard},
        {"A4 retail credit note", false, "retail", BillDocumentKind::creditNote, false, false,
         PdfLayoutChoice::standard},
        {"roll retail invoice", true, "retail", BillDocumentKind::invoice, false, false, PdfLayoutChoice::retailPos},
        {"roll retail receipt", true, "retail", BillDocumentKind::receipt, false, false, PdfLayoutChoice::retailPos},
        {"roll retail settlement", true, "retail", BillDocumentKind::receipt, true, false, PdfLayoutChoice::retailPos},
        {"roll retail credit note", true, "retail", BillDocumentKind::creditNote, false, false,
         PdfLayoutChoice::standard},
        {"A4 training with terms", false, "training", BillDocumentKind::invoice, false, true,
         PdfLayoutChoice::training},
        {"A4 training without terms", false, "training", BillDocumentKind::invoice, false, false,
         PdfLayoutChoice::standard},
        {"roll training with terms", true, "training", BillDocumentKind::invoice, false, true,
         PdfLayoutChoice::standard},
        {"A4 service", false, "service", BillDocumentKind::invoice, false, true, PdfLayoutChoice::standard},
        {"A4 without presentation", false, nullptr, BillDocumentKind::invoice, false, true, PdfLayoutChoice::standard},
        {"roll without presentation", true, nullptr, BillDocumentKind::invoice, false, false,
         PdfLayoutChoice::standard},
    };
    for (const auto &c : cases) {
        auto snapshot = snapshotFields();
        snapshot.kind = c.kind;
        if (c.kind == BillDocumentKind::receipt) {
            snapshot.payment = payment();
        }
        // Credit notes and settlements both refer to an earlier document, so they are given its
        // number. A plain receipt is not.
        if (c.kind == BillDocumentKind::creditNote || c.settlement) {
            snapshot.originalDocumentNumber = u"FAC-1"_s;
        }
        if (c.withTerms) {
            snapshot.operatingTermsV1 = terms;
        }
        auto documentTemplate = allKinds(c.roll ? BillDocumentLayout::pos80() : BillDocumentLayout::a4());
        // A null model leaves the template's presentation untouched, which is how the cases
        // without a presentation are made.
        if (c.model) {
            documentTemplate.presentation = DocumentPresentation::defaults().withModel(QString::fromLatin1(c.model));
        }
        const BillDocumentRenderRequest request = requestOf(snapshot, documentTemplate, c.settlement);
        EXPECT_EQ(PdfContentBuilder::choose(request), c.expected) << c.name;
        // Every branch draws a whole document, tagged with its layout.
        const PdfRenderContext context = contextFor(request);
        // A context marked as single page keeps its own page format. The others are laid out on A4
        // with default insets, as only the presence of the tags matters here.
        const pdf::LaidOutDocument laid = layOut(PdfContentBuilder(context).build(), testFonts(),
                                                 context.singlePage ? context.pageFormat : pdf::PageFormat::a4({}));
        // Indexed by the numeric value of PdfLayoutChoice, so this list must keep the order of
        // that enumeration: retail A4, retail roll, training, standard. Reordering either one
        // alone would look up the wrong tag.
        const char *tags[] = {"layout:retail-a4", "layout:retail-pos", "layout:training", "layout:standard"};
        EXPECT_NE(laid.pages.front().root.find(QString::fromLatin1(tags[int(c.expected)])), nullptr) << c.name;
        EXPECT_NE(laid.pages.front().root.find(u"totals"_s), nullptr) << c.name;
    }
}
