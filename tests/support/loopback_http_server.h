#pragma once

#include "loopback_http.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <optional>

class QTcpSocket;

namespace ledgra::test {

// One request as the server read it (shared with the sample backend).
using RecordedRequest = loopback::HttpRequest;

struct ScriptedReply {
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
    QByteArray body;
    std::chrono::milliseconds delay{0};
    bool dropConnection = false; // close without answering
    // Hostile peers: the body one byte per interval after the headers, or the
    // headers and only this many body bytes, then silence on an open connection.
    std::chrono::milliseconds dripEvery{0};
    std::optional<qsizetype> silenceAfter;

    static ScriptedReply json(int status, const QByteArray &body);
    static ScriptedReply dropped();
    static ScriptedReply dripping(const QByteArray &body, std::chrono::milliseconds every);
    static ScriptedReply silentAfter(const QByteArray &body, qsizetype sent);
};

// A small HTTP/1.1 server on 127.0.0.1 for wire tests: records every request
// and answers from a script (per method and path, else a queue, else a default).
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const { return m_server.serverPort(); }
    QUrl baseUrl() const; // http://127.0.0.1:<port>

    // Answers every request whose method and path (without query) match.
    void route(const QByteArray &method, const QByteArray &path, ScriptedReply reply);
    // Answers by a function of the request (checked before routes).
    void setHandler(std::function<std::optional<ScriptedReply>(const RecordedRequest &)> handler);
    // Answers the next requests in order, before routes.
    void enqueue(ScriptedReply reply);
    void setDefaultReply(ScriptedReply reply) { m_default = std::move(reply); }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    bool waitForRequests(int count, std::chrono::milliseconds deadline = std::chrono::seconds(10));

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);

    QTcpServer m_server;
    QMap<QTcpSocket *, loopback::HttpRequestReader> m_readers;
    QList<RecordedRequest> m_requests;
    QList<ScriptedReply> m_queue;
    QMap<QByteArray, ScriptedReply> m_routes;
    std::function<std::optional<ScriptedReply>(const RecordedRequest &)> m_handler;
    ScriptedReply m_default{404, "Not Found", {{"Content-Type", "application/json"}}, "{}", {}, false, {}, {}};
};

} // namespace ledgra::test
