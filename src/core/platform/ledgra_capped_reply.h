#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QUrl>

#include <exception>
#include <functional>

class QNetworkReply;

namespace ledgra {

// The body of a GET as it arrives, capped while it is read: the reply fails
// (and is aborted) beyond `maximumBytes`, announced or received, on a network
// error, on any status but 200, and when it goes before it finished. A
// redirect is followed only when `followsRedirect` admits its target (with
// the request's UserVerifiedRedirectPolicy); without it, none is. `failure`
// makes what it fails with. The caller keeps the deadline and ends the reply.
QCoro::Task<QByteArray> ledgraCappedBody(QNetworkReply *reply, qsizetype maximumBytes,
                                         std::function<std::exception_ptr()> failure,
                                         std::function<bool(const QUrl &target)> followsRedirect = {});

} // namespace ledgra
