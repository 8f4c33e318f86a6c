/*
 * Supplies the renderer tests with snapshots, brands, pictures and fonts, and with ways to inspect
 * the result. Fixtures return editable field sets, which requestOf turns into a request and
 * contextFor into a render context with shared fonts. From there laidRender lays out the whole
 * document and layOut a few chosen elements, and textsOf reads the boxes. Finished PDF bytes go
 * through ReadBack instead, and compact makes their text comparable.
 */
#include "renderer_test_support.h"

#include "../../domain/snapshot_fixtures.h"
#include "../pdf/pdf_test_support.h"

#include "features/documents/infrastructure/renderer/pdf_content_builder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace ledgra::testing {

using namespace Qt::Literals::StringLiterals;

// The loader asks for resource paths, while the test assets are found by relative path.
// ":/assets/fonts/a.ttf" becomes "fonts/a.ttf"; a path without the prefix passes unchanged.
QByteArray fontAsset(const QString &path) {
    QString relative = path;
    relative.remove(u":/assets/"_s);
    return pdf::testing::assetBytes(relative);
}

std::shared_ptr<AssetPdfFontLoader> testFontLoader() { return std::make_shared<AssetPdfFontLoader>(fontAsset); }

// Loaded on first use and kept until the process ends, so the tests share one load and the
// returned reference stays valid.
const pdf::FontSet &testFonts() {
    static const pdf::FontSet fonts = testFontLoader()->load().fonts;
    return fonts;
}

// The empty dark workspace gives the light look. A test of the dark look has to build its
// PdfRenderContext itself.
PdfRenderContext contextFor(const BillDocumentRenderRequest &request) {
    return PdfRenderContext(request, testFonts(), QString());
}

// Widens the supported kinds so that one template serves invoices, receipts and credit notes.
// Returns fields rather than a template, which lets callers still swap the presentation.
BillDocumentTemplate::Fields allKinds(BillDocumentLayout layout) {
    auto fields = templateFields();
    fields.supportedKinds = {BillDocumentKind::invoice, BillDocumentKind::receipt, BillDocumentKind::creditNote};
    fields.layout = layout;
    return fields;
}

BillDocumentRenderRequest requestOf(const BillDocumentSnapshot::Fields &snapshot,
                                    const BillDocumentTemplate::Fields &documentTemplate, bool settlementStatement) {
    return BillDocumentRenderRequest(BillDocumentSnapshot(snapshot), BillDocumentTemplate(documentTemplate),
                                     settlementStatement);
}

