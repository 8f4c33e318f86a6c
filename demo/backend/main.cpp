// ledgra-sample-backend: the sample backend for scripts/demo.sh, on this
// machine only. Its state lives in memory and starts from the seed file.
#include "sample_backend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace ledgra;
using namespace ledgra::sample;

namespace {

// Qt::endl flushes as well as ending the line, so each message appears at once even when the
// output is piped to a script.
void say(const QString &line) {
    QTextStream out(stdout);
    out << line << Qt::endl;
}

// Writes to the error stream and returns the exit code, so that main can refuse and leave in a
// single return statement.
int refuse(const QString &line) {
    QTextStream err(stderr);
    err << line << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ledgra-sample-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serveur d’exemple de Ledgra, sur cette machine seulement."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Adresse de bouclage d’écoute."),
                                  QStringLiteral("adresse"), QStringLiteral("127.0.0.1"));
    // Port 0 is accepted on purpose, which is why the address announced later comes from the
    // backend and not from this option.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port d’écoute (0 : un port libre)."),
                                  QStringLiteral("port"), QStringLiteral("54380"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Fichier d’exemple de départ."),
                                  QStringLiteral("fichier"), QStringLiteral(LEDGRA_SAMPLE_SEED));
    // Has no default, unlike the port or the seed, so leaving it out reaches the refusal below.
    const QCommandLineOption key(QStringLiteral("public-key"), QStringLiteral("Clé publique attendue (apikey)."),
                                 QStringLiteral("clé"));
    const QCommandLineOption advertised(QStringLiteral("advertised-url"),
                                        QStringLiteral("Adresse annoncée par la configuration d’exécution."),
                                        QStringLiteral("adresse"));
    const QCommandLineOption lifetime(QStringLiteral("token-lifetime"),
                                      QStringLiteral("Durée de vie des jetons d’accès, en secondes."),
                                      QStringLiteral("secondes"), QStringLiteral("3600"));
    parser.addOptions({host, port, seed, key, advertised, lifetime});
    // process() ends the program by itself for --help and for unknown options, so the code after
    // it sees only a command line that parsed.
    parser.process(application);

    if (parser.value(key).trimmed().isEmpty()) {
        return refuse(QStringLiteral("Indiquez la clé publique attendue : --public-key <clé>."));
    }
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    bool lifetimeOk = false;
    const int seconds = parser.value(lifetime).toInt(&lifetimeOk);
    // The range is checked before the cast to quint16, which would otherwise wrap: 70000 would
    // silently become port 4464. A negative port already fails in toUInt, and a lifetime below one
    // second is refused.
    if (!portOk || portNumber > 65535 || !lifetimeOk || seconds < 1) {
        return refuse(QStringLiteral("Port ou durée de vie des jetons invalide."));
    }

    SampleBackendOptions options;
    options.publicKey = parser.value(key).trimmed();
    options.advertisedUrl = parser.value(advertised).trimmed();
    options.accessTokenLifetime = std::chrono::seconds(seconds);
    options.console = say;
    // Declared outside the try block so that it lives until exec() returns. It is also destroyed
    // before the application object, which was created first.
    std::unique_ptr<SampleBackend> backend;
    try {
        // Both reading the seed and building the backend may throw, and either failure becomes a
        // message and exit code 2. The options are moved into the backend, so do not read them
        // after this block.
        options.seed = SampleState::readSeedFile(parser.value(seed));
        backend = std::make_unique<SampleBackend>(std::move(options));
    } catch (const std::exception &error) {
        return refuse(QString::fromUtf8(error.what()));
    }

    QString problem;
    // QHostAddress parses a numeric address and looks up no names, so the option needs a form such
    // as 127.0.0.1. A failure to listen comes back through the problem text, not as an exception.
    if (!backend->listen(QHostAddress(parser.value(host)), quint16(portNumber), &problem)) {
        return refuse(problem);
    }
    // Printed only once listening has succeeded, so a script may take this line as the sign that
    // the server is up.
    say(QStringLiteral("Serveur d’exemple Ledgra à l’écoute sur %1 (cette machine seulement).")
            .arg(backend->baseUrl().toString()));
    // Only accounts marked for it in the sample state are printed; the others exist without being
    // announced.
    for (const SampleUser &user : backend->state().users()) {
        if (user.shownAtStart) {
            say(QStringLiteral("Connexion d’exemple : %1, mot de passe %2").arg(user.email, user.password));
        }
    }
    say(QStringLiteral("Les codes de connexion par e-mail s’affichent ici, dans cette console ; rien n’est envoyé."));
    // Requests are served from this event loop, and its return value becomes the exit code.
    return QCoreApplication::exec();
}
