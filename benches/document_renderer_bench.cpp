// The 100-line standard A4 invoice rendered through the renderer port, in the
// same run as the engine's plain 100-row table (pdf_engine_bench.cpp, linked
// into this target): the renderer should take at most twice the table's time.
#include "core/async/shared_result.h"
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"
#include "renderer_test_support.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ledgra;

void standardInvoice(benchmark::State &state) {
    PdfDocumentRenderer renderer(testing::testFontLoader(), QString());
    const BillDocumentRenderRequest request = testing::standardInvoice(100);
    for (auto _ : state) {
        // The task finishes without suspending: nothing in a render awaits.
        const auto result = SharedResult<RenderedPdfDocument>::start(renderer.renderPdf(request));
        if (!result.isDone()) {
            state.SkipWithError("the render suspended");
            break;
        }
        const RenderedPdfDocument rendered = result.get();
        benchmark::DoNotOptimize(rendered.bytes().data());
        state.counters["pages"] = rendered.pageCount();
        state.counters["bytes"] = static_cast<double>(rendered.bytes().size());
    }
}
BENCHMARK(standardInvoice)->Name("renderer/100-line standard A4 invoice")->Unit(benchmark::kMillisecond);

} // namespace