BillDocumentRenderRequest standardInvoice(int count) {
    auto fields = snapshotFields();
    fields.lines.clear();
    qint64 subtotal = 0;
    for (int index = 1; index <= count; ++index) {
        const qint64 quantity = index % 4 + 1;
        const qint64 unit = index == 7 ? 1234567 : 2500 + 500 * (index % 3);
        const qint64 total = index == 7 ? unit : unit * quantity;
        subtotal += total;
        fields.lines.append(BillDocumentLineSnapshot(
            {.id = u"line-%1"_s.arg(index),
             .description = index == 7 ? u"Équipement complet de l’élève"_s
                                       : u"Séance n° %1 — révision des acquis, exercices à côté"_s.arg(index),
             .quantityLabel = index == 7 ? u"1"_s : QString::number(quantity),
             .unitPrice = Money(unit, xaf()),
             .total = Money(total, xaf())}));
    }
    fields.amounts = plainAmounts(subtotal, 250000);
    fields.seller = BillDocumentParty({.displayName = u"Académie Lumière"_s,
                                       .addressLines = {u"Rue de l’Hôpital, Akwa"_s, u"Douala, Cameroun"_s},
                                       .taxIdentifier = u"M012345678901Z"_s,
                                       .phone = u"+237 600 00 00 00"_s,
                                       .email = u"contact@academie-lumiere.cm"_s});
    fields.customer = BillDocumentParty({.displayName = u"Élodie Ngono"_s,
                                         .addressLines = {u"Quartier Bonapriso"_s},
                                         .phone = u"+237 699 11 22 33"_s});
    // 20 March 2026, 09:46:40 UTC.
    fields.dueAt = Instant::fromSecondsSinceEpoch(1'774'000'000);
    fields.authorDisplayName = u"Aïcha Bello"_s;
    fields.notes = u"Merci de votre confiance. Règlement par virement ou espèces."_s;
    return requestOf(fields, templateFields());
}

// Returns PNG bytes of a white image, drawn on when a paint function is given. The format has no
// alpha channel, so the white stays opaque; the signature relies on this to look like ink on
// paper.
QByteArray picture(int width, int height, const std::function<void(QPainter &)> &paint) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (paint) {
        // The painter must finish before the image is saved, which the end of this block ensures.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

DocumentPresentation presentationOf(const QString &model, const DocumentTextMap &brand, const DocumentTextSet &a4Fields,
                                    const DocumentTextSet &posFields, const DocumentTextMap &answers) {
    return DocumentPresentation(model, brand, a4Fields, posFields, answers, {}, 0);
}

// A brand with text, policies and three pictures, which are drawn and encoded again on each call.
// Name and legal name differ on purpose of the seller block, which prints equal names once.
DocumentTextMap fullBrand() {
    const auto encoded = [](const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); };
    const QByteArray logo = picture(120, 120, [](QPainter &painter) {
        painter.setBrush(QColor(0x16, 0x78, 0xB8));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(10, 10, 100, 100));
        painter.setBrush(QColor(0xBB, 0x36, 0xBD));
        painter.drawRect(QRectF(45, 30, 30, 60));
    });
    const QByteArray stamp = picture(200, 200, [](QPainter &painter) {
        // The red reaches every edge of the picture. The full document test looks for this exact
        // colour under the signature, so changing it here means changing the expected channels
        // there.
        painter.fillRect(QRectF(0, 0, 200, 200), QColor(0xC6, 0x28, 0x28));
        painter.setPen(QPen(Qt::white, 6));
        painter.drawEllipse(QRectF(25, 25, 150, 150));
    });
    // On white paper, like a scan; the stroke keeps clear of the left edge.
    const QByteArray signature = picture(419, 200, [](QPainter &painter) {
        painter.setPen(QPen(QColor(0x10, 0x20, 0x60), 7));
        // The control points run from x = 70 to x = 400, and the curve cannot leave that span.
        // Even with the pen's width the first 60 of 419 columns stay blank.
        QPainterPath stroke(QPointF(70, 170));
        stroke.cubicTo(QPointF(160, 10), QPointF(260, 190), QPointF(400, 30));
        painter.drawPath(stroke);
    });
    return {{u"name"_s, u"Académie Lumière"_s},
            {u"legal_name"_s, u"Académie Lumière SARL"_s},
            {u"address"_s, u"Rue de l’Hôpital, Akwa\nDouala, Cameroun"_s},
            {u"tax"_s, u"M012345678901Z"_s},
            {u"phone"_s, u"+237 600 00 00 00"_s},
            {u"email"_s, u"contact@academie-lumiere.cm"_s},
            {u"website"_s, u"https://academie-lumiere.cm"_s},
            {u"whatsapp"_s, u"https://wa.me/237600000000"_s},
            {u"message"_s, u"Merci de votre confiance et bonne formation !"_s},
            {u"conditions"_s, u"Conditions Générales de vente\n1- Inscription\nL’inscription est ferme dès le "
                              "premier versement.\n2- Remboursement\nAucun remboursement après le début de "
                              "l’accompagnement."_s},
            {u"refund_policy"_s, u"Satisfait ou remboursé sous 48 heures."_s},
            {u"privacy_policy"_s, u"Vos données ne quittent pas l’académie."_s},
            {u"logo"_s, encoded(logo)},
            {u"stamp"_s, encoded(stamp)},
            {u"signature"_s, encoded(signature)}};
}

// Keys with the "answer:" prefix select a customer answer, the others a brand, contact or author
// field. Each selection still needs a value to print.
DocumentTextSet everyField() {
    return {u"logo"_s,       u"author"_s,       u"phone"_s,      u"email"_s,         u"address"_s,
            u"website"_s,    u"whatsapp"_s,     u"stamp"_s,      u"signature"_s,     u"message"_s,
            u"conditions"_s, u"refund_policy"_s, u"privacy_policy"_s, u"answer:first_name"_s,
            u"answer:last_name"_s, u"answer:city"_s, u"answer:age"_s, u"answer:motivation"_s,
            u"answer:where"_s, u"answer:time"_s, u"answer:profession"_s};
}

