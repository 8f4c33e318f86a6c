// Layout and writing of typical documents with the PDF engine.
#include "features/documents/infrastructure/pdf/pdf_document.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace ledgra::pdf;

QByteArray asset(const char *name) {
    QFile file(QStringLiteral(":/assets/fonts/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

const FontSet &fonts() {
    static const FontSet set = FontSet::load({asset("text-regular.otf"), asset("text-bold.otf"), asset("text-italic.otf"),
                                              asset("text-bold-italic.otf"), asset("display-bold.otf")});
    return set;
}

const TextStyle body{Typeface::text, 8};

Element itemTable(int rows, int first) {
    const LinearGradient gradient = LinearGradient::leftToRight(QColor(0x1E, 0x88, 0xE5), QColor(0x8E, 0x24, 0xAA));
    Table items;
    items.columns = {{0.6, HAlign::center, VAlign::top, HAlign::center, VAlign::center},
                     {3, HAlign::center, VAlign::top, HAlign::left, VAlign::top},
                     {1.1, HAlign::right, VAlign::top, HAlign::right, VAlign::center},
                     {1.1, HAlign::right, VAlign::top, HAlign::right, VAlign::center}};
    items.style.padding = Insets::all(4);
    items.style.outer = Borders::all(0.5, Qt::gray);
    items.style.innerHorizontal = items.style.innerVertical = {0.5, Qt::gray};
    const TextStyle heading = body.withBold().withColor(Qt::white);
    items.headingRows = {TableRow{{{text(QStringLiteral("QUANTITÉ"), heading)}, {text(QStringLiteral("PRODUITS"), heading)},
                                   {text(QStringLiteral("PRIX UNITAIRE"), heading)}, {text(QStringLiteral("TOTAL"), heading)}},
                                  Paint::gradient(gradient)}};
    for (int index = first; index < first + rows; ++index) {
        items.rows.append(TableRow{{{text(QString::number(index % 9 + 1), body)},
                                    {text(QStringLiteral("Article de catalogue numéro %1, taille unique").arg(index), body)},
                                    {text(QStringLiteral("2 500 XAF"), body)},
                                    {text(QStringLiteral("%1 XAF").arg((index % 9 + 1) * 2500), body)}}});
    }
    return table(items);
}

PageDecoration footer() {
    return [](const PageContext &context) {
        return row({text(QStringLiteral("Boutique du centre"), body.withSize(7)).withFlex(1),
                    text(QStringLiteral("%1/%2").arg(context.pageNumber).arg(context.pageCount), body.withSize(7))});
    };
}

QByteArray picture() {
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(QColor(0xC6, 0x28, 0x28));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void tableDocument(benchmark::State &state) {
    for (auto _ : state) {
        Document document{fonts(), {QStringLiteral("FACTURE"), QStringLiteral("Boutique"), QStringLiteral("FACTURE"),
                                    QStringLiteral("Ledgra"), QStringLiteral("Ledgra")}, {}};
        document.sections.append(Section{PageFormat::a4(Insets::all(millimetres(12))), {itemTable(100, 0)}, {}, footer()});
        const WrittenPdf written = writePdf(document);
        benchmark::DoNotOptimize(written.bytes.data());
        state.counters["pages"] = static_cast<double>(written.layout.pages.size());
        state.counters["bytes"] = static_cast<double>(written.bytes.size());
    }
}
BENCHMARK(tableDocument)->Name("pdf/100-row table with heading row")->Unit(benchmark::kMillisecond);

void mixedDocument(benchmark::State &state) {
    const QByteArray logo = picture();
    const LinearGradient gradient = LinearGradient::leftToRight(QColor(0x1E, 0x88, 0xE5), QColor(0x8E, 0x24, 0xAA));
    for (auto _ : state) {
        QList<Element> content;
        for (int page = 0; page < 10; ++page) {
            BoxStyle band;
            band.fill = Paint::gradient(gradient);
            band.padding = Insets::all(9);
            content.append(row({image(logo, {76, 76, ImageFit::cover, 12}), horizontalGap(12),
                                column({text(QStringLiteral("ACADÉMIE LUMIÈRE"), TextStyle{Typeface::display, 15}),
                                        text(QStringLiteral("Douala, Cameroun · +237 600 00 00 00"), body),
                                        richText({{QStringLiteral("Réf. ")}, {QStringLiteral("FA-2026-%1").arg(page), true}},
                                                 body)})
                                    .withFlex(1),
                                box(scaleDown(text(QStringLiteral("%1").arg(page + 1, 2, 10, QChar(u'0')),
                                                   TextStyle{Typeface::text, 34, true}.withPaint(Paint::gradient(gradient)))),
                                    {.width = 70, .height = 58})}));
            content.append(box(text(QStringLiteral("INFORMATIONS CLIENT"), TextStyle{Typeface::display, 11}.withColor(Qt::white),
                                    {.align = HAlign::center}),
                               band));
            content.append(verticalGap(6));
            content.append(itemTable(18, page * 18));
            content.append(text(QStringLiteral("Les montants reproduisent la version sélectionnée. Ils ne décrivent pas les "
                                               "paiements confirmés actuels ni le solde actif."),
                                body, {.lineSpacing = 1.2}));
            content.append(wrap({qrCode(QStringLiteral("https://exemple.cm/page/%1").arg(page), 64),
                                 multiply(image(logo, {110, 110})), rule(16, 1, Qt::black)},
                                {.spacing = 12, .runSpacing = 10}));
            content.append(pageBreak());
        }
        Document document{fonts(), {QStringLiteral("Contrat"), QStringLiteral("Académie"), {}, QStringLiteral("Ledgra"), {}}, {}};
        document.sections.append(Section{PageFormat::a4(Insets::all(millimetres(12))), content, {}, footer()});
        const WrittenPdf written = writePdf(document);
        benchmark::DoNotOptimize(written.bytes.data());
        state.counters["pages"] = static_cast<double>(written.layout.pages.size());
        state.counters["bytes"] = static_cast<double>(written.bytes.size());
    }
}
BENCHMARK(mixedDocument)->Name("pdf/10-page mixed document")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
