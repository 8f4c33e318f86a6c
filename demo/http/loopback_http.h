#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

class QTcpServer;

// The HTTP/1.1 pieces that the sample backend and the tests' loopback server
// share: one request as read, one answer, an incremental reader and a
// listen that only ever binds a loopback address.
namespace ledgra::loopback {

struct HttpRequest {
    QByteArray method;
    QByteArray target;   // path and query exactly as sent
    QByteArray path;     // percent-encoded, as sent
    QByteArray rawQuery; // as sent, without "?"
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    // Decoded query items in order.
    QList<std::pair<QString, QString>> queryItems() const;
};

struct HttpResponse {
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Acted on, then the connection closes without this answer: a reply lost on the way.
    bool lost = false;

    static HttpResponse json(int status, QByteArray body);
    // Status line, the given headers, Content-Length, then the body.
    QByteArray serialize(bool keepAlive = true) const;
    static QByteArray reasonFor(int status);
};

// Reads requests from the bytes of one connection, as they arrive.
class HttpRequestReader {
public:
    static constexpr qsizetype kMaximumHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaximumBodyBytes = 16 * 1024 * 1024;

    void feed(const QByteArray &bytes) { m_buffer += bytes; }
    // The next complete request, or none while more bytes are needed or once
    // the stream has failed.
    std::optional<HttpRequest> next();
    // The stream cannot be read on (a head or body too large, no length for a
    // body, a garbled start line): answer this status and close.
    std::optional<int> failure() const { return m_failure; }

private:
    QByteArray m_buffer;
    std::optional<int> m_failure;
};

bool isLoopbackAddress(const QHostAddress &address);

// Listens on `address` only when it is a loopback address; false with the
// reason in `error` otherwise, or when the port cannot be taken.
bool listenOnLoopback(QTcpServer &server, const QHostAddress &address, quint16 port, QString *error = nullptr);

} // namespace ledgra::loopback
