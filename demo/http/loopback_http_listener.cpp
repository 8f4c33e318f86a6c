/*
 * Accepts connections, gives each socket its own request reader, and answers what the reader
 * yields through one handler called synchronously. The reader map doubles as the list of live
 * connections: a socket absent from it is no longer served.
 */
#include "loopback_http_listener.h"

#include <QPointer>
#include <QTcpSocket>

namespace ledgra::loopback {

LoopbackHttpListener::LoopbackHttpListener(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)) {
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpListener::onNewConnection);
}

LoopbackHttpListener::~LoopbackHttpListener() {
    close();
}

bool LoopbackHttpListener::listen(const QHostAddress &address, quint16 port, QString *error) {
    return listenOnLoopback(m_server, address, port, error);
}

void LoopbackHttpListener::close() {
    m_server.close();
    // The sockets are copied out before the map is cleared. Signals are disconnected before
    // abort(), which would otherwise run the disconnected lambda for the same socket. Deletion is
    // deferred because the handler may call close() while this socket's readyRead is still being
    // delivered.
    const QList<QTcpSocket *> sockets = m_readers.keys();
    m_readers.clear();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void LoopbackHttpListener::onNewConnection() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_readers.insert(socket, std::make_shared<HttpRequestReader>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_readers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpListener::onReadyRead(QTcpSocket *socket) {
    // The local shared pointer keeps the reader alive through the loop even when the handler or
    // abort() removes its map entry.
    const std::shared_ptr<HttpRequestReader> reader = m_readers.value(socket);
    if (!reader) {
        return;
    }
    reader->feed(socket->readAll());
    QPointer<QTcpSocket> alive(socket);
    // One read may carry several requests; they are answered in order of arrival.
    while (std::optional<HttpRequest> request = reader->next()) {
        const HttpResponse response = m_handler(*request);
        // The handler may have closed the listener, and with it this connection.
        if (!alive || !m_readers.contains(socket)) {
            return;
        }
        if (response.lost) {
            socket->abort();
            return;
        }
        socket->write(response.serialize());
    }
    if (const auto failure = reader->failure()) {
        HttpResponse refusal = HttpResponse::json(*failure, R"({"message":"Requête HTTP illisible"})");
        // Answers already written for earlier requests go out first, since disconnectFromHost()
        // waits for pending writes, unlike abort().
        socket->write(refusal.serialize(false));
        socket->disconnectFromHost();
    }
}

} // namespace ledgra::loopback
