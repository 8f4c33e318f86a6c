/*
 * Checks how conditions of sale become typed paragraphs, three balanced columns and finally page
 * content, and how the closing lines of a training invoice are chosen and drawn. The contract
 * tests follow the data along that path: text is split into paragraphs with a kind and bold runs,
 * the paragraphs are shared over columns, and the columns are laid out and measured. The footer
 * tests compare the plain lines first and then the element drawn from such lines. Layout results
 * are read back through box names such as contract:column, contract:paragraph and
 * contract:flowing, so renaming a box in the renderer breaks these lookups.
 */
#include "features/documents/infrastructure/renderer/pdf_contract_columns.h"
#include "features/documents/infrastructure/renderer/pdf_measure.h"
#include "features/documents/infrastructure/renderer/pdf_training_footer.h"
#include "features/documents/infrastructure/renderer/training_contract_typography.h"
#include "features/documents/infrastructure/renderer/training_payment_description.h"

#include "features/documents/infrastructure/pdf/pdf_errors.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "renderer_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = TrainingContractParagraphKind;

// The parse result is dereferenced at once, so pass only literals that parse. A wrong one is a
// mistake in the test itself, not a case it reports.
Instant at(const char *iso) { return *Instant::parseIso8601(QString::fromLatin1(iso)); }

// Keeps the text and drops kinds and runs, so that the balancer cases compare only which paragraph
// landed in which column.
QStringList textsOfColumn(const QList<TrainingContractParagraph> &column) {
    QStringList texts;
    for (const auto &paragraph : column) {
        texts.append(paragraph.text);
    }
    return texts;
}

// Conditions of sale as brands write them, repeated up to the 8000 characters a brand may store.
QString longConditions() {
    // Mixes a title, numbered sections in both the "1-" and "2." styles, list letters,
    // percentages, a note and long body lines, so the repeated text puts headings at many
    // different heights of a column.
    const QString block =
        u"Conditions Générales de vente — CGV\n"
        "1- Objet\n"
        "Les présentes conditions régissent les formations et accompagnements proposés par la Société à ses "
        "clients, en présentiel comme à distance, ainsi que l’accès aux supports pédagogiques associés.\n"
        "2. Inscription et paiement\n"
        "L’inscription devient ferme dès le versement de l’avance. Le solde est réglé selon l’échéancier convenu; "
        "tout retard suspend l’accès aux séances jusqu’à régularisation complète du montant dû.\n"
        "a) Un acompte de 30 % du montant total de l’accompagnement est demandé à la signature.\n"
        "b) Les frais bancaires éventuels restent à la charge du client.\n"
        "Nos politiques de remboursement\n"
        "3- Rétractation\n"
        "Le client peut se rétracter sous 48 heures; passé ce délai, 20 % des frais d’inscription restent acquis "
        "et aucun remboursement n’est dû après le début de l’accompagnement.\n"
        "NB : les séances manquées sans prévenir ne sont ni reportées ni remboursées.\n"_s;
    // The block ends with a line break; without SkipEmptyParts the list would end with an empty
    // string, and each round would add a blank line.
    const QStringList lines = block.split(u'\n', Qt::SkipEmptyParts);
    QString text;
    // The size is tested before the line is added, and the + 1 counts its line break. The text
    // therefore ends on a whole line and stays at or below 8000, short of it by no more than one
    // line of the block. The modulo starts the block again after its last line.
    for (qsizetype index = 0; text.size() + lines[index % lines.size()].size() + 1 <= 8000; ++index) {
        text += lines[index % lines.size()] + u'\n';
    }
    return text;
}

} // namespace

