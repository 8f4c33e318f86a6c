// Layout and writing of typical documents with the PDF engine.
#include "features/documents/infrastructure/pdf/pdf_document.h"
#include "pdf_sample_document.h"
#include "pdf_test_support.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace ledgra::pdf;

using testing::documentFonts;
using testing::keepForLooking; // LEDGRA_PDF_SAMPLES=<folder> keeps one written file of each benchmark
using testing::sampleItemTable;

// Times the PDF engine on three kinds of documents: item tables of growing length, ten pages of
// mixed content and one long paragraph. The documents are put together, laid out and written
// inside the timed loops, while the logo, the gradient and the paragraph's text are made once
// before them. The benchmarks share the body style and the footer, and each keeps its last written
// file outside the loop to report pages and bytes once the timing is over. main creates the Qt
// application before the benchmarks run.
const TextStyle body{Typeface::text, 8};

// Returns a callback instead of a finished element because the page number and count come from the
// context it is called with. The flexible shop name takes the width left over and so pushes the
// number to the right edge; page 3 of 12 reads "3/12".
PageDecoration footer() {
    return [](const PageContext &context) {
        return row({text(QStringLiteral("Boutique du centre"), body.withSize(7)).withFlex(1),
                    text(QStringLiteral("%1/%2").arg(context.pageNumber).arg(context.pageCount), body.withSize(7))});
    };
}

// Called inside the timed loop, so creating the table's elements counts towards the measured time
// as well as layout and writing.
Document tableDocumentOf(int rows) {
    Document document{documentFonts(), {QStringLiteral("FACTURE"), QStringLiteral("Boutique"), QStringLiteral("FACTURE"),
                                        QStringLiteral("Ledgra"), QStringLiteral("Ledgra")}, {}};
    document.sections.append(Section{PageFormat::a4(Insets::all(millimetres(12))), {table(sampleItemTable(rows))}, {}, footer()});
    return document;
}

// The item table of an invoice over as many A4 pages as its rows need: the time
// per row must not grow with the length of the document.
void tableDocument(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    // Declared outside the loop so that the last iteration's file is still there for the counters
    // and the sample.
    WrittenPdf written;
    for (auto _ : state) {
        written = writePdf(tableDocumentOf(rows));
        benchmark::DoNotOptimize(written.bytes.data());
    }
    state.counters["pages"] = static_cast<double>(written.layout.pages.size());
    state.counters["bytes"] = static_cast<double>(written.bytes.size());
    // The rate multiplies the rows by the iterations and divides by the time; the inversion turns
    // that into seconds per row. 100 rows written in 5 ms per iteration give 50 microseconds.
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    keepForLooking(written.bytes, QStringLiteral("table-%1.pdf").arg(rows));
}
// Each size doubles the one before. With linear work per_row stays about flat; with quadratic work
// it would about double at each step.
BENCHMARK(tableDocument)
    ->Name("pdf/table document")
    ->ArgName("rows")
    ->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Arg(3200)
    ->Unit(benchmark::kMillisecond);

void mixedDocument(benchmark::State &state) {
    // Encoded before the loop, so making the PNG is not measured, only its use in the document.
    const QByteArray logo = testing::samplePicture("PNG", {240, 240}, QColor(0xC6, 0x28, 0x28), false);
    const LinearGradient gradient = LinearGradient::leftToRight(QColor(0x1E, 0x88, 0xE5), QColor(0x8E, 0x24, 0xAA));
    WrittenPdf written;
    for (auto _ : state) {
        QList<Element> content;
        // The index runs from 0 to 9. The badge shows it plus one, padded to two digits, so "01"
        // to "10", while the reference uses it as it is.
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
            content.append(table(sampleItemTable(18)));
            content.append(text(QStringLiteral("Les montants reproduisent la version sélectionnée. Ils ne décrivent pas les "
                                               "paiements confirmés actuels ni le solde actif."),
                                body, {.lineSpacing = 1.2}));
            content.append(wrap({qrCode(QStringLiteral("https://exemple.cm/page/%1").arg(page), 64),
                                 multiply(image(logo, {110, 110})), rule(16, 1, Qt::black)},
                                {.spacing = 12, .runSpacing = 10}));
            // Ends each pass, so the next band starts on a new page however much room the content
            // left.
            content.append(pageBreak());
        }
        Document document{documentFonts(), {QStringLiteral("Contrat"), QStringLiteral("Académie"), {}, QStringLiteral("Ledgra"), {}}, {}};
        document.sections.append(Section{PageFormat::a4(Insets::all(millimetres(12))), content, {}, footer()});
        written = writePdf(document);
        benchmark::DoNotOptimize(written.bytes.data());
    }
    state.counters["pages"] = static_cast<double>(written.layout.pages.size());
    state.counters["bytes"] = static_cast<double>(written.bytes.size());
    keepForLooking(written.bytes, QStringLiteral("mixed.pdf"));
}
BENCHMARK(mixedDocument)->Name("pdf/10-page mixed document")->Unit(benchmark::kMillisecond);

// One paragraph over many pages: splitting it must not shape it again per page.
void longParagraph(benchmark::State &state) {
    // Numbered words all differ, so the paragraph is not one word repeated. They are joined before
    // the loop and only the finished string is used in it.
    QStringList words;
    for (int index = 0; index < state.range(0); ++index) {
        words.append(QStringLiteral("mot%1").arg(index));
    }
    const QString content = words.join(u' ');
    WrittenPdf written;
    for (auto _ : state) {
        Document document{documentFonts(), {}, {}};
        document.sections.append(Section{PageFormat::a4(Insets::all(millimetres(12))), {text(content, body)}, {}, footer()});
        written = writePdf(document);
        benchmark::DoNotOptimize(written.bytes.data());
    }
    state.counters["pages"] = static_cast<double>(written.layout.pages.size());
    state.counters["bytes"] = static_cast<double>(written.bytes.size());
}
// The second run has four times the words of the first, so linear work should take about four
// times as long.
BENCHMARK(longParagraph)->Name("pdf/long paragraph")->ArgName("words")->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // The platform is chosen when the application object is constructed, so the variable must be
    // set before it. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    // Runs after the application's constructor, which takes Qt's own options out of argc and argv
    // first.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
