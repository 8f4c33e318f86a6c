#include "core/domain/secure_random.h"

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

} // namespace ledgra