// Thirteen input lines give eleven paragraphs, because the empty line and the one of three spaces
// are dropped. The input also covers outer spaces, a Windows line ending, a space before the
// section's dot and both spellings of the note mark.
TEST(TrainingContractTypography, ParagraphKindsAndBoldRuns) {
    const QString text = u"  Conditions Générales de vente — CGV  \n"
                         "\n"
                         "conditions Générales de vente\r\n"
                         "1- Objet du contrat\n"
                         "2. Durée\n"
                         "12 . Litiges\n"
                         "NB : séance non remboursable\n"
                         "NB: délai\n"
                         "   \n"
                         "b) Le client verse 30 % des frais d’inscription, puis 50% du montant versé.\n"
                         "Aucun remboursement après le début de l’accompagnement.\n"
                         "Le remboursement est opéré sous 8 jours.\n"
                         "Rien à souligner ici"_s;
    const auto paragraphs = trainingContractParagraphs(text);
    const QList<std::pair<Kind, QList<TrainingContractTextRun>>> expected{
        {Kind::title, {{u"Conditions Générales de vente — CGV"_s, true}}},
        // One letter's case differs from a title: a body paragraph.
        {Kind::body, {{u"conditions Générales de vente"_s, false}}},
        {Kind::section, {{u"1- Objet du contrat"_s, true}}},
        {Kind::section, {{u"2. Durée"_s, true}}},
        {Kind::section, {{u"12 . Litiges"_s, true}}},
        {Kind::note, {{u"NB : séance non remboursable"_s, true}}},
        {Kind::note, {{u"NB: délai"_s, true}}},
        {Kind::body,
         {{u"b)"_s, true},
          {u" Le client verse "_s, false},
          {u"30 % des frais d’inscription"_s, true},
          {u", puis "_s, false},
          {u"50% du montant versé"_s, true},
          {u"."_s, false}}},
        {Kind::body,
         {{u"Aucun remboursement"_s, true}, {u" après le "_s, false}, {u"début de l’accompagnement"_s, true},
          {u"."_s, false}}},
        {Kind::body, {{u"Le remboursement est opéré"_s, true}, {u" sous 8 jours."_s, false}}},
        {Kind::body, {{u"Rien à souligner ici"_s, false}}},
    };
    // Stops here on a different count, since the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(paragraphs.size(), expected.size());
    for (qsizetype index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(paragraphs[index].kind, expected[index].first) << index;
        EXPECT_EQ(paragraphs[index].runs, expected[index].second) << paragraphs[index].text.toStdString();
        // The runs joined must give back the paragraph's text exactly. This catches a bold pattern
        // that loses, repeats or reorders characters at the edge of a run, such as the space after
        // "b)".
        QString joined;
        for (const auto &run : paragraphs[index].runs) {
            joined += run.text;
        }
        EXPECT_EQ(joined, paragraphs[index].text);
    }
    // A capital list letter counts too.
    EXPECT_EQ(trainingContractParagraphs(u"B) Suite"_s).front().runs.front(), (TrainingContractTextRun{u"B)"_s, true}));
}

// Each case lists the three columns it expects, from left to right; an empty list is a column
// without paragraphs. Headings are never left at the foot of a column when text follows: in the
// last case "1- Objet" moves to the second column with its paragraph instead of filling up the
// first.
TEST(TrainingContractTypography, BalancerKeepsHeadingsWithTheirTextAndSharesTheWeight) {
    const QString line38(38, u'x');
    const struct {
        const char *name;
        QString text;
        QList<QStringList> expected;
    } cases[] = {
        {"only headings: one group in the first column",
         u"Nos politiques de remboursement\n1- Objet\n2- Durée"_s,
         {{u"Nos politiques de remboursement"_s, u"1- Objet"_s, u"2- Durée"_s}, {}, {}}},
        {"three equal paragraphs: one per column",
         line38 + u"\n"_s + line38 + u"\n"_s + line38,
         {{line38}, {line38}, {line38}}},
        {"a long paragraph stays alone in the first column",
         QString(380, u'y') + u"\n"_s + line38 + u"\n"_s + line38,
         {{QString(380, u'y')}, {line38}, {line38}}},
        {"a heading travels with the paragraph after it",
         line38 + u"\n1- Objet\n"_s + line38 + u"\n"_s + line38,
         {{line38}, {u"1- Objet"_s, line38}, {line38}}},
    };
    for (const auto &c : cases) {
        const auto columns = trainingContractColumnParagraphs(trainingContractParagraphs(c.text));
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(textsOfColumn(columns[index]), c.expected[index]) << c.name << " column " << index;
        }
    }
}

