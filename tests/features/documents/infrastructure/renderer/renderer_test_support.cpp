#include "renderer_test_support.h"

#include "../../domain/snapshot_fixtures.h"
#include "../pdf/pdf_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace ledgra::testing {

using namespace Qt::Literals::StringLiterals;

QByteArray fontAsset(const QString &path) {
    QString relative = path;
    relative.remove(u":/assets/"_s);
    return pdf::testing::assetBytes(relative);
}

std::shared_ptr<AssetPdfFontLoader> testFontLoader() { return std::make_shared<AssetPdfFontLoader>(fontAsset); }

const pdf::FontSet &testFonts() {
    static const pdf::FontSet fonts = testFontLoader()->load().fonts;
    return fonts;
}

PdfRenderContext contextFor(const BillDocumentRenderRequest &request) {
    return PdfRenderContext(request, testFonts(), QString());
}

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
    fields.dueAt = Instant::fromSecondsSinceEpoch(1'774'000'000);
    fields.authorDisplayName = u"Aïcha Bello"_s;
    fields.notes = u"Merci de votre confiance. Règlement par virement ou espèces."_s;
    return requestOf(fields, templateFields());
}

pdf::LaidOutDocument layOut(const QList<pdf::Element> &content, const pdf::FontSet &fonts,
                            std::optional<pdf::PageFormat> format) {
    pdf::Document document{fonts, {}, {}};
    document.sections.append(
        pdf::Section{format.value_or(pdf::PageFormat::a4(pdf::Insets::all(pdf::millimetres(12)))), content, {}, {}});
    return pdf::layoutDocument(document);
}

std::vector<const pdf::LaidOutBox *> textBoxes(const pdf::LaidOutBox &box) {
    return box.findAll(pdf::BoxKind::text);
}

QStringList textsOf(const pdf::LaidOutBox &box) {
    QStringList texts;
    for (const pdf::LaidOutBox *text : textBoxes(box)) {
        texts.append(text->textLines().join(u' '));
    }
    return texts;
}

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
    m_file.flush();
    m_status = m_document.load(m_file.fileName());
}

QString compact(QString text) {
    static const QRegularExpression space(u"\\s"_s);
    text.remove(space);
    return text;
}

void keepPictures(const QByteArray &bytes, const QString &name) {
    const QString folder = qEnvironmentVariable("LEDGRA_PDF_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    const QString pdf = QDir(folder).filePath(name + u".pdf"_s);
    QFile file(pdf);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.close();
        QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"110"_s, pdf, QDir(folder).filePath(name)});
    }
}

} // namespace ledgra::testing
