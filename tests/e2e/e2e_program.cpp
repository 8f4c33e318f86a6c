/*
 * Runs the whole program in the test's process against a sample backend on a loopback port, and
 * drives it through its widgets. The constructor brings the backend up first, then start() loads
 * the runtime configuration from it, builds the composition root and shows the resulting widget;
 * restart() repeats that second half alone. Later calls reach the current screen through host and
 * its gate, so they find nothing until start() has succeeded. The waiting and clicking helpers
 * record their own test failures and also return false, so a scenario can stop there.
 */
#include "e2e_program.h"

#include "app/runtime/ledgra_public_runtime_configuration.h"
#include "await_task.h"
#include "features/android_updates/data/ledgra_android_release_catalog.h"
#include "features/payments/data/sqlite_financial_journal_storage.h"
#include "ledgra_build_settings.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace ledgra::test {

E2eProgram::E2eProgram() {
    sample::SampleBackendOptions options;
    options.seed = sampleSeed();
    options.publicKey = QString::fromLatin1(kSamplePublicKey);
    // The runtime configuration names the maker's origin, the only one a test
    // build accepts; the client factory below sends it to this backend.
    options.advertisedUrl = QStringLiteral("https://") + QString::fromUtf8(build::kMakerApiHost);
    // Captures this, as do the callbacks in start(), so the object must stay at one address while
    // the backend runs.
    options.console = [this](const QString &line) { console << line; };
    backend = std::make_unique<sample::SampleBackend>(std::move(options), clock);
    QString problem;
    // Port 0 lets the system pick a free one. If listening fails, start() is not reached: root and
    // host stay null and screen() answers null.
    if (!backend->listen(QHostAddress::LocalHost, 0, &problem)) {
        ADD_FAILURE() << problem.toStdString();
        return;
    }
    start();
}

void E2eProgram::restart() {
    // The old widgets go first, then the two plain pointers are cleared, as what they pointed to
    // belonged to that run. Backend and journal folder are left alone, so issued invoices and
    // pending payments survive.
    root.reset();
    host = nullptr;
    client = nullptr;
    processEvents();
    start();
}

void E2eProgram::start() {
    LedgraPublicRuntimeConfiguration::Options fetch;
    fetch.endpoint = LedgraRuntimeConfigurationEndpoint::loopbackForTests(backend->port());
    fetch.clock = &clock;
    const auto pending = SharedResult<LedgraSupabaseConfiguration>::start(LedgraPublicRuntimeConfiguration::load(fetch));

    LedgraCompositionRootOptions wiring;
    wiring.clock = &clock;
    wiring.launcher = launcher;
    wiring.documents.printDialog = printDialog;
    wiring.documents.saveDialog = saveDialog;
    wiring.financialJournal =
        std::make_shared<SqliteFinancialJournalStorage>(journalFolder.filePath(QStringLiteral("journal.sqlite")));
    wiring.backendClient = [this](const QUrl &address, const QString &publicKey, LedgraClock &rootClock) {
        // The configured address is kept for the test to inspect, while the client is pointed at
        // the local backend. The session store is new and in memory, so no sign-in outlives a
        // restart.
        configuredAddress = address;
        return std::make_unique<SupabaseBackendClient>(backend->baseUrl(), publicKey,
                                                       std::make_shared<InMemorySessionStore>(), rootClock);
    };
    wiring.clientStarted = [this](SupabaseBackendClient &started) { client = &started; };
    wiring.diagnostics = LedgraBootstrapDiagnostics([this](const QString &line) { diagnostics << line; });
    QUrl catalog = backend->baseUrl();
    catalog.setPath(QStringLiteral("/ledgra-releases/android.json"));
    wiring.releases = LedgraAndroidReleaseCatalog::forTesting(catalog, clock).asLoader();

    const LedgraViewFactory factory =
        awaitTask(LedgraSupabaseRuntime::build(pending, QUrl(QStringLiteral("file:///work/")), wiring));
    // Created without a parent, so root is the sole owner.
    root.reset(factory(nullptr));
    // Start-up can also yield another widget; the cast then gives null and the failure names what
    // came instead.
    host = qobject_cast<LedgraAuthenticatedRuntimeHost *>(root.get());
    if (!host) {
        ADD_FAILURE() << "the program did not reach its runtime host: " << root->objectName().toStdString();
        return;
    }
    root->resize(1280, 800);
    root->show();
}