TEST(TrainingContractColumns, ParagraphsTakeTheirSizesAndSpacing) {
    // One paragraph of each kind: title, section, body and note, in this order. The indexes 0 to 3
    // below refer to it, and rely on findAll returning boxes in reading order across the columns.
    const auto columns =
        trainingContractColumns(u"Conditions Générales de vente\n1- Objet\nUn texte.\nNB : fin"_s, Qt::black);
    const auto laid = layOut({columns});
    const auto boxes = laid.pages.front().root.findAll(u"contract:column"_s);
    ASSERT_EQ(boxes.size(), 3u);
    // The gap between columns is 14 points; the first and last columns are equally wide although
    // their content differs.
    EXPECT_NEAR(boxes[1]->pageRect.left() - boxes[0]->pageRect.right(), 14, 1e-6);
    EXPECT_NEAR(boxes[0]->size.width(), boxes[2]->size.width(), 1e-6);
    const auto texts = laid.pages.front().root.findAll(pdf::BoxKind::text);
    ASSERT_EQ(texts.size(), 4u);
    // Returns the node by value; std::get throws if the box does not hold a text node.
    const auto style = [&](int index) { return std::get<pdf::TextNode>(texts[index]->node->value); };
    EXPECT_EQ(style(0).style.size, 8.3);
    EXPECT_EQ(style(0).options.align, pdf::HAlign::center);
    EXPECT_TRUE(style(0).runs.front().underline && style(0).runs.front().bold);
    EXPECT_EQ(style(1).style.size, 7.8);
    EXPECT_TRUE(style(1).runs.front().underline);
    EXPECT_FALSE(style(2).runs.front().underline);
    EXPECT_EQ(style(2).options.lineSpacing, 1.2);
    const auto paragraphs = laid.pages.front().root.findAll(u"contract:paragraph"_s);
    // The distances from the text to its paragraph box are the spacing: 12 above and 7 below a
    // title, 4 below a body paragraph. The tolerance only absorbs floating-point rounding.
    EXPECT_NEAR(texts[0]->pageRect.top() - paragraphs[0]->pageRect.top(), 12, 1e-6);
    EXPECT_NEAR(paragraphs[0]->pageRect.bottom() - texts[0]->pageRect.bottom(), 7, 1e-6);
    EXPECT_NEAR(paragraphs[2]->pageRect.bottom() - texts[2]->pageRect.bottom(), 4, 1e-6);
}

TEST(TrainingContractColumns, EightThousandCharactersContinueOverA4Pages) {
    const QString conditions = longConditions();
    // Guards the fixture: a text that became much shorter could fit on one page, and the
    // page-break checks would then prove nothing.
    ASSERT_GT(conditions.size(), 7500);
    ASSERT_LE(conditions.size(), 8000);
    const PdfRenderContext context = contextFor(requestOf(snapshotFields(), templateFields()));
    const double width = context.contentWidth();
    const double page = context.flowContentHeight();
    // One unsplittable row of three columns would be taller than a page: every
    // training document of the brand would fail.
    EXPECT_GT(measuredHeight(context.fonts, trainingContractColumns(conditions, Qt::black), width), page);

    const pdf::Element heading = pdf::text(u"CONDITIONS"_s, context.baseStyle(9).withBold());
    // The height already used on the first page: 16 for the rule, the measured heading and the gap
    // of 12. It must match the elements put before the columns in the list below, because it is
    // subtracted from the room offered to the first share of the contract.
    const double above = 16 + measuredHeight(context.fonts, heading, width) + 12;
    QList<pdf::Element> content{pdf::rule(16, 1, context.colors.border()), heading, pdf::verticalGap(12)};
    // The last argument gives the column area: its width, the height left on the first page, then
    // the full height for the pages after it.
    content.append(trainingContractPages(conditions, Qt::black, context.fonts, {width, page - above, page}));
    pdf::Document document{context.fonts, {}, {}};
    // The footer callback holds the context by reference, so the context must outlive each layout
    // of this document, including the second one at the end of the test.
    document.sections.append({context.pageFormat, content, {},
                              [&context](const pdf::PageContext &at) { return pdfRunningFooter(context, at); }});
    pdf::WrittenPdf written;
    ASSERT_NO_THROW(written = pdf::writePdf(document));
    keepPictures(written.bytes, u"contract-8000"_s);
    pdf::LaidOutDocument laid = written.layout;
    EXPECT_GE(laid.pages.size(), 2u);
    std::size_t drawn = 0;
    for (const auto &each : laid.pages) {
        const auto columns = each.root.findAll(u"contract:column"_s);
        EXPECT_EQ(columns.size(), 3u); // every page balances its own share
        drawn += each.root.findAll(u"contract:paragraph"_s).size();
        const pdf::LaidOutBox *body = each.root.children.front().kind == pdf::BoxKind::body ? &each.root.children.front()
                                                                                            : nullptr;
        ASSERT_NE(body, nullptr);
        // The columns plus what precedes them must stay within the flow height, on the first page
        // as on the others.
        EXPECT_LE(body->size.height(), page + 1e-6);
    }
    // Compares the paragraphs drawn over all pages with those parsed from the text, so one lost or
    // repeated at a page break changes the count.
    EXPECT_EQ(drawn, std::size_t(trainingContractParagraphs(conditions).size()));

    // A single paragraph taller than a page's column flows across the width instead.
    const QString wall = QString(u"mot "_s).repeated(1900).trimmed();
    // 1900 times four characters, less the trimmed last space, is 7 599 characters without a line
    // break: one paragraph, which the balancer cannot share between columns. Only the content is
    // replaced; the page format and footer stay. Nothing precedes it, so both heights are the full
    // page.
    document.sections.front().content = trainingContractPages(wall, Qt::black, context.fonts, {width, page, page});
    ASSERT_NO_THROW(laid = pdf::layoutDocument(document));
    EXPECT_NE(laid.pages.front().root.find(u"contract:flowing"_s), nullptr);
}

