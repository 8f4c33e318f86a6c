/*
 * Gathers a network reply's body in a shared buffer and turns the reply's signals into one
 * awaitable result. The handlers hold the buffer and the result by value, so both outlive this
 * call. Call it before the event loop runs again after the request starts, because a signal
 * already sent is not seen.
 */
#include "core/platform/ledgra_capped_reply.h"

#include "core/async/shared_result.h"

#include <QNetworkReply>

#include <memory>

namespace ledgra {

QCoro::Task<QByteArray> ledgraCappedBody(QNetworkReply *reply, qsizetype maximumBytes,
                                         std::function<std::exception_ptr()> failure,
                                         std::function<bool(const QUrl &)> followsRedirect) {
    SharedResult<QByteArray> outcome;
    auto body = std::make_shared<QByteArray>();
    // Settles first, so that the finished() that abort() sends finds it done.
    const auto fail = [outcome, reply, failure] {
        SharedResult<QByteArray>(outcome).setError(failure());
        reply->abort();
    };
    if (followsRedirect) {
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, followsRedirect, fail](const QUrl &target) {
            if (followsRedirect(target)) {
                emit reply->redirectAllowed();
            } else {
                fail();
            }
        });
    }
    // An announced length above the cap ends the transfer early. A chunked reply announces none,
    // so the count of received bytes has to catch it.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maximumBytes, fail] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maximumBytes) {
            fail();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, maximumBytes, fail] {
        body->append(reply->readAll());
        // The cap itself is allowed: with 1000, a body of 1000 bytes passes and 1001 fails.
        if (body->size() > maximumBytes) {
            fail();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, outcome, maximumBytes, fail] {
        if (outcome.isDone()) {
            return;
        }
        // Takes in what is still unread, which is why the size is tested again below.
        body->append(reply->readAll());
        // A reply without an HTTP status gives 0 here and so fails.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200 || body->size() > maximumBytes) {
            fail();
            return;
        }
        SharedResult<QByteArray>(outcome).setValue(*body);
    });
    // Nobody is left waiting on a reply that went without a word.
    QObject::connect(reply, &QObject::destroyed,
                     [outcome, failure] { SharedResult<QByteArray>(outcome).setError(failure()); });
    return outcome.task();
}

} // namespace ledgra
