#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_function.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/documents/application/document_rendering_ports.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>

namespace ledgra {

// One stored PDF of an issued invoice: the function that reads it, the one
// that stores a rendering, and the parameters that name it in both.
struct IssuedInvoiceArchiveCalls {
    RemoteFunction read;
    RemoteFunction upload;
    Json archive;
    // The upload's parameters beyond `archive`, from the local rendering; may
    // refuse it before anything is sent.
    std::function<Json(const RenderedPdfDocument &rendered)> uploadParameters;
};

// The PDF as the upload sends it; a text longer than the archive is ever read
// back fails with `tooLong` before anything is sent, so that no unreadable
// archive gets stored.
std::string archivableBase64(const QByteArray &pdf, const QString &tooLong);

// The stored record, made first when there is none: render, upload, read
// again. A refused upload is not retried: the record someone else stored in
// the meantime is used, and only when nothing is stored is the upload's own
// failure raised. A read after a successful upload may still give null.
QCoro::Task<Json> readOrArchiveIssuedDocument(std::shared_ptr<LedgraRemoteTransport> transport,
                                              std::shared_ptr<BillDocumentRenderer> renderer,
                                              BillDocumentRenderRequest request, IssuedInvoiceArchiveCalls calls);

} // namespace ledgra