TEST(TrainingFooter, LinesWithAndWithoutTheReminder) {
    auto invoice = snapshotFields();
    // Two of the three descriptions reduce to "Coaching" once their payment plan is cut off. The
    // reminder names it once, followed by "Atelier photo", in the order of the lines.
    invoice.lines = {
        BillDocumentLineSnapshot({.id = u"a"_s, .description = u"Coaching | 3 paiements en 30 jours"_s,
                                  .quantityLabel = u"1"_s, .unitPrice = Money(6000, xaf()), .total = Money(6000, xaf())}),
        BillDocumentLineSnapshot({.id = u"b"_s, .description = u"Atelier photo"_s, .quantityLabel = u"1"_s,
                                  .unitPrice = Money(3000, xaf()), .total = Money(3000, xaf())}),
        BillDocumentLineSnapshot({.id = u"c"_s, .description = u"Coaching | 2 paiements"_s, .quantityLabel = u"1"_s,
                                  .unitPrice = Money(1000, xaf()), .total = Money(1000, xaf())})};
    invoice.dueAt = at("2026-03-05T23:30:00Z");
    invoice.operatingTermsV1 =
        DocumentOperatingTerms::fromJson(Json::parse(R"({"next_amount_minor": 25000, "utc_offset_minutes": 60})"));
    const QString first = u"Satisfait ou remboursé sur un délai de 48 heures."_s;
    const QString last = u"En votre aimable règlement."_s;
    const QList<TrainingFooterLine> reminded{
        {first, false},
        {u"Pour éviter toute suspension automatique de vos accès à « Coaching · Atelier photo »"_s, true},
        // 23:30 UTC at +60 minutes is the next day; XAF prints as FCFA.
        {u"il est impératif de régler la somme de 25 000 FCFA le 6 Mars 2026."_s, true},
        {u"Passé ce délai, la non-solvabilité entraînera des conséquences."_s, false},
        {last, false}};
    EXPECT_EQ(trainingFooterLines(BillDocumentSnapshot(invoice), true), reminded);

    // The copies below start from the invoice that does get the reminder and each remove one of
    // its conditions, so a failure points to that condition.
    auto creditNote = invoice;
    creditNote.kind = BillDocumentKind::creditNote;
    creditNote.originalDocumentNumber = u"FAC-1"_s;
    auto noDueDate = invoice;
    noDueDate.dueAt.reset();
    auto noTerms = invoice;
    noTerms.operatingTermsV1.reset();
    auto nothingNext = invoice;
    // The terms are present but leave nothing to pay next, which must count the same as having no
    // terms.
    nothingNext.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json::parse(R"({"next_amount_minor": 0})"));
    const QList<TrainingFooterLine> plain{{first, false}, {last, false}};
    // The reminder needs all of these at once: not a credit note, a due date, operating terms, a
    // next amount other than 0 and the flag set to true. Missing one drops the three middle lines
    // together, never just some of them.
    for (const auto &[name, fields, reminders] :
         {std::tuple{"credit note", creditNote, true}, std::tuple{"no due date", noDueDate, true},
          std::tuple{"no operating terms", noTerms, true}, std::tuple{"next amount 0", nothingNext, true},
          std::tuple{"a Tellura copy", invoice, false}}) {
        EXPECT_EQ(trainingFooterLines(BillDocumentSnapshot(fields), reminders), plain) << name;
    }

    // Amounts are in minor units of the currency: 1250 prints as 12,50 in dollars, while 25000
    // above prints as 25 000 because XAF has no decimals. The first of the month prints as a plain
    // 1.
    auto dollars = snapshotFields();
    dollars.lines = {line(1250, usd())};
    dollars.amounts = plainAmounts(1250, 0, usd());
    dollars.dueAt = at("2026-08-01T10:00:00Z");
    dollars.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json::parse(R"({"next_amount_minor": 1250})"));
    EXPECT_EQ(trainingFooterLines(BillDocumentSnapshot(dollars), true).at(2).text,
              u"il est impératif de régler la somme de 12,50 USD le 1 Août 2026."_s);
}

