#include "features/invoices/domain/import_fingerprint.h"

#include <QCryptographicHash>

namespace ledgra {

QString ImportFingerprint::deterministicUuid(const QString &nameSpace, const QString &name) {
    const QString joined = nameSpace + QChar(0x1F) + name;
    QByteArray bytes = QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha256).left(16);
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(bytes.toHex());
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) +
           QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

} // namespace ledgra
