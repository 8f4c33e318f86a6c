#include "core/domain/secure_random.h"

#include "core/domain/ledgra_errors.h"

#include <QRandomGenerator>

namespace ledgra {

QByteArray SystemSecureRandom::bytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    auto *generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i) {
        out[i] = char(generator->bounded(256));
    }
    return out;
}

QString secureRandomUuid(SecureRandomSource &random) {
    QByteArray bytes = random.bytes(16);
    if (bytes.size() != 16) {
        throw StateException(QStringLiteral("Source aléatoire indisponible."));
    }
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(bytes.toHex());
    return hex.left(8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}

} // namespace ledgra