TEST(TrainingFooter, TheFooterElementIsCentredItalicWithTheReminderInRed) {
    auto invoice = snapshotFields();
    invoice.dueAt = at("2026-03-05T10:00:00Z");
    invoice.operatingTermsV1 = DocumentOperatingTerms::fromJson(Json::parse(R"({"next_amount_minor": 5000})"));
    const auto laid = layOut({trainingInvoiceFooter(BillDocumentSnapshot(invoice), QColor(0x33, 0x33, 0x33), true)});
    const auto texts = textBoxes(laid.pages.front().root);
    // The opening line, three reminder lines and the closing line.
    ASSERT_EQ(texts.size(), 5u);
    for (int index = 0; index < 5; ++index) {
        const auto &node = std::get<pdf::TextNode>(texts[index]->node->value);
        EXPECT_EQ(node.options.align, pdf::HAlign::center);
        EXPECT_EQ(node.style.size, 9.5);
        EXPECT_TRUE(node.style.italic);
        // Only the lines naming the products and the amount due are bold and red; the third
        // reminder line, on the consequences, keeps the colour passed in.
        const bool emphasised = index == 1 || index == 2;
        EXPECT_EQ(node.style.bold, emphasised) << index;
        EXPECT_EQ(node.style.paint, pdf::Paint::solid(emphasised ? QColor(0xF4, 0x43, 0x36) : QColor(0x33, 0x33, 0x33)))
            << index;
    }
    // The default page of layOut has margins of 12 mm, so the first line starts 4 points below the
    // top of the content area.
    EXPECT_NEAR(texts.front()->pageRect.top(), pdf::millimetres(12) + 4, 1e-6);
}

TEST(TrainingFooter, DatesAndProductDescriptions) {
    EXPECT_EQ(trainingFooterDate(at("2026-03-05T10:00:00Z")), u"5 Mars 2026"_s);
    // One minute before midnight UTC must stay in the old year: without an offset argument the
    // date is not shifted.
    EXPECT_EQ(trainingFooterDate(at("2025-12-31T23:59:00Z")), u"31 Décembre 2025"_s);
    EXPECT_EQ(trainingFooterDate(at("2026-02-01T00:00:00Z")), u"1 Février 2026"_s);
    // Only a payment plan after the last bar is cut, and only once, so two plans in a row leave
    // the first. Without a bar, or with nothing before it, the text stays whole, which keeps a
    // product from ending up with an empty name.
    const struct {
        const char *description;
        const char *expected;
    } cases[] = {
        {"Coaching | 3 paiements en 30 jours", "Coaching"},
        {"  Coaching | Paiement intégral ", "Coaching"},
        {"Coaching|1 paiement", "Coaching"},
        {"Coaching | 2 paiements en 1 jour", "Coaching"},
        {"Coaching 3 paiements", "Coaching 3 paiements"},
        {"Coaching | 3 paiements | 2 paiements", "Coaching | 3 paiements"},
        {"| 2 paiements", "| 2 paiements"},
    };
    for (const auto &c : cases) {
        // The table holds narrow literals with accents, as in "intégral", so they are decoded as
        // UTF-8; Latin-1 would split each accented letter in two.
        EXPECT_EQ(trainingProductDescription(QString::fromUtf8(c.description)), QString::fromUtf8(c.expected))
            << c.description;
    }
}
