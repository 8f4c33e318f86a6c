/*
 * Loads the seed file named at build time and digs sign-in codes out of the backend's console
 * lines for the tests.
 */
#include "sample_backend_fixture.h"

#include <QRegularExpression>

namespace ledgra::test {

Json sampleSeed() {
    return sample::SampleState::readSeedFile(QStringLiteral(LEDGRA_SAMPLE_SEED));
}

QString lastCodeFor(const QStringList &console, const QString &email) {
    const QRegularExpression pattern(QStringLiteral("^Code de connexion pour %1 : (\\d{6})")
                                         .arg(QRegularExpression::escape(email)));
    // Reads backwards so that the newest code wins when several were printed.
    for (auto line = console.crbegin(); line != console.crend(); ++line) {
        if (const auto match = pattern.match(*line); match.hasMatch()) {
            return match.captured(1);
        }
    }
    return {};
}

} // namespace ledgra::test
