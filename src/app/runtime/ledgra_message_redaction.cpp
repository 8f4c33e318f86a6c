/*
 * Filters Qt log messages so that addresses in them lose their sensitive parts before the next
 * handler sees them. Installation puts redactingHandler() in front and remembers the handler it
 * displaced, to which each message is then forwarded.
 */
#include "app/runtime/ledgra_message_redaction.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <atomic>
#include <cstring>

namespace ledgra {

namespace {

// Null until installation stores the displaced handler; a message that arrives while it is null is
// dropped.
std::atomic<QtMessageHandler> nextHandler{nullptr};

bool isOwnCategory(const char *category) {
    // Seven characters cover "ledgra." with its dot, so "ledgra.bootstrap" matches and "ledgrax"
    // does not.
    return category && (std::strcmp(category, "ledgra") == 0 || std::strncmp(category, "ledgra.", 7) == 0);
}

void redactingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    const QtMessageHandler next = nextHandler.load();
    if (!next) {
        return;
    }
    next(type, context, isOwnCategory(context.category) ? message : withoutAddressSecrets(message));
}

} // namespace

QString withoutAddressSecrets(const QString &message) {
    // Compiled once, before any thread matches with it (messages come from every thread).
    static const QRegularExpression address = [] {
        QRegularExpression pattern(QStringLiteral(R"((?i)\b(?:[a-z][a-z0-9+.-]*://[^\s'"<>]*|mailto:[^\s'"<>]*))"));
        pattern.optimize();
        return pattern;
    }();
    QString result;
    qsizetype from = 0;
    for (auto it = address.globalMatch(message); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QStringView found = QStringView(message).mid(match.capturedStart(), match.capturedLength());
        result += QStringView(message).mid(from, match.capturedStart() - from);
        if (found.startsWith(u"mailto:", Qt::CaseInsensitive)) {
            result += found.left(7);
        } else {
            qsizetype end = found.size();
            for (const QChar cut : {u'?', u'#'}) {
                if (const qsizetype at = found.indexOf(cut); at >= 0 && at < end) {
                    end = at;
                }
            }
            result += found.left(end);
        }
        from = match.capturedEnd();
    }
    // A match is never empty, so zero here means that no address was found.
    if (from == 0) {
        return message;
    }
    result += QStringView(message).mid(from);
    return result;
}

void installLedgraMessageRedaction() {
    const QtMessageHandler previous = qInstallMessageHandler(redactingHandler);
    // Storing redactingHandler as its own successor would make it call itself without end.
    if (previous != redactingHandler) {
        nextHandler.store(previous);
    }
}

} // namespace ledgra
