/*
 * Runs a scripted HTTP server on the test's own event loop, so that loop must turn for requests to
 * be read and answered. Each connection has a reader that gathers bytes until a request is
 * complete; the request is then recorded, signalled and answered. A reply comes from the handler,
 * then the queue, then the routes, then the default. Replies are plain values, which lets delayed
 * and dripped ones be sent after the choosing code has returned.
 */
#include "loopback_http_server.h"

#include "await_task.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace ledgra::test {

ScriptedReply ScriptedReply::json(int status, const QByteArray &body) {
    ScriptedReply reply;
    reply.status = status;
    reply.reason = status < 300 ? "OK" : "Error";
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::dropped() {
    ScriptedReply reply;
    reply.dropConnection = true;
    return reply;
}

ScriptedReply ScriptedReply::dripping(const QByteArray &body, std::chrono::milliseconds every) {
    ScriptedReply reply = json(200, body);
    reply.dripEvery = every;
    return reply;
}

ScriptedReply ScriptedReply::silentAfter(const QByteArray &body, qsizetype sent) {
    ScriptedReply reply = json(200, body);
    reply.silenceAfter = sent;
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port, which port() and baseUrl() then report.
    loopback::listenOnLoopback(m_server, QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    m_server.close();
}

QUrl LoopbackHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void LoopbackHttpServer::route(const QByteArray &method, const QByteArray &path, ScriptedReply reply) {
    // The key has the form "GET /items", without a query. Setting the same route again replaces
    // its reply.
    m_routes.insert(method + ' ' + path, std::move(reply));
}

void LoopbackHttpServer::setHandler(std::function<std::optional<ScriptedReply>(const RecordedRequest &)> handler) {
    m_handler = std::move(handler);
}

void LoopbackHttpServer::enqueue(ScriptedReply reply) {
    m_queue.append(std::move(reply));
}

bool LoopbackHttpServer::waitForRequests(int count, std::chrono::milliseconds deadline) {
    // Counts requests since the last clearRequests(), including those that arrived before this
    // call.
    return waitUntil([&] { return m_requests.size() >= count; }, deadline);
}

void LoopbackHttpServer::onNewConnection() {
    // One signal can stand for several waiting connections, so they are drained in a loop.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_readers.remove(socket);
            // Deferred because the socket is still emitting this signal.
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket *socket) {
    QPointer<QTcpSocket> alive(socket);
    m_readers[socket].feed(socket->readAll());
    for (;;) {
        // Answering may drop the connection and with it the reader.
        if (!alive || !m_readers.contains(socket)) {
            return;
        }
        // One read may bring one and a half requests: the first is answered now, and the rest
        // waits in the reader for the next readyRead. The check above must come first, as
        // operator[] would create a new reader for a closed socket.
        std::optional<RecordedRequest> request = m_readers[socket].next();
        if (!request) {
            return;
        }
        // Recorded before answering, so delayed and dropped requests count too.
        m_requests.append(*request);
        emit requestReceived();
        answer(socket, *request);
    }
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const RecordedRequest &request) {
    std::optional<ScriptedReply> chosen;
    if (m_handler) {
        // An empty result passes the request on to the queue. A request the handler does answer
        // uses up no queued reply.
        chosen = m_handler(request);
    }
    if (!chosen && !m_queue.isEmpty()) {
        chosen = m_queue.takeFirst();
    }
    if (!chosen) {
        const auto found = m_routes.constFind(request.method + ' ' + request.path);
        chosen = found != m_routes.constEnd() ? *found : m_default;
    }
    const ScriptedReply reply = *chosen;
    // The socket may be gone by the time a delayed reply is sent; the guarded pointer then reads
    // as null.
    QPointer<QTcpSocket> target(socket);
    auto send = [target, reply] {
        if (!target) {
            return;
        }
        if (reply.dropConnection) {
            target->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
        for (const auto &[name, value] : reply.headers) {
            out += name + ": " + value + "\r\n";
        }
        // States the full body size even when less is sent. With a 10-byte body and silenceAfter
        // 4, the client is promised 10 bytes, gets 4 and keeps waiting.
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: keep-alive\r\n\r\n";
        if (reply.dripEvery.count() > 0) {
            target->write(out);
            target->flush();
            // Owned by the socket, so dripping ends with the connection. The first byte follows
            // one interval after the headers: 3 bytes at 50 ms go out at about 50, 100 and 150 ms,
            // and the next tick stops the timer. Dripping takes precedence over silenceAfter.
            auto *drip = new QTimer(target);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(drip, &QTimer::timeout, target, [target, drip, sent, body = reply.body] {
                if (*sent >= body.size()) {
                    drip->stop();
                    return;
                }
                target->write(body.mid((*sent)++, 1));
                target->flush();
            });
            drip->start(reply.dripEvery);
            return;
        }
        out += reply.silenceAfter ? reply.body.left(*reply.silenceAfter) : reply.body;
        target->write(out);
        target->flush();
    };
    if (reply.delay.count() > 0) {
        // With the server as context, a pending reply is dropped if the server is destroyed first.
        QTimer::singleShot(reply.delay, this, send);
    } else {
        send();
    }
}

} // namespace ledgra::test
