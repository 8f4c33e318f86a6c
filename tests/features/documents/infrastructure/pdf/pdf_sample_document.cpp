/*
 * Supplies the documents, tables and pictures that the PDF tests share. Pictures are painted and
 * encoded in memory, so the tests need no image files. sampleItemTable() gives a table of any
 * length with numbered rows, while sampleDocument() puts faces, gradients, custom painting,
 * tables, QR codes and blended pictures on one A4 page. The tests look for exact strings, tags and
 * page counts from here, so a change of wording, size or order can affect them.
 */
#include "pdf_sample_document.h"

#include "pdf_test_support.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace ledgra::pdf::testing {

// With white set, draws a curved stroke on white paper, used as a signature; otherwise a filled
// ellipse on a blue ground, used as logo and stamp. The ground covers the whole picture, so it is
// opaque and looks the same in JPEG, which has no transparency.
QByteArray samplePicture(const char *format, const QSize &size, const QColor &ink, bool white) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(white ? QColor(Qt::white) : QColor(0x1E, 0x88, 0xE5));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen grows with the picture, so the stroke looks the same at any resolution: 460 pixels
    // wide gives a pen of 18.4.
    painter.setPen(QPen(ink, size.width() / 25.0));
    if (white) {
        QPainterPath stroke;
        stroke.moveTo(size.width() * 0.1, size.height() * 0.7);
        stroke.cubicTo(size.width() * 0.3, 0, size.width() * 0.5, size.height(), size.width() * 0.9, size.height() * 0.3);
        painter.drawPath(stroke);
    } else {
        painter.setBrush(ink);
        // The ellipse fills the middle 60 percent each way. In a picture of 300 by 200 that is 180
        // by 120, starting at (60, 40).
        painter.drawEllipse(QRectF(size.width() * 0.2, size.height() * 0.2, size.width() * 0.6, size.height() * 0.6));
    }
    // Painting must be finished before the picture is read for encoding.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

namespace {

// Shared by both sample tables. The numbers are shares of the width, 5.8 in all, and the second
// pair of alignments is the one body cells follow: the product column is left-aligned there
// although its first pair says centre.
QList<TableColumn> itemColumns() {
    return {{0.6, HAlign::center, VAlign::top, HAlign::center, VAlign::center},
            {3, HAlign::center, VAlign::top, HAlign::left, VAlign::top},
            {1.1, HAlign::right, VAlign::top, HAlign::right, VAlign::center},
            {1.1, HAlign::right, VAlign::top, HAlign::right, VAlign::center}};
}

} // namespace

// A positive rowHeight replaces the description by an empty box of that height. With padding,
// sampleItemTable(3, 900) gives rows of 908 points, more than an A4 page holds. With no rows the
// table still has its heading.
Table sampleItemTable(int rows, double rowHeight) {
    const TextStyle body{Typeface::text, 9};
    Table table;
    table.columns = itemColumns();
    table.style.padding = Insets::all(4);
    table.style.outer = Borders::all(0.5, Qt::gray);
    table.style.innerHorizontal = table.style.innerVertical = {0.5, Qt::gray};
    const TextStyle heading = body.withBold().withColor(Qt::white);
    table.headingRows = {TableRow{{{text(QStringLiteral("QUANTITÉ"), heading)}, {text(QStringLiteral("PRODUITS"), heading)},
                                   {text(QStringLiteral("PRIX UNITAIRE"), heading)}, {text(QStringLiteral("TOTAL"), heading)}},
                                  Paint::gradient(LinearGradient::leftToRight(QColor(0x1E, 0x88, 0xE5), QColor(0x8E, 0x24, 0xAA)))}};
    for (int index = 0; index < rows; ++index) {
        const Element description = rowHeight > 0 ? sized(10, rowHeight, Element())
                                                  : text(QStringLiteral("Ligne %1").arg(index + 1), body);
        // The first cell holds the row number counted from 1. Tests read it back to prove that
        // rows stay in order across pages.
        table.rows.append(TableRow{{{text(QString::number(index + 1), body)}, {description},
                                    {text(QStringLiteral("2 500 XAF"), body)}, {text(QStringLiteral("5 000 XAF"), body)}}});
    }
    return table;
}