// The amounts must agree with the terms: 10 000 less 2 500 is 7 500, which equals 2 500 declared
// paid plus 5 000 declared remaining. The paid amount stays 0, so a test can tell a declaration
// from a recorded payment. The document date, 5 March, also differs from the issue date, which
// shows which of the two was used.
BillDocumentSnapshot::Fields trainingFields() {
    auto fields = snapshotFields(10000);
    fields.documentNumber = u"FA-2024-0042"_s;
    fields.lines = {BillDocumentLineSnapshot({.id = u"l1"_s,
                                              .description = u"Coaching commercial | 3 paiements en 30 jours"_s,
                                              .quantityLabel = u"1"_s,
                                              .unitPrice = Money(10000, xaf()),
                                              .total = Money(10000, xaf())})};
    fields.amounts = BillDocumentAmounts({.subtotal = Money(10000, xaf()),
                                          .discount = Money(2500, xaf()),
                                          .tax = Money(0, xaf()),
                                          .shipping = Money(0, xaf()),
                                          .adjustment = Money(0, xaf()),
                                          .total = Money(7500, xaf()),
                                          .paid = Money(0, xaf()),
                                          .balance = Money(7500, xaf())});
    fields.seller = BillDocumentParty({.displayName = u"Académie Lumière"_s, .phone = u"+237 600 00 00 00"_s});
    fields.customer = BillDocumentParty({.displayName = u"Élodie Ngono"_s,
                                         .addressLines = {u"Quartier Bonapriso"_s},
                                         .phone = u"+237 699 11 22 33"_s,
                                         .email = u"elodie@example.cm"_s});
    fields.dueAt = Instant::fromSecondsSinceEpoch(1'774'000'000);
    fields.authorDisplayName = u"Aïcha Bello"_s;
    fields.authorCode = u"AB7"_s;
    fields.operatingTermsV1 = DocumentOperatingTerms::fromJson(
        Json::parse(R"({"document_at": "2026-03-05T09:00:00Z", "payment_at": "2026-03-05T10:30:00Z",
                        "next_amount_minor": 2500, "declared_paid_minor": 2500,
                        "declared_remaining_minor": 5000, "installment_count": 3})"));
    return fields;
}

// A shop sale of three articles: 5 000 + 7 500 + 3 000 = 15 500, less 1 500 is 14 000, and 5 000
// paid leaves 9 000.
BillDocumentSnapshot::Fields retailFields() {
    auto fields = snapshotFields();
    fields.documentNumber = u"VTE-2026-0107"_s;
    // The total is taken as given, not computed, so quantity × unit price has to be kept right by
    // hand in the calls below.
    const auto article = [](const char *id, const QString &description, const char *quantity, qint64 unit,
                            qint64 total) {
        return BillDocumentLineSnapshot({.id = QString::fromLatin1(id),
                                         .description = description,
                                         .quantityLabel = QString::fromLatin1(quantity),
                                         .unitPrice = Money(unit, xaf()),
                                         .total = Money(total, xaf())});
    };
    fields.lines = {article("a1", u"Savon au karité 250 g"_s, "2", 2500, 5000),
                    article("a2", u"Huile de coco vierge, flacon de 500 ml"_s, "1", 7500, 7500),
                    article("a3", u"Panier tressé"_s, "3", 1000, 3000)};
    fields.amounts = BillDocumentAmounts({.subtotal = Money(15500, xaf()),
                                          .discount = Money(1500, xaf()),
                                          .tax = Money(0, xaf()),
                                          .shipping = Money(0, xaf()),
                                          .adjustment = Money(0, xaf()),
                                          .total = Money(14000, xaf()),
                                          .paid = Money(5000, xaf()),
                                          .balance = Money(9000, xaf())});
    fields.seller = BillDocumentParty({.displayName = u"Maison Nyota"_s,
                                       .addressLines = {u"Marché central, Akwa"_s, u"Douala"_s},
                                       .taxIdentifier = u"P098765432100A"_s,
                                       .phone = u"+237 655 44 33 22"_s});
    fields.customer = BillDocumentParty({.displayName = u"Paul Essomba"_s,
                                         .addressLines = {u"Bonamoussadi"_s},
                                         .phone = u"+237 677 12 34 56"_s,
                                         .email = u"paul@example.cm"_s});
    fields.storeName = u"Boutique Akwa"_s;
    fields.authorDisplayName = u"Mireille Tchana"_s;
    fields.authorCode = u"MT2"_s;
    return fields;
}

DocumentTextMap retailBrand() {
    // Kept in a variable so the pictures are drawn once for both the logo and the stamp.
    const DocumentTextMap full = fullBrand();
    return {{u"name"_s, u"Maison Nyota"_s},
            {u"legal_name"_s, u"Nyota Distribution SARL"_s},
            {u"phone"_s, u"+237 655 44 33 22"_s},
            {u"website"_s, u"https://nyota.cm"_s},
            {u"message"_s, u"Merci pour votre achat !"_s},
            {u"conditions"_s, u"Conditions de vente\nÉchange   : sous 7 jours avec le ticket\nRemboursement : "
                              "aucun sur les produits ouverts"_s},
            {u"conditions_pos"_s, u"Échange   : sous 7 jours avec le ticket"_s},
            {u"logo"_s, full.value(u"logo"_s)},
            {u"stamp"_s, full.value(u"stamp"_s)}};
}

// Lays out the document as the content builder composes it, without writing a PDF, so that boxes
// can be found by tag.
pdf::LaidOutDocument laidRender(const PdfRenderContext &context) {
    const PdfContentBuilder builder(context);
    pdf::Document document{context.fonts, {}, {}};
    pdf::Section section{context.pageFormat, builder.build(), {}, {}};
    if (!context.singlePage) {
        // The footer is called during layout and holds the builder by reference, so the builder
        // must live until layoutDocument returns. A single-page format gets no footer.
        section.footer = [&builder](const pdf::PageContext &page) { return builder.footer(page); };
    }
    document.sections.append(section);
    return pdf::layoutDocument(document);
}

// Lays out loose elements with no footer. Without a format the page is A4 with 12 mm margins,
// which leaves a content width of 186 mm.
pdf::LaidOutDocument layOut(const QList<pdf::Element> &content, const pdf::FontSet &fonts,
                            std::optional<pdf::PageFormat> format) {
    pdf::Document document{fonts, {}, {}};
    document.sections.append(
        pdf::Section{format.value_or(pdf::PageFormat::a4(pdf::Insets::all(pdf::millimetres(12)))), content, {}, {}});
    return pdf::layoutDocument(document);
}

// The pointers lead into the given tree, so the laid-out document must outlive them.
std::vector<const pdf::LaidOutBox *> textBoxes(const pdf::LaidOutBox &box) {
    return box.findAll(pdf::BoxKind::text);
}

// Gives one entry per text box. Wrapped lines are joined by a space, so expected texts do not
// depend on where a line breaks.
QStringList textsOf(const pdf::LaidOutBox &box) {
    QStringList texts;
    for (const pdf::LaidOutBox *text : textBoxes(box)) {
        texts.append(text->textLines().join(u' '));
    }
    return texts;
}

// Pages follow one another in a flat list, without a sign of where one ends.
QStringList textsOf(const pdf::LaidOutDocument &document) {
    QStringList texts;
    for (const auto &page : document.pages) {
        texts.append(textsOf(page.root));
    }
    return texts;
}

ReadBack::ReadBack(const QByteArray &bytes) {
    m_file.open();
    m_file.write(bytes);
    // The document is loaded by file name, so bytes still in the write buffer would be missing
    // from what it reads.
    m_file.flush();
    m_status = m_document.load(m_file.fileName());
}

// Removes line breaks and tabs as well as spaces: "N° FA-2024-0042" becomes "N°FA-2024-0042". An
// expected text with spaces must pass through here too.
QString compact(QString text) {
    static const QRegularExpression space(u"\\s"_s);
    text.remove(space);
    return text;
}

// Does nothing unless LEDGRA_PDF_SHOTS names a folder. That folder must exist, since opening the
// file does not create it, and a failed open is passed over silently.
void keepPictures(const QByteArray &bytes, const QString &name) {
    const QString folder = qEnvironmentVariable("LEDGRA_PDF_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    const QString pdf = QDir(folder).filePath(name + u".pdf"_s);
    QFile file(pdf);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        // Closed first so that pdftoppm, a separate process, finds the whole file. The call waits
        // for it to end and ignores its result, so a machine without the tool still passes.
        file.close();
        QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"110"_s, pdf, QDir(folder).filePath(name)});
    }
}

} // namespace ledgra::testing
