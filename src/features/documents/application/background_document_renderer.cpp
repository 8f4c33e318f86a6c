/*
 * Runs the given render function on the global thread pool and resumes the awaiting caller once
 * its document or exception has been posted back through the application object's event queue.
 */
#include "features/documents/application/background_document_renderer.h"

#include "core/async/shared_result.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <exception>
#include <optional>

namespace ledgra {

BackgroundBillDocumentRenderer::BackgroundBillDocumentRenderer(Render render) : m_render(std::move(render)) {}

QCoro::Task<RenderedPdfDocument> BackgroundBillDocumentRenderer::renderPdf(BillDocumentRenderRequest request) {
    SharedResult<RenderedPdfDocument> result;
    QObject *home = QCoreApplication::instance();
    // Without an application object there is no event loop to post to, so the render runs inline
    // and blocks the caller.
    if (!home) {
        co_return m_render(request);
    }
    // The worker only computes; the shared result is settled on the event
    // loop's thread, which is the only one that ever touches it.
    QThreadPool::globalInstance()->start([render = m_render, request, result, home]() {
        std::optional<RenderedPdfDocument> rendered;
        std::exception_ptr failure;
        try {
            rendered.emplace(render(request));
        } catch (...) {
            // An exception must not leave the pool task, so it travels as a pointer and is
            // rethrown to the awaiting caller.
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            home,
            [result, rendered = std::move(rendered), failure]() mutable {
                // Without a failure, rendered surely holds a value, so the dereference below is
                // valid.
                if (failure) {
                    result.setError(failure);
                } else {
                    result.setValue(std::move(*rendered));
                }
            },
            Qt::QueuedConnection);
    });
    co_return co_await result;
}

} // namespace ledgra