// Destroys the widgets and lets pending events run while the clock, backend and recorded lists
// they may use still exist.
E2eProgram::~E2eProgram() {
    root.reset();
    processEvents();
}

void E2eProgram::reportMissing(const QString &objectName) {
    ADD_FAILURE() << "no widget named " << objectName.toStdString() << " on the current screen";
}

QWidget *E2eProgram::screen() const {
    LedgraAuthenticatedRuntimeGate *gate = host ? host->gate() : nullptr;
    return gate ? gate->currentScreen() : nullptr;
}

QString E2eProgram::screenName() const {
    QWidget *current = screen();
    return current ? current->objectName() : QString();
}

bool E2eProgram::waitForScreen(const QString &objectName) {
    const bool shown = waitUntil([&] { return screenName() == objectName; });
    if (!shown) {
        ADD_FAILURE() << "expected the screen " << objectName.toStdString() << ", still on "
                      << screenName().toStdString();
    }
    processEvents();
    return shown;
}

bool E2eProgram::click(const QString &objectName) {
    auto *button = visible<QAbstractButton>(objectName);
    if (!button) {
        // Called for its failure message alone: a button that is absent gets "no widget named" as
        // well, which tells it from one that is merely hidden.
        find<QAbstractButton>(objectName);
        ADD_FAILURE() << objectName.toStdString() << " is not shown";
        return false;
    }
    if (!button->isEnabled()) {
        ADD_FAILURE() << objectName.toStdString() << " cannot be clicked now";
        return false;
    }
    // A button shown a moment ago may not be laid out yet: a click on an empty
    // rectangle would land nowhere.
    QPointer<QAbstractButton> watched(button);
    // The wait also ends if the button is deleted meanwhile; the guarded pointer then reads null
    // and the click is not sent.
    waitUntil([&] { return !watched || !watched->rect().isEmpty(); });
    if (!watched) {
        ADD_FAILURE() << objectName.toStdString() << " went away";
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    processEvents();
    return true;
}

// Replaces what the field held: everything is selected and deleted before the keys are sent.
bool E2eProgram::type(const QString &objectName, const QString &text) {
    auto *field = find<QLineEdit>(objectName);
    if (!field) {
        return false;
    }
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    return true;
}

// A hidden label gives an empty text, but an absent one is a test failure, recorded again on each
// poll.
QString E2eProgram::labelText(const QString &objectName) const {
    auto *label = find<QLabel>(objectName);
    return label && label->isVisible() ? label->text() : QString();
}

// The steps run in order and stop at the first that fails. It returns once the form is submitted,
// so waitForShell() must follow.
bool E2eProgram::signInWithPassword(const QString &email, const QString &password) {
    return waitForScreen(QStringLiteral("nativeLoginApp")) && click(QStringLiteral("loginPasswordModeChip")) &&
           type(QStringLiteral("loginEmailField"), email) && type(QStringLiteral("loginPasswordField"), password) &&
           click(QStringLiteral("loginSubmitButton"));
}

// The app's screen can be up before its shell, so both are required.
bool E2eProgram::waitForShell() {
    const bool shown = waitUntil([&] {
        QWidget *current = screen();
        return current && current->objectName() == QStringLiteral("ledgraApp") &&
               current->findChild<QWidget *>(QStringLiteral("ledgraShell"));
    });
    if (!shown) {
        ADD_FAILURE() << "the shell did not come; the screen is " << screenName().toStdString();
    }
    processEvents();
    return shown;
}

QList<sample::SampleExchange> E2eProgram::exchanges(const QByteArray &path, const QByteArray &query) const {
    QList<sample::SampleExchange> found;
    for (const sample::SampleExchange &exchange : backend->exchanges()) {
        // The path must match exactly, the query just in part; an empty query matches each
        // exchange on that path.
        if (exchange.path == path && exchange.rawQuery.contains(query)) {
            found << exchange;
        }
    }
    return found;
}

} // namespace ledgra::test