Document sampleDocument() {
    const QColor start(0x1E, 0x88, 0xE5);
    const QColor end(0x8E, 0x24, 0xAA);
    const LinearGradient gradient = LinearGradient::leftToRight(start, end);
    const TextStyle base{Typeface::text, 10};
    const TextStyle heading = base.withBold().withColor(Qt::white);

    BoxStyle banner;
    banner.fill = Paint::gradient(gradient);
    banner.padding = Insets::symmetric(12, 9);
    banner.radius = 4;
    const Element title = box(text(QStringLiteral("FORMATION"), TextStyle{Typeface::display, 16}.withColor(Qt::white)),
                              banner);

    // One line for each font face: regular, bold, italic, bold italic and display. The accented
    // letters are there to show that each face keeps them, and the round trip test searches for
    // these exact strings.
    const QList<Element> faces{
        text(QStringLiteral("Régulier : Élève à côté, déjà reçu"), base),
        text(QStringLiteral("Gras : Élève à côté, déjà reçu"), base.withBold()),
        text(QStringLiteral("Italique : Élève à côté, déjà reçu"), base.withItalic()),
        text(QStringLiteral("Gras italique : Élève à côté, déjà reçu"), base.withBold().withItalic()),
        text(QStringLiteral("AFFICHAGE : ÉLÈVE À CÔTÉ"), TextStyle{Typeface::display, 12}),
    };
    const Element seller = column(faces, {.gap = 3});

    // Padding of 3 above and below leaves 52 of the 58 points, just enough for the separators of
    // 50.
    BoxStyle numberBand;
    numberBand.height = 58;
    numberBand.fill = Paint::solid(QColor(0xF5, 0xF5, 0xF5));
    numberBand.borders = Borders::all(1.5, end);
    numberBand.padding = Insets::symmetric(0, 3);
    // The colours are captured by value because this function runs when the page is painted, long
    // after sampleDocument() has returned.
    const Element separator = customPaint({1, 50}, [end, start](const PaintContext &context) {
        QPainterPath dashes;
        // Dashes of 3 points start every 6 points, from the bottom up. At a height of 50 there are
        // nine, and the last, at offset 48, is cut to 2 so that it stays inside the box.
        for (double offset = 0; offset < context.box.height(); offset += 6) {
            const double height = std::min(3.0, context.box.height() - offset);
            dashes.addRect(QRectF(0, context.box.bottom() - offset - height, context.box.width(), height));
        }
        // The whole box is filled through the dashes as a clip, so one gradient runs over the full
        // height. Filling dash by dash would repeat it in each.
        context.painter.setClipPath(dashes);
        context.painter.fillRect(context.box, Paint::gradient(LinearGradient::topToBottom(end, start)).brushFor(context.box));
    });
    const TextStyle gradientStyle =
        TextStyle{Typeface::text, 30, true}.withPaint(Paint::gradient(LinearGradient::leftToRight(end, start)));
    // The three texts share the width by flex, and scaleDown shrinks one that is too wide for its
    // share, so a longer number cannot push the band apart.
    const Element band = box(row({scaleDown(text(QStringLiteral("DÉGRADÉ"), gradientStyle)).withFlex(1),
                                  separator,
                                  box(scaleDown(text(QStringLiteral("N° FA-2026-0042"), gradientStyle.withSize(15).withBold(false))),
                                      {.padding = Insets::symmetric(3, 0)})
                                      .withFlex(1),
                                  separator, scaleDown(text(QStringLiteral("05"), gradientStyle.withSize(34))).withFlex(1)},
                                 {.cross = CrossAxis::center}),
                             numberBand);
    // The 3:2 picture has to cover a square: at a height of 76 it is 114 wide, so 38 points of its
    // width fall outside and are cropped.
    const Element logo = image(samplePicture("PNG", {300, 200}, QColor(0xFD, 0xD8, 0x35), false),
                               {76, 76, ImageFit::cover, 12});
    // The page offers 527.24 points between its margins. Without the gap of 18 that leaves 203.7
    // for seller and logo and 305.5 for the number band and client heading.
    const Element identity = row({row({seller.withFlex(1), logo}, {.gap = 10}).withFlex(2),
                                  column({band, verticalGap(6),
                                          box(text(QStringLiteral("INFORMATIONS CLIENT"),
                                                   TextStyle{Typeface::display, 11}.withColor(Qt::white), {.align = HAlign::center}),
                                              {.padding = Insets::symmetric(0, 5), .fill = Paint::gradient(gradient)})})
                                      .withFlex(3)},
                                 {.gap = 18});

    // Each span brings the blanks at its own edges, which keep words of neighbouring spans apart.
    const Element rich = richText({{QStringLiteral("Conditions : ")},
                                   {QStringLiteral("a) "), true},
                                   {QStringLiteral("paiement à 30 jours, "), false, true},
                                   {QStringLiteral("50 % d’avance"), true, false, true},
                                   {QStringLiteral(" puis le solde à la livraison.")}},
                                  base.withSize(9), {.lineSpacing = 1.2});
    // Must stay longer than two lines at this size. The round trip test expects an ellipsis on the
    // page and expects the word "personne", near the end, to be cut off.
    const Element elided = text(QStringLiteral("Une note très longue qui ne tient pas sur une seule ligne et que la mise en page "
                                               "coupe proprement avec des points de suspension à la fin de la deuxième ligne, même quand la "
                                               "phrase continue bien au-delà de ce que la page laisse voir à cet endroit, puis encore sur "
                                               "une troisième et une quatrième ligne que personne ne lira jamais."),
                                base.withSize(8).withColor(QColor(0x61, 0x61, 0x61)), {.maxLines = 2});

    Table items;
    items.columns = itemColumns();
    items.style.padding = Insets::all(4);
    items.style.outer = Borders::all(0.5, end);
    items.style.innerHorizontal = items.style.innerVertical = {0.5, end};
    items.headingRows = {TableRow{{{text(QStringLiteral("QUANTITÉ"), heading.withSize(8))},
                                   {text(QStringLiteral("PRODUITS"), heading.withSize(8))},
                                   {text(QStringLiteral("PRIX UNITAIRE"), heading.withSize(8))},
                                   {text(QStringLiteral("TOTAL"), heading.withSize(8))}},
                                  Paint::gradient(gradient)}};
    const QStringList products{QStringLiteral("Coaching individuel"), QStringLiteral("Atelier « Prise de parole » en groupe, "
                                                                                     "deux demi-journées"),
                               QStringLiteral("Support imprimé, politique de confidentialité")};
    // The row number doubles as the quantity, so the line total is that number times 12500: 12500,
    // 25000 and 37500. Only the second of the three rows, at index 1, gets the tinted ground.
    for (int index = 0; index < products.size(); ++index) {
        items.rows.append(TableRow{{{text(QString::number(index + 1), base.withSize(8))},
                                    {text(products[index], base.withSize(8))},
                                    {text(QStringLiteral("12 500 XAF"), base.withSize(8))},
                                    {text(QStringLiteral("%1 XAF").arg((index + 1) * 12500), base.withSize(8))}},
                                   index % 2 == 1 ? Paint::solid(QColor(0xF8, 0xEF, 0xFA)) : Paint()});
    }

    // Capturing by reference is fine here, as this helper is called only while sampleDocument()
    // runs. The label takes the free width, which moves the value to the right edge.
    const auto amount = [&](const QString &label, const QString &value, bool bold, const QColor &fill) {
        BoxStyle style;
        style.fill = Paint::solid(fill);
        style.borders = Borders::all(0.4, end);
        style.padding = {3, 4, 3, 4};
        return box(row({text(label, base.withSize(8).withBold(bold)).withFlex(1), text(value, base.withSize(8).withBold(bold))}),
                   style);
    };
    BoxStyle panelBox;
    panelBox.width = 250;
    const Element totals = aligned(HAlign::right, box(column({box(text(QStringLiteral("RÈGLEMENT"), heading.withSize(8)),
                                                                  {.padding = Insets::all(4), .fill = Paint::gradient(gradient)}),
                                                              amount(QStringLiteral("Total catalogue"), QStringLiteral("37 500 XAF"),
                                                                     false, QColor(0xED, 0xF7, 0xFD)),
                                                              amount(QStringLiteral("Reste à payer"), QStringLiteral("12 500 XAF"),
                                                                     true, QColor(0xF8, 0xEF, 0xFA))}),
                                                      panelBox));

    const Stroke arrowStroke{QColor(0x4A, 0x4A, 0x4A), 2.3, Qt::RoundCap, Qt::RoundJoin};
    // The view box and the drawn size are both 22 by 78, so one path unit is one point and the
    // stroke of 2.3 is not scaled.
    const Element arrow = vectorPath(parseSvgPathData(QStringLiteral("M18 75 C2 59 2 31 18 8 M9 12 L19 6 L18 19")),
                                     QRectF(0, 0, 22, 78), arrowStroke, {22, 78});
    const auto qrColumn = [&](const QString &link, const QString &caption) {
        return column({qrCode(link, 64), verticalGap(3), text(caption, base.withItalic())}, {.cross = CrossAxis::center});
    };
    // Children sit at fixed offsets and later ones lie on top, so the signature must follow the
    // stamp. The stamp covers x from 210.65 to 351.65 and the signature starts at 290.72, so they
    // overlap by about 61 points. The signature's JPEG paper is opaque white and would hide the
    // stamp there without multiply. Both tags are looked up by the round trip test.
    const Element seals = stack({425, 179},
                                {{row({arrow, horizontalGap(2), qrColumn(QStringLiteral("https://exemple.cm/formation"),
                                                                         QStringLiteral("Site"))}),
                                  {0, 18.3}},
                                 {qrColumn(QStringLiteral("https://wa.me/237600000000"), QStringLiteral("WhatsApp")), {118.3, 20.5}},
                                 {image(samplePicture("PNG", {400, 400}, QColor(0xC6, 0x28, 0x28), false), {141, 157}).withTag("stamp"),
                                  {210.65, 0}},
                                 {multiply(image(samplePicture("JPEG", {460, 220}, QColor(0x0D, 0x47, 0xA1), true), {115, 55}))
                                      .withTag("signature"),
                                  {290.72, 60}}});

    // All of this has to fit on one page: the round trip test expects a single page and "1/1" in
    // the footer, so added content may need space taken elsewhere.
    const QList<Element> content{
        identity,
        verticalGap(10),
        rich,
        verticalGap(4),
        elided,
        verticalGap(8),
        table(items),
        verticalGap(6),
        totals,
        rule(16, 1, end),
        wrap({text(QStringLiteral("Étiquette un"), base), text(QStringLiteral("Étiquette deux"), base),
              text(QStringLiteral("Étiquette trois"), base)},
             {.spacing = 12, .runSpacing = 6, .align = HAlign::center}),
        verticalGap(12),
        aligned(HAlign::center, seals),
    };
    // Takes its own copy of the style, since the layout calls it after this function has returned.
    // The page count comes from the context because it is not known here.
    const PageDecoration footer = [base](const PageContext &context) {
        return row({text(QStringLiteral("Académie Lumière"), base.withSize(7).withColor(Qt::darkGray)).withFlex(1),
                    text(QStringLiteral("%1/%2").arg(context.pageNumber).arg(context.pageCount),
                         base.withSize(7).withColor(Qt::darkGray))},
                   {.cross = CrossAxis::center});
    };
    // The texts are title, author, subject, creator and producer, in that order. The round trip
    // test reads each one back.
    Document document{documentFonts(),
                      {QStringLiteral("FACTURE FA-2026-0042"), QStringLiteral("Académie Lumière"), QStringLiteral("FACTURE"),
                       QStringLiteral("Ledgra"), QStringLiteral("Ledgra")},
                      {}};
    document.sections.append(Section{PageFormat::a4(Insets::all(millimetres(12))), content, {}, footer});
    return document;
}

} // namespace ledgra::pdf::testing
