// One line edit of a 100-line draft, as a line field sends it, through the
// whole composer: the controller's change and every part's sync. The live
// preview only schedules its render (on a worker, after the pause): the
// counter shows that none ran on the UI thread during the edits.
#include "features/invoice_screens/presentation/invoice_composer_page.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_section_controller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

InvoiceDraft hundredLines() {
    QList<InvoiceLineDraft> lines;
    for (qint64 id = 1; id <= 100; ++id) {
        lines.append(InvoiceLineDraft({.id = id,
                                       .description = u"Article %1"_s.arg(id),
                                       .quantity = 1000,
                                       .unitPriceMinor = 1500 + id,
                                       .sku = u"SKU-%1"_s.arg(id)}));
    }
    return InvoiceDraft::defaultDraft().copyWith(
        {.lines = std::move(lines), .presentation = DocumentPresentation::defaults()});
}

// The real composer offscreen on a 100-line draft; its preview render only counts.
struct Composer {
    Composer() {
        InvoiceComposerInputs inputs;
        inputs.initialDraft = hundredLines();
        inputs.sections = &sections;
        inputs.documents.previewPdf = [this](InvoiceDraft, std::optional<QString>) -> QCoro::Task<QByteArray> {
            ++renders;
            co_return QByteArray();
        };
        page = std::make_unique<InvoiceComposerPage>(std::move(inputs));
        page->resize(1400, 900);
        page->show();
        QCoreApplication::processEvents();
    }

    InvoiceSectionController sections{InvoiceSection::edit};
    int renders = 0;
    std::unique_ptr<InvoiceComposerPage> page;
};

void composerLineEdit(benchmark::State &state) {
    Composer composer;
    const int before = composer.renders;
    qint64 edit = 0;
    for (auto _ : state) {
        const qint64 line = 1 + edit % 100;
        composer.page->controller().updateLine(line, {.description = u"Article %1 · %2"_s.arg(line).arg(edit)});
        ++edit;
    }
    state.counters["renders on the UI thread"] = composer.renders - before;
}
BENCHMARK(composerLineEdit)->Name("composer/one line edit of a 100-line draft")->Unit(benchmark::kMillisecond);

// A key pressed in a line's field, as the user types it: the field, the
// controller and every part's sync.
void composerKeystroke(benchmark::State &state, const QString &field, QChar typed) {
    Composer composer;
    auto *edit = composer.page->findChild<QLineEdit *>(field);
    if (!edit) {
        state.SkipWithError("field not found");
        return;
    }
    edit->setFocus();
    edit->end(false);
    const int before = composer.renders;
    bool add = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, add ? Qt::Key_1 : Qt::Key_Backspace, Qt::NoModifier,
                        add ? QString(typed) : QString());
        QCoreApplication::sendEvent(edit, &press);
        add = !add;
    }
    state.counters["renders on the UI thread"] = composer.renders - before;
}
BENCHMARK_CAPTURE(composerKeystroke, description, QStringLiteral("line-description-50"), QChar(u'x'))
    ->Name("composer/a keystroke in a line description, 100 lines")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(composerKeystroke, price, QStringLiteral("line-price-50"), QChar(u'1'))
    ->Name("composer/a keystroke in a line price, 100 lines")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ledgra

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
