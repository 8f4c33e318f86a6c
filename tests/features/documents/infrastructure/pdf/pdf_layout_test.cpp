/*
 * Lays out small element trees and checks the resulting boxes, without writing a PDF. A test tags
 * the elements it cares about, passes them through layOut(), and looks the boxes up by tag to
 * compare their page rectangles with sums done by hand. Sizes are in points: A4 is 595.28 by
 * 841.89, and the usual margin of 30 leaves an area of 535.28 by 781.89 that starts at (30, 30).
 * Where font metrics would enter a sum, the tests compare two measured boxes instead. Text is
 * checked through the lines a box reports, joined again across pages.
 */
#include "pdf_sample_document.h"
#include "pdf_test_support.h"

#include "features/documents/infrastructure/pdf/pdf_errors.h"

#include <QImage>
#include <QBuffer>

#include <gtest/gtest.h>

namespace ledgra::pdf {
namespace {

using testing::documentFonts;

const TextStyle body{Typeface::text, 9};

// Wraps the content in a document with a single section. Header and footer are empty by default,
// in which case the body is the first child of each page root.
LaidOutDocument layOut(const QList<Element> &content, const PageFormat &format = PageFormat::a4(Insets::all(30)),
                       PageDecoration header = {}, PageDecoration footer = {}) {
    Document document{documentFonts(), {}, {}};
    document.sections.append(Section{format, content, std::move(header), std::move(footer)});
    return layoutDocument(document);
}

// The reference points into the page's box tree, so the laid out document must outlive it. Callers
// keep it in a local variable for that reason.
const LaidOutBox &found(const LaidOutPage &page, const QString &tag) {
    const LaidOutBox *box = page.root.find(tag);
    // Throwing ends the test with the missing tag in the message, where a null pointer would crash
    // the whole run. It also lets callers use the result inside an expression.
    if (box == nullptr) {
        throw std::runtime_error(("no box tagged " + tag).toStdString());
    }
    return *box;
}

// Numbers the words, so words(3) is "mot0 mot1 mot2". As no two are alike, a lost, repeated or
// swapped word shows up when laid out lines are joined and compared with the source.
QString words(int count) {
    QStringList list;
    for (int index = 0; index < count; ++index) {
        list.append(QStringLiteral("mot%1").arg(index));
    }
    return list.join(u' ');
}

TEST(PdfLayout, RowSharesFreeWidthByFlexAfterFixedChildrenAndGaps) {
    const auto laid = layOut({row({sized(30, 10, Element()).withTag("fixed"), emptyBox({}).withFlex(1).withTag("one"),
                                   emptyBox({}).withFlex(2).withTag("two")},
                                  {.gap = 10})
                                  .withTag("row")});
    const auto &page = laid.pages.front();
    const double width = 595.2755905511812 - 60;
    // Two gaps of 10 and the fixed 30 come off before the flex shares are dealt out: 535.28 - 50 =
    // 485.28, which gives 161.76 to flex 1 and 323.52 to flex 2.
    const double free = width - 30 - 20;
    EXPECT_NEAR(found(page, "row").pageRect.width(), width, 1e-6);
    EXPECT_NEAR(found(page, "fixed").pageRect.width(), 30, 1e-6);
    EXPECT_NEAR(found(page, "one").pageRect.width(), free / 3, 1e-6);
    EXPECT_NEAR(found(page, "two").pageRect.width(), free * 2 / 3, 1e-6);
    // Page margin 30, fixed child 30 and one gap of 10 put the left edge at 70.
    EXPECT_NEAR(found(page, "one").pageRect.left(), 30 + 30 + 10, 1e-6);
    EXPECT_NEAR(found(page, "two").pageRect.right(), 30 + width, 1e-6);
}

TEST(PdfLayout, AlignmentsPaddingAndSizeLimits) {
    const Element label = text(QStringLiteral("Total"), body).withTag("label");
    const Element amount = text(QStringLiteral("1 000 XAF"), body).withTag("amount");
    BoxStyle panelStyle;
    panelStyle.width = 250;
    // The first value is the padding left and right, the second that above and below. The checks
    // below rely on it: the label starts 4 inside the panel, and the panel is 2 * 3 = 6 higher
    // than its text.
    panelStyle.padding = Insets::symmetric(4, 3);
    const Element panel = box(row({label, amount}, {.main = MainAxis::spaceBetween}), panelStyle).withTag("panel");
    BoxStyle limited;
    // The box is offered the full 535.28 but may take only 100. Its fixed height of 40 is more
    // than one line of text needs, so the bottom alignment has room to show.
    limited.maxWidth = 100;
    limited.height = 40;
    limited.verticalAlign = VAlign::bottom;
    limited.align = HAlign::center;
    const auto laid = layOut({aligned(HAlign::right, panel),
                              box(text(QStringLiteral("Centré"), body).withTag("centred"), limited).withTag("limited"),
                              column({text(QStringLiteral("A"), body).withTag("c")}, {.cross = CrossAxis::center})});
    const auto &page = laid.pages.front();
    const double right = 595.2755905511812 - 30;
    EXPECT_NEAR(found(page, "panel").pageRect.right(), right, 1e-6);
    EXPECT_NEAR(found(page, "panel").pageRect.width(), 250, 1e-6);
    // The right-aligned panel starts at 565.28 - 250 = 315.28, so the label inside its padding
    // starts at 319.28.
    EXPECT_NEAR(found(page, "label").pageRect.left(), right - 250 + 4, 1e-6);
    EXPECT_NEAR(found(page, "amount").pageRect.right(), right - 4, 1e-6);
    EXPECT_NEAR(found(page, "panel").pageRect.height(), found(page, "label").pageRect.height() + 6, 1e-6);

    const QRectF limitedRect = found(page, "limited").pageRect;
    const QRectF centred = found(page, "centred").pageRect;
    EXPECT_NEAR(limitedRect.width(), 100, 1e-6);
    EXPECT_NEAR(limitedRect.height(), 40, 1e-6);
    EXPECT_NEAR(centred.bottom(), limitedRect.bottom(), 1e-6);
    EXPECT_NEAR(centred.center().x(), limitedRect.center().x(), 1e-6);
    // The column spans the whole content width, so its centred child has its middle at 30 + 535.28
    // / 2 = 297.64.
    EXPECT_NEAR(found(page, "c").pageRect.center().x(), 30 + (right - 30) / 2, 1e-6);
}

TEST(PdfLayout, AnEmptyBoxIsAsLargeAsItsPadding) {
    BoxStyle padded;
    // The sides run top, right, bottom, left. Width is therefore 10 + 4 = 14 and height 2 + 6 = 8;
    // four different numbers make a swapped pair visible.
    padded.padding = {2, 10, 6, 4};
    const auto laid = layOut({row({emptyBox(padded).withTag("empty"), box(Element(), padded).withTag("blank")})});
    for (const char *tag : {"empty", "blank"}) {
        EXPECT_EQ(found(laid.pages.front(), tag).size, QSizeF(14, 8)) << tag;
    }
}

// The sixty words on the right wrap over several lines and set the height of the row. The left
// column has only two short lines, so it reaches that height through the stretch alone, and only
// then is there space between its groups to share out.
TEST(PdfLayout, BoundedColumnPushesGroupsApartAndStretchesRowChildren) {
    const Element left = column({text(QStringLiteral("haut"), body).withTag("top"),
                                 text(QStringLiteral("bas"), body).withTag("bottom")},
                                {.main = MainAxis::spaceBetween});
    const Element right = text(words(60), body);
    const auto laid = layOut({row({left.withFlex(4).withTag("left"), right.withFlex(6).withTag("right")},
                                  {.cross = CrossAxis::stretch})});
    const auto &page = laid.pages.front();
    const QRectF leftRect = found(page, "left").pageRect;
    EXPECT_NEAR(leftRect.height(), found(page, "right").pageRect.height(), 1e-6);
    EXPECT_NEAR(found(page, "bottom").pageRect.bottom(), leftRect.bottom(), 1e-6);
    EXPECT_NEAR(found(page, "top").pageRect.top(), leftRect.top(), 1e-6);
}

TEST(PdfLayout, TableColumnsFollowRatiosAndCellsTheirColumnAlignment) {
    const auto laid = layOut({table(testing::sampleItemTable(2)).withTag("items")});
    const LaidOutBox &items = found(laid.pages.front(), "items");
    const double width = 595.2755905511812 - 60;
    // The ratios add up to 5.8, the divisor used below. The first column gets 535.28 * 0.6 / 5.8 =
    // 55.37 and the second 276.87. They repeat the ratios of the sample table and must change with
    // them.
    const double ratios[] = {0.6, 3, 1.1, 1.1};
    // Child 0 is the heading row, so the first body row is child 1.
    const LaidOutBox &firstRow = items.children[1];
    double x = 30;
    for (int column = 0; column < 4; ++column) {
        const QRectF cell = firstRow.children[column].pageRect;
        EXPECT_NEAR(cell.left(), x, 1e-6) << column;
        EXPECT_NEAR(cell.width(), width * ratios[column] / 5.8, 1e-6) << column;
        x += cell.width();
    }
    const auto contentOf = [&](int column) { return firstRow.children[column].children.front().pageRect; };
    EXPECT_NEAR(contentOf(1).left(), firstRow.children[1].pageRect.left() + 4, 1e-6);
    EXPECT_NEAR(contentOf(3).right(), firstRow.children[3].pageRect.right() - 4, 1e-6);
    // Line rectangles are relative to their text box, not to the page, so they are compared with
    // the width of the box and not with its page position.
    const auto lineOf = [&](int column) { return firstRow.children[column].children.front().lineRects().front(); };
    // Text boxes span the cell; the lines sit where the column alignment puts them
    // (glyph positions are kept in 1/64 pt).
    EXPECT_NEAR(lineOf(3).right(), contentOf(3).width(), 0.02);
    EXPECT_NEAR(lineOf(0).center().x(), contentOf(0).width() / 2, 0.02);
    // The product column is left-aligned in its body cells, so the line starts exactly at the edge
    // of its box and needs no tolerance.
    EXPECT_EQ(lineOf(1).x(), 0);
}

TEST(PdfLayout, LongTableContinuesWithItsHeadingRowAndNeverSplitsARow) {
    const auto laid = layOut({text(QStringLiteral("Titre"), body), table(testing::sampleItemTable(120)).withTag("items")});
    ASSERT_GE(laid.pages.size(), 3u);
    // Carries on across pages: the rows are numbered from 1, so each fragment must start with the
    // number after the last one seen. After 120 rows it stands at 121.
    int next = 1;
    const double bottom = 841.8897637795277 - 30;
    for (const auto &page : laid.pages) {
        const auto fragments = page.root.findAll(QStringLiteral("items"));
        ASSERT_EQ(fragments.size(), 1u);
        const LaidOutBox &items = *fragments.front();
        EXPECT_LE(items.pageRect.bottom(), bottom + 1e-6);
        // Each fragment starts with a copy of the heading row, which is why the loop over body
        // rows begins at 1.
        EXPECT_EQ(items.children.front().children[1].children.front().textLines(), QStringList{"PRODUITS"});
        for (std::size_t row = 1; row < items.children.size(); ++row) {
            EXPECT_EQ(items.children[row].children[0].children.front().textLines(), QStringList{QString::number(next)});
            ++next;
        }
    }
    EXPECT_EQ(next, 121);
}

TEST(PdfLayout, NestedContentContinuesWhereItStoppedWithNothingLostOrRepeated) {
    const double bottom = 841.8897637795277 - 30;
    const auto rowNumbers = [](const LaidOutDocument &laid) {
        QStringList numbers;
        for (const auto &page : laid.pages) {
            for (const LaidOutBox *items : page.root.findAll(QStringLiteral("items"))) {
                // Checked while the numbers are collected, so each use of this helper also proves
                // that every fragment has its heading.
                EXPECT_EQ(items->children.front().children[1].children.front().textLines(), QStringList{"PRODUITS"});
                for (std::size_t row = 1; row < items->children.size(); ++row) {
                    numbers += items->children[row].children[0].children.front().textLines();
                }
            }
        }
        return numbers;
    };
    const auto numbersUpTo = [](int count) {
        QStringList numbers;
        for (int index = 1; index <= count; ++index) {
            numbers.append(QString::number(index));
        }
        return numbers;
    };
    // A paragraph and a table inside a column that starts low on the first page.
    const auto laid = layOut({sized(10, 700, Element()),
                              column({text(words(400), body).withTag("para"),
                                      table(testing::sampleItemTable(50)).withTag("items")},
                                     {.gap = 4})});
    // The first box takes 700 of the 781.89 points, which leaves 81.89 on page one. The paragraph
    // has to break there, and the table follows it from inside the same column, so both continue
    // as nested content.
    ASSERT_GE(laid.pages.size(), 3u);
    QStringList lines;
    for (const auto &page : laid.pages) {
        for (const LaidOutBox *part : page.root.findAll(QStringLiteral("para"))) {
            EXPECT_LE(part->pageRect.bottom(), bottom + 1e-6);
            lines += part->textLines();
        }
        for (const LaidOutBox *items : page.root.findAll(QStringLiteral("items"))) {
            EXPECT_LE(items->pageRect.bottom(), bottom + 1e-6);
        }
    }
    // The paragraph must use the space left on page one and not move to the next page as a block.
    EXPECT_FALSE(laid.pages.front().root.findAll(QStringLiteral("para")).empty());
    // Lines do not keep the blank they were broken at, so joining them with one blank restores the
    // source only if no word is missing or doubled.
    EXPECT_EQ(lines.join(u' '), words(400));
    EXPECT_EQ(rowNumbers(laid), numbersUpTo(50));

    // A table whose first row does not fit under what stands above moves whole.
    const auto moved = layOut({sized(10, 775, Element()), table(testing::sampleItemTable(3)).withTag("items")});
    // 775 points leave 6.89, less than the 8 points of cell padding in a single row. Nothing of
    // the table fits, and no heading may stay behind alone on the first page.
    ASSERT_EQ(moved.pages.size(), 2u);
    EXPECT_TRUE(moved.pages.front().root.findAll(QStringLiteral("items")).empty());
    EXPECT_EQ(rowNumbers(moved), numbersUpTo(3));

    // The same paragraph at two widths is shaped for each.
    const Element same = text(words(30), body);
    // The copies get 1/4 and 3/4 of the width, about 134 and 401 points. Lines shaped for one and
    // reused for the other would give both the same number of lines.
    const auto widths = layOut({row({same.withFlex(1).withTag("narrow"), same.withFlex(3).withTag("wide")})});
    const QStringList narrow = found(widths.pages.front(), "narrow").textLines();
    const QStringList wide = found(widths.pages.front(), "wide").textLines();
    EXPECT_GT(narrow.size(), wide.size());
    EXPECT_EQ(narrow.join(u' '), words(30));
    EXPECT_EQ(wide.join(u' '), words(30));
}

// Two boxes of 300 fit between header and footer and a third does not, so six boxes make three
// pages.
TEST(PdfLayout, PagesCarryHeaderAndFooterWithNumberAndCount) {
    QList<Element> content;
    for (int index = 0; index < 6; ++index) {
        content.append(sized(10, 300, Element()));
    }
    const auto footer = [](const PageContext &context) {
        return row({text(QStringLiteral("Marque"), body).withFlex(1),
                    text(QStringLiteral("%1/%2").arg(context.pageNumber).arg(context.pageCount), body).withTag("count")});
    };
    const auto header = [](const PageContext &) { return verticalGap(20).withTag("header"); };
    const auto laid = layOut(content, PageFormat::a4(Insets::all(30)), header, footer);
    ASSERT_EQ(laid.pages.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        const auto &page = laid.pages[index];
        EXPECT_EQ(found(page, "count").textLines(), QStringList{QStringLiteral("%1/3").arg(index + 1)});
        // The footer is pushed against the bottom margin even though the boxes leave much of the
        // body empty.
        EXPECT_NEAR(found(page, "count").pageRect.bottom(), 841.8897637795277 - 30, 1e-6);
        EXPECT_NEAR(found(page, "header").pageRect.top(), 30, 1e-6);
        // With a header present the body is child 1 of the page root, and it starts at 30 + 20 =
        // 50.
        EXPECT_NEAR(page.root.children[1].pageRect.top(), 50, 1e-6);
    }
}

TEST(PdfLayout, FooterThatGrowsOnceThePageCountIsKnownStillGetsItsRoom) {
    // Thin slices fill each page up to the last point left above the footer.
    QList<Element> content;
    for (int index = 0; index < 1200; ++index) {
        content.append(sized(10, 1, Element()));
    }
    // The footer has one line while the count is 1 and two lines as soon as it is higher. A body
    // fitted above the one-line version would run into the second line.
    const auto footer = [](const PageContext &context) {
        QList<Element> lines{text(QStringLiteral("%1/%2").arg(context.pageNumber).arg(context.pageCount), body)};
        if (context.pageCount > 1) {
            lines.append(text(QStringLiteral("Suite au verso"), body));
        }
        return column(lines);
    };
    const auto laid = layOut(content, PageFormat::a4(Insets::all(30)), {}, footer);
    ASSERT_GT(laid.pages.size(), 1u);
    for (const auto &page : laid.pages) {
        // There is no header, so the body is child 0 and the footer child 1.
        const LaidOutBox &bodyBox = page.root.children[0];
        const LaidOutBox &footerBox = page.root.children[1];
        EXPECT_EQ(footerBox.kind, BoxKind::footer);
        // Two text boxes show that the footer was built with the final page count and not kept
        // from an earlier pass.
        EXPECT_EQ(footerBox.findAll(BoxKind::text).size(), 2u);
        EXPECT_LE(bodyBox.pageRect.bottom(), footerBox.pageRect.top() + 1e-6);
    }
}

TEST(PdfLayout, PageBreaksAndParagraphsSplitBetweenLines) {
    const Element paragraph = text(words(2500), body).withTag("long");
    const auto laid = layOut({text(QStringLiteral("Avant"), body), pageBreak(), paragraph, pageBreak()});
    ASSERT_GE(laid.pages.size(), 3u);
    EXPECT_EQ(laid.pages.front().root.find(QStringLiteral("long")), nullptr);
    QStringList lines;
    // found() throws on a page without the paragraph, so this loop also proves that the page break
    // at the end of the content adds no blank page.
    for (std::size_t index = 1; index < laid.pages.size(); ++index) {
        lines += found(laid.pages[index], "long").textLines();
    }
    EXPECT_EQ(lines.join(u' '), words(2500));
}

TEST(PdfLayout, MaxLinesEndsTheLastKeptLineWithAnEllipsis) {
    const auto laid = layOut({sized(120, 200, column({text(words(40), body, {.maxLines = 2}).withTag("short"),
                                                      text(QStringLiteral("court"), body, {.maxLines = 2}).withTag("fits")}))});
    const auto &page = laid.pages.front();
    const QStringList lines = found(page, "short").textLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    // Without its last character, the ellipsis, the kept text must be a prefix of the source. The
    // cut may fall inside a word, but no other character may change.
    EXPECT_TRUE(words(40).startsWith(lines.join(u' ').chopped(1)));
    EXPECT_LE(found(page, "short").pageRect.width(), 120 + 1e-6);
    EXPECT_EQ(found(page, "fits").textLines(), QStringList{QStringLiteral("court")});
}

TEST(PdfLayout, ExplicitBreaksAndExtraLineSpacing) {
    const auto laid = layOut({text(QStringLiteral("un\ndeux\ntrois"), body).withTag("plain"),
                              text(QStringLiteral("un\ndeux\ntrois"), body, {.lineSpacing = 2}).withTag("spaced")});
    const auto &page = laid.pages.front();
    EXPECT_EQ(found(page, "plain").textLines(), (QStringList{"un", "deux", "trois"}));
    // Three lines have two spaces between them, so 2 extra points each make 4. A space added after
    // the last line would give 6.
    EXPECT_NEAR(found(page, "spaced").pageRect.height(), found(page, "plain").pageRect.height() + 4, 1e-6);
}

TEST(PdfLayout, ScaleDownShrinksToTheOfferedSizeAndNeverEnlarges) {
    const TextStyle big = body.withSize(34).withBold();
    const auto laid = layOut({row({sized(60, 40, scaleDown(text(QStringLiteral("12345678"), big)).withTag("shrunk")),
                                   sized(200, 60, scaleDown(text(QStringLiteral("07"), big)).withTag("kept"))})});
    const auto &page = laid.pages.front();
    const LaidOutBox &shrunk = found(page, "shrunk");
    EXPECT_LT(shrunk.scale, 1);
    // The child's page rectangle already includes the scale, so it can be compared with the 60
    // points on offer directly.
    EXPECT_LE(shrunk.children.front().pageRect.width(), 60 + 1e-6);
    EXPECT_GE(shrunk.children.front().pageRect.left(), shrunk.pageRect.left() - 1e-6);
    const LaidOutBox &kept = found(page, "kept");
    // Exactly 1, with no tolerance: text that fits is left alone and only centred in the larger
    // box.
    EXPECT_EQ(kept.scale, 1);
    EXPECT_NEAR(kept.children.front().pageRect.center().x(), kept.pageRect.center().x(), 1e-6);
}

TEST(PdfLayout, WrapStackAndRuleBands) {
    QList<Element> seals;
    for (int index = 0; index < 5; ++index) {
        seals.append(sized(100, 50, Element()).withTag(QStringLiteral("seal%1").arg(index)));
    }
    const auto laid = layOut({wrap(seals, {.spacing = 12, .runSpacing = 10}),
                              stack({425, 179}, {{sized(90, 90, Element()).withTag("placed"), {106.3, 20.5}}}).withTag("stack"),
                              rule(16, 1, Qt::black).withTag("rule")});
    const auto &page = laid.pages.front();
    // 535 pt hold four seals of 100 with three gaps of 12.
    EXPECT_NEAR(found(page, "seal3").pageRect.left(), 30 + 3 * 112, 1e-6);
    // Five seals would need 5 * 100 + 4 * 12 = 548 points, so the fifth starts a second run. Its
    // top is 30 + 50 for the first run + 10 between runs = 90.
    EXPECT_NEAR(found(page, "seal4").pageRect.top(), 30 + 60, 1e-6);
    EXPECT_NEAR(found(page, "seal4").pageRect.left(), 30, 1e-6);
    const QRectF stackRect = found(page, "stack").pageRect;
    EXPECT_EQ(stackRect.size(), QSizeF(425, 179));
    EXPECT_NEAR(found(page, "placed").pageRect.left(), stackRect.left() + 106.3, 1e-6);
    EXPECT_NEAR(found(page, "placed").pageRect.top(), stackRect.top() + 20.5, 1e-6);
    // The rule's box is the whole band of 16, not just the line of 1 drawn in it.
    EXPECT_NEAR(found(page, "rule").pageRect.height(), 16, 1e-6);
    EXPECT_NEAR(found(page, "rule").pageRect.width(), 595.2755905511812 - 60, 1e-6);
}

TEST(PdfLayout, RollPageFollowsItsContent) {
    const auto laid = layOut({verticalGap(100), text(QStringLiteral("Merci"), body)},
                             PageFormat::roll(58, Insets::all(millimetres(4))));
    ASSERT_EQ(laid.pages.size(), 1u);
    // Taking the known gap of 100 from the body height leaves the text height, so the test does
    // not depend on font metrics.
    const double textHeight = laid.pages.front().root.children.front().size.height() - 100;
    EXPECT_NEAR(laid.pages.front().size.width(), 164.40944881889766, 1e-9);
    // Page height is content plus two margins of 4 mm, 11.34 points each. The width stays at 58 mm
    // = 164.41 points whatever the content.
    EXPECT_NEAR(laid.pages.front().size.height(), 100 + textHeight + 2 * 11.338582677165356, 1e-6);
}

TEST(PdfLayout, LayoutErrors) {
    const PageFormat a4 = PageFormat::a4(Insets::all(30));
    struct Case {
        const char *name;
        QList<Element> content;
        PageFormat format;
    };
    // An A4 body is 781.89 high, so a box of 800 or a row of 900 does not fit even on a fresh
    // page, and moving it on could never end. The roll page needs 9990 + 2 * 11 = 10012 points,
    // and the fixed page asks for 10000.5.
    const Case cases[] = {
        {"unsplittable box taller than a page", {text(QStringLiteral("avant"), body), sized(10, 800, Element())}, a4},
        {"table row taller than a page", {table(testing::sampleItemTable(3, 900))}, a4},
        {"roll page over the height limit", {sized(10, 9990, Element())}, PageFormat::roll(80, Insets::all(11))},
        {"fixed page over the height limit", {text(QStringLiteral("x"), body)}, PageFormat{200, 10000.5, {}}},
    };
    for (const Case &item : cases) {
        EXPECT_THROW(layOut(item.content, item.format), LayoutError) << item.name;
    }
    // The counterpart of the roll case: 9970 + 22 = 9992 is still accepted.
    EXPECT_NO_THROW(layOut({sized(10, 9970, Element())}, PageFormat::roll(80, Insets::all(11))));
}

TEST(PdfLayout, ImagesDecodeOrRaise) {
    // The bytes are decoded when the element is built, so the error comes from image() itself and
    // no layout is needed to raise it.
    EXPECT_THROW(image(QByteArray("not an image"), {40, 40}), FormatException);
    QImage picture(200, 100, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Only the width is given, so the height follows from the picture: 200 by 100 at width 80 is
    // 40 high. The cover variant keeps its square box although the picture is twice as wide as
    // high.
    const auto laid = layOut({image(png, {.width = 80}).withTag("proportional"),
                              image(png, {76, 76, ImageFit::cover, 12}).withTag("logo")});
    EXPECT_EQ(found(laid.pages.front(), "proportional").pageRect.size(), QSizeF(80, 40));
    EXPECT_EQ(found(laid.pages.front(), "logo").pageRect.size(), QSizeF(76, 76));
}

TEST(PdfLayout, SvgPathData) {
    const QPainterPath arrow = parseSvgPathData(QStringLiteral("M18 75 C2 59 2 31 18 8 M9 12 L19 6 L18 19"));
    // QPainterPath stores one element for a move or a line and three for a cubic curve. The two
    // subpaths therefore give 1 + 3 and 1 + 2, seven in all.
    EXPECT_EQ(arrow.elementCount(), 1 + 3 + 1 + 2);
    EXPECT_EQ(arrow.elementAt(0).x, 18);
    EXPECT_EQ(arrow.elementAt(arrow.elementCount() - 1).y, 19);
    // Lower-case commands count from the current point: (10,10), then (15,10), (15,15), (10,15)
    // and back to the start. Commas and blanks both separate numbers.
    const QPainterPath relative = parseSvgPathData(QStringLiteral("m10,10 h5 v5 l-5,0 z"));
    EXPECT_EQ(relative.boundingRect(), QRectF(10, 10, 5, 5));
    // In order: an unknown command, a move with one coordinate missing, numbers with no command
    // before them, and an arc, which this parser refuses.
    for (const char *bad : {"X10 10", "M10", "10 10", "M1 2 A3 4 0 0 1 5 6"}) {
        EXPECT_THROW(parseSvgPathData(QString::fromLatin1(bad)), FormatException) << bad;
    }
}

} // namespace
} // namespace ledgra::pdf
