/*
 * Turns the raw bytes of a connection into requests and turns answers back into bytes. Bytes fed
 * to the reader collect in one buffer; next() cuts one complete request off its front per call, so
 * the caller repeats the call until it yields nothing and then asks failure() whether to wait for
 * more or give up. Answers travel the other way through serialize(), which computes the body
 * length itself. The listen helper checks the address before the server is touched.
 */
#include "loopback_http.h"

#include <QTcpServer>

namespace ledgra::loopback {

QList<std::pair<QString, QString>> HttpRequest::queryItems() const {
    QList<std::pair<QString, QString>> items;
    if (rawQuery.isEmpty()) {
        return items;
    }
    // Splitting comes before decoding, so an encoded separator stays inside its value: "q=a%26b=c"
    // gives the single item q with "a&b=c". A part without "=" becomes a name with an empty value.
    for (const QByteArray &part : rawQuery.split('&')) {
        const qsizetype eq = part.indexOf('=');
        const QByteArray name = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        auto decode = [](QByteArray text) {
            text.replace('+', "%2B"); // a literal '+' is a plus sign, not a space, for the backend
            return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
        };
        items.append({decode(name), decode(value)});
    }
    return items;
}

QByteArray HttpResponse::reasonFor(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Entity";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    // Codes not listed still get a phrase: 202 reads "OK", 503 reads "Error".
    default: return status < 400 ? "OK" : "Error";
    }
}

HttpResponse HttpResponse::json(int status, QByteArray body) {
    HttpResponse response;
    response.status = status;
    response.reason = reasonFor(status);
    response.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    response.body = std::move(body);
    return response;
}

QByteArray HttpResponse::serialize(bool keepAlive) const {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto &[name, value] : headers) {
        out += name + ": " + value + "\r\n";
    }
    // Counted in bytes from the body itself, so a caller must not put its own Content-Length in
    // the headers, or it would be sent twice.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += body;
    return out;
}

// A failure is sticky: once set, each later call returns nothing, because the start of the next
// request can no longer be located in the buffer.
std::optional<HttpRequest> HttpRequestReader::next() {
    if (m_failure) {
        return std::nullopt;
    }
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // Without this check a peer that never ends its head would make the buffer grow without
        // limit.
        if (m_buffer.size() > kMaximumHeadBytes) {
            m_failure = 431;
        }
        return std::nullopt;
    }
    if (headEnd > kMaximumHeadBytes) {
        m_failure = 431;
        return std::nullopt;
    }
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    HttpRequest request;
    // Splitting on "\n" leaves a "\r" at the end of each line, which trimmed() removes. Exactly
    // three parts are required, so a doubled space is refused with 400.
    const QList<QByteArray> startLine = lines.value(0).trimmed().split(' ');
    if (startLine.size() != 3 || startLine.at(0).isEmpty() || !startLine.at(1).startsWith('/')) {
        m_failure = 400;
        return std::nullopt;
    }
    request.method = startLine.at(0);
    request.target = startLine.at(1);
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    request.rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
    // Names are stored in lower case, which header() relies on. A line with no colon, or with
    // nothing before it, is skipped, and a repeated name keeps its last value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
    }
    if (request.headers.contains("transfer-encoding")) {
        m_failure = 411; // both peers send a length; chunked bodies are not read
        return std::nullopt;
    }
    // A missing length means an empty body; text that is not a number, or one too large for 64
    // bits, clears lengthOk.
    bool lengthOk = true;
    const QByteArray lengthText = request.header("content-length");
    const qint64 length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&lengthOk);
    if (!lengthOk || length < 0) {
        m_failure = 400;
        return std::nullopt;
    }
    if (length > kMaximumBodyBytes) {
        m_failure = 413;
        return std::nullopt;
    }
    // Nothing is consumed while the body is incomplete, so the head is parsed again on the next
    // call. With headEnd 40 and length 5, the request needs 49 bytes, the body starts at 44, and
    // whatever follows byte 49 stays for the next request.
    if (m_buffer.size() < headEnd + 4 + length) {
        return std::nullopt;
    }
    request.body = m_buffer.mid(headEnd + 4, length);
    m_buffer.remove(0, headEnd + 4 + length);
    return request;
}

bool isLoopbackAddress(const QHostAddress &address) {
    return !address.isNull() && address.isLoopback();
}

bool listenOnLoopback(QTcpServer &server, const QHostAddress &address, quint16 port, QString *error) {
    if (!isLoopbackAddress(address)) {
        if (error) {
            *error = QStringLiteral("Adresse refusée : %1 n’est pas une adresse de bouclage (127.0.0.1 ou ::1).")
                         .arg(address.isNull() ? QStringLiteral("(vide)") : address.toString());
        }
        return false;
    }
    // Port 0 lets the system pick a free port, which the server then reports.
    if (!server.listen(address, port)) {
        if (error) {
            *error = QStringLiteral("Écoute impossible sur %1:%2 : %3")
                         .arg(address.toString())
                         .arg(port)
                         .arg(server.errorString());
        }
        return false;
    }
    return true;
}

} // namespace ledgra::loopback
