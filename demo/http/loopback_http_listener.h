#pragma once

#include "loopback_http.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

#include <functional>
#include <memory>

class QTcpSocket;

namespace ledgra::loopback {

// A small HTTP/1.1 server on a loopback address: every complete request goes
// to the handler, whose answer is written back on the same connection.
class LoopbackHttpListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    explicit LoopbackHttpListener(Handler handler, QObject *parent = nullptr);
    ~LoopbackHttpListener() override;

    // Refuses any address that is not a loopback one (see listenOnLoopback).
    bool listen(const QHostAddress &address, quint16 port, QString *error = nullptr);
    // Stops listening and drops every open connection at once.
    void close();

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);

    Handler m_handler;
    QTcpServer m_server;
    QHash<QTcpSocket *, std::shared_ptr<HttpRequestReader>> m_readers;
};

} // namespace ledgra::loopback
