/*
 * Turns a start address and a pending configuration into a view factory, either for the runtime
 * host or for a screen that explains why there is none. The address is classified first, so a
 * refused one ends before the configuration is awaited; then the backend client starts, and the
 * services are built on it in dependency order. They live in one shared RuntimeServices object,
 * which the host factory keeps alive because many closures hold only raw pointers into it. The
 * route helpers rebuild shop routes from checked values and never pass on the address text itself.
 */
#include "app/runtime/presentation/ledgra_composition_root.h"

#include "app/auth/ledgra_native_login_client.h"
#include "core/platform/ledgra_url_launcher.h"
#include "app/auth/presentation/ledgra_native_login_app.h"
#include "app/presentation/ledgra_unavailable_app.h"
#include "app/root/presentation/ledgra_app.h"
#include "core/domain/secure_random.h"
#include "core/platform/ledgra_desktop_document_dialogs.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/android_updates/data/ledgra_android_release_catalog.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/customers/data/supabase_customer_administration_repository.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "ledgra_build_settings.h"
#include "navigation/ledgra_route_map.h"
#include "navigation/presentation/product_discovery_redirect.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

namespace ledgra {

namespace {

// Everything the root builds, kept together for the whole run.
struct RuntimeServices {
    std::shared_ptr<LedgraSsoStateBinding> stateBinding;
    // Members are destroyed in reverse order, so the loaders, the transports and the probe go
    // before the backend client they were built on. Keep a new service below whatever it depends
    // on.
    std::unique_ptr<SupabaseBackendClient> backend;
    std::unique_ptr<SupabaseLedgraSessionProbe> probe;
    std::unique_ptr<SupabaseLedgraTransport> transport;
    std::unique_ptr<ReadOnlyLedgraRemoteTransport> readOnlyTransport;
    LedgraCompositionLoaders loaders;
    std::shared_ptr<LedgraUrlLauncher> launcher;
    std::shared_ptr<SecureRandomSource> random;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog;
    std::shared_ptr<SupabaseCustomerAdministrationRepository> customers;
    MetaTrackingPageComposition tracking;
    std::shared_ptr<LedgraSsoExchangeClient> exchangeClient;
};

LedgraViewFactory unavailableView(LedgraUnavailableApp::Options options) {
    return [options](QWidget *parent) -> QWidget * { return new LedgraUnavailableApp(options, parent); };
}

// A missing key and a repeated key both give none: "a=1&a=2" has two values for "a" and is refused
// rather than resolved to the first. An empty value still counts as one value, so callers check
// the content themselves.
std::optional<QString> singleValue(const QUrlQuery &query, const QString &key) {
    const QStringList values = query.allQueryItemValues(key, QUrl::FullyDecoded);
    if (values.size() != 1) {
        return std::nullopt;
    }
    return values.constFirst();
}

// "/invoices" with the two hand-off values, written as the route map reads them.
std::unique_ptr<SupabaseBackendClient> defaultBackendClient(const QUrl &address, const QString &publicKey,
                                                            LedgraClock &clock) {
    // The account name under which the session is stored is computed from the backend address.
    auto store = std::make_shared<KeychainSessionStore>(QStringLiteral("Ledgra"),
                                                        SupabaseBackendClient::storeAccountFor(address));
    return std::make_unique<SupabaseBackendClient>(address, publicKey, std::move(store), clock);
}

// The launcher, the release loader and the document platform are captured by copy, so the factory
// can run again after a gate is replaced. The application arrives by value, which is why its parts
// can be moved out on each call.
LedgraSignedInApplicationFactory signedInApplication(std::shared_ptr<LedgraUrlLauncher> launcher,
                                                     LedgraAndroidReleaseLoader releases,
                                                     LedgraDocumentComposition::Platform documents) {
    return [launcher, releases, documents](LedgraSignedInApplication application, QWidget *parent) -> QWidget * {
        LedgraApp::Compositions compositions;
        compositions.stock = std::move(application.stock);
        compositions.imports = std::move(application.imports);
        compositions.invoices = std::move(application.invoices);
        compositions.tracking = std::move(application.tracking);
        compositions.startRoute = application.startRoute;
        compositions.catalog = std::move(application.catalog);
        compositions.customers = std::move(application.customers);
        compositions.signOut = std::move(application.signOut);
        LedgraApp::Platform platform;
        platform.urlLauncher = launcher;
        platform.releases = releases;
        platform.documents = documents;
        std::unique_ptr<LedgraApp> app = LedgraApp::authenticatedReadOnly(std::move(compositions), std::move(platform));
        // The parent takes ownership before the unique_ptr lets go; with a null parent the caller
        // owns the returned widget.
        app->setParent(parent);
        return app.release();
    };
}

// Holds a bare launcher pointer, so the factory must not outlive the RuntimeServices object that
// owns the launcher.
LedgraProductDiscoveryFactory productDiscovery(LedgraUrlLauncher *launcher) {
    return [launcher](std::function<void()> refresh, QWidget *parent) -> QWidget * {
        ProductDiscoveryRedirect::Options options;
        options.refresh = std::move(refresh);
        return new ProductDiscoveryRedirect(std::move(options), *launcher, parent);
    };
}

// Builds the process's one backend client and lets it restore the session it
// stored in an earlier run; it never takes a session from an address.
QCoro::Task<void> startBackend(RuntimeServices *services, const LedgraCompositionRootOptions &options, QUrl address,
                               QString publicKey, LedgraClock &clock) {
    services->backend = options.backendClient ? options.backendClient(address, publicKey, clock)
                                              : defaultBackendClient(address, publicKey, clock);
    // A supplied factory may return null; throwing here lets build show its initialization failure
    // screen instead of dereferencing it.
    if (!services->backend) {
        throw StateException(QStringLiteral("Client du service Ledgra indisponible."));
    }
    co_await services->backend->start();
}

} // namespace

QUrl LedgraSupabaseRuntime::productWebOrigin() {
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(QString::fromLatin1(build::kProductWebHost));
    origin.setPath(QStringLiteral("/"));
    return origin;
}

std::optional<QString> LedgraSupabaseRuntime::resumedShopPreparationRoute(const QUrl &startAddress) {
    QString text;
    if (startAddress.hasFragment() && !startAddress.fragment().isEmpty()) {
        text = startAddress.fragment(QUrl::FullyEncoded);
    } else {
        text = startAddress.path(QUrl::FullyEncoded);
        if (startAddress.hasQuery()) {
            text += u'?' + startAddress.query(QUrl::FullyEncoded);
        }
    }
    // The encoded text is parsed again as an address of its own, so that path and query can be
    // told apart even when they came out of a fragment.
    const QUrl route(text, QUrl::StrictMode);
    // Only a bare local route passes. Text starting with "//" would parse as a host name, which
    // the authority test refuses.
    if (!route.isValid() || !route.scheme().isEmpty() || route.hasFragment() || !route.authority().isEmpty() ||
        route.path() != QStringLiteral("/invoices")) {
        return std::nullopt;
    }
    const QUrlQuery query(route);
    // One unknown key refuses the whole route. A repeated known key gets through this loop, but
    // singleValue turns it away below.
    for (const auto &[key, value] : query.queryItems()) {
        if (key != QStringLiteral("shop_workspace") && key != QStringLiteral("shop_source")) {
            return std::nullopt;
        }
    }
    const auto workspace = singleValue(query, QStringLiteral("shop_workspace"));
    const auto source = singleValue(query, QStringLiteral("shop_source"));
    if (!workspace || !source || !LedgraRouteMap::isShopWorkspaceValue(*workspace) ||
        !LedgraRouteMap::isShopSourceValue(*source)) {
        return std::nullopt;
    }
    return LedgraRouteMap::shopRoute(*workspace, *source);
}

// Reads the real query only, never the fragment, and ignores keys it does not know. The source may
// be absent: "from_shop=1&shop_workspace=W" gives a route with the workspace alone, provided W
// passes its check.
std::optional<QString> LedgraSupabaseRuntime::shopHandOffRoute(const QUrl &startAddress) {
    const QUrlQuery query(startAddress);
    if (query.queryItemValue(QStringLiteral("from_shop"), QUrl::FullyDecoded) != QStringLiteral("1")) {
        return std::nullopt;
    }
    // Values from outside: only those that pass the hand-off patterns are used.
    const auto workspace = singleValue(query, QStringLiteral("shop_workspace"));
    if (!workspace || !LedgraRouteMap::isShopWorkspaceValue(*workspace)) {
        return std::nullopt;
    }
    std::optional<QString> source;
    // Presence is tested apart from validity, so a malformed or repeated source refuses the
    // hand-off instead of being treated as absent.
    if (query.hasQueryItem(QStringLiteral("shop_source"))) {
        source = singleValue(query, QStringLiteral("shop_source"));
        if (!source || !LedgraRouteMap::isShopSourceValue(*source)) {
            return std::nullopt;
        }
    }
    return LedgraRouteMap::shopRoute(*workspace, source);
}

LedgraSupabaseRuntimeBuild LedgraSupabaseRuntime::builder(LedgraCompositionRootOptions options) {
    // The options are captured by copy, so the returned function stays usable after the caller's
    // own options are gone.
    return [options](SharedResult<LedgraSupabaseConfiguration> pending, QUrl startAddress) {
        return build(std::move(pending), std::move(startAddress), options);
    };
}

// The parameters are taken by value because this is a coroutine: they live in its frame across
// each suspension, and the references taken to them below stay valid.
QCoro::Task<LedgraViewFactory> LedgraSupabaseRuntime::build(SharedResult<LedgraSupabaseConfiguration> pendingConfiguration,
                                                            QUrl startAddress, LedgraCompositionRootOptions options) {
    auto services = std::make_shared<RuntimeServices>();
    services->stateBinding = std::make_shared<LedgraSsoStateBinding>(std::make_shared<LedgraBrowserSessionStorage>());
    services->launcher = options.launcher ? options.launcher : std::make_shared<LedgraDesktopUrlLauncher>();
    std::shared_ptr<LedgraUrlLauncher> launcher = services->launcher;
    // Shares ownership of the launcher, so the failure screens can still use it after the other
    // services have been released.
    const auto openExternal = [launcher](const QUrl &address) {
        try {
            launcher->openExternal(address);
        } catch (...) {
            // Nothing to report: the screen stays as it is.
        }
    };

    // 1. Shop hand-off start.
    const std::optional<QString> resumedRoute = resumedShopPreparationRoute(startAddress);
    std::optional<QString> handOffRoute;
    std::optional<QUrl> received;
    // A resumable route takes precedence: shopHandOffRoute is then not consulted and
    // receiveShopHandoff is not called. When no address is received, the intent is read from the
    // start address.
    if (!resumedRoute) {
        handOffRoute = shopHandOffRoute(startAddress);
        if (handOffRoute) {
            received = receiveShopHandoff();
        }
    }

    // 2-3. Intent; a refused start address ends here, before the configuration.
    const LedgraInitialAuthIntent intent = LedgraInitialAuthIntent::capture(received.value_or(startAddress));
    if (intent.kind() == LedgraInitialAuthIntentKind::rejected) {
        LedgraUnavailableApp::Options refused;
        refused.code = intent.code().value_or(QStringLiteral("auth_handoff_rejected"));
        refused.reconnect = [openExternal] { openExternal(productWebOrigin()); };
        co_return unavailableView(std::move(refused));
    }

    // 4. The configuration.
    const LedgraSupabaseConfiguration configuration = co_await pendingConfiguration;
    // The wait for the configuration is over here, and the client has not been created yet. An
    // unusable configuration therefore leaves no session or service behind.
    if (!configuration.isUsable()) {
        LedgraUnavailableApp::Options unusable;
        unusable.code = configuration.errorCode().value_or(QStringLiteral("supabase_config_missing"));
        co_return unavailableView(std::move(unusable));
    }

    // The handler only records the exception; the failure screen is built after the try block, and
    // host stays empty in that case.
    std::exception_ptr failure;
    LedgraViewFactory host;
    try {
        // 5. The backend client.
        LedgraClock &clock = options.clock ? *options.clock : systemClock();
        // Captures locals of this coroutine by reference, which works because the task is awaited
        // right below while the frame is alive. Dereferencing the address and the key relies on
        // the isUsable check above.
        const std::function<QCoro::Task<void>()> initialize = [&services, &options, &configuration, &clock] {
            return startBackend(services.get(), options, *configuration.address(), *configuration.publishableKey(),
                                clock);
        };
        co_await options.diagnostics.run<void>(LedgraBootstrapPhase::initialization, initialize);
        SupabaseBackendClient *client = services->backend.get();
        // Runs after a successful start and before the first service is built on the client.
        if (options.clientStarted) {
            options.clientStarted(*client);
        }

        // 6. Every service, once, in this order.
        services->probe = std::make_unique<SupabaseLedgraSessionProbe>(*client, clock);
        services->transport = std::make_unique<SupabaseLedgraTransport>(*client, clock);
        // Wraps the transport and the probe built just above, so it has to follow both.
        services->readOnlyTransport =
            std::make_unique<ReadOnlyLedgraRemoteTransport>(*services->transport, *services->probe);
        services->random = std::make_shared<SystemSecureRandom>();
        // One set of dialogs, one font loader and one renderer for the run: the
        // signed-in application's drafts and the compositions' issued
        // documents and statements share them, with the run's clock and random.
        LedgraDocumentComposition::Platform documents = options.documents;
        // Only empty fields are filled in, so whatever the options supply is kept. With just a
        // print dialog supplied, for example, the fonts, save dialog, renderer, clock and random
        // source still get their defaults.
        if (!documents.fonts) {
            documents.fonts = std::make_shared<AssetPdfFontLoader>();
        }
        if (!documents.printDialog) {
            documents.printDialog = std::make_shared<LedgraDesktopPrintDialog>();
        }
        if (!documents.saveDialog) {
            documents.saveDialog = std::make_shared<LedgraDesktopSaveFileDialog>();
        }
        // The renderer is drawn from an output made with the documents as filled so far, so this
        // step has to come after the font loader is set.
        if (!documents.renderer) {
            documents.renderer = ledgraDocumentOutput(documents).renderer;
        }
        if (!documents.clock) {
            documents.clock = &clock;
        }
        if (!documents.random) {
            documents.random = services->random;
        }
        const LedgraCompositionLoaderFactory loaders = options.loaders ? options.loaders : ledgraCompositionLoaders;
        // The loaders receive a copy of the documents, which leaves the original free to be moved
        // into the application factory further down.
        services->loaders = loaders(*services->transport, *services->probe, *services->readOnlyTransport,
                                    LedgraCompositionPlatform{documents, options.financialJournal});
        services->catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(*services->transport, true);
        services->customers = std::make_shared<SupabaseCustomerAdministrationRepository>();
        services->tracking = MetaTrackingPageComposition::signedIn(*client, clock);
        services->exchangeClient = std::make_shared<LedgraSsoExchangeClient>(std::make_unique<QNetworkAccessManager>());

        // 7. Start route.
        QString startRoute = QStringLiteral("/");
        if (handOffRoute) {
            startRoute = *handOffRoute;
        } else if (intent.kind() == LedgraInitialAuthIntentKind::ordinary) {
            startRoute = resumedRoute.value_or(
                ledgraDestinationRoute(LedgraRouteMap::resolve(LedgraRouteMap::initialRoute(startAddress))));
        }

        // 8. The host, with what it keeps for the run.
        LedgraRuntimeHostServices hostServices;
        hostServices.intent = intent;
        hostServices.probe = services->probe.get();
        hostServices.loads = services->loaders.loads;
        hostServices.exchangeClient = services->exchangeClient;
        // The lambda is not a coroutine itself: it returns the client's own task, so its capture
        // need not survive the suspension.
        hostServices.signOut = [client]() -> QCoro::Task<void> { return client->signOut(); };
        hostServices.openExternal = openExternal;
        hostServices.cleanVisibleAddress = cleanLedgraVisibleUrl;
        hostServices.stateBinding = services->stateBinding;
        hostServices.startRoute = startRoute;
        SecureRandomSource *random = services->random.get();
        LedgraUrlLauncher *launcherForSignIn = services->launcher.get();
        const LedgraNativeLoginClient loginClient(*client);
        const LedgraAndroidReleaseLoader releases =
            options.releases ? options.releases : LedgraAndroidReleaseCatalog::loader();
        // The login client and the releases are copied in, while random and the launcher stay raw
        // pointers into services. The screen can be rebuilt as long as ownedServices is held.
        hostServices.signInScreen = [loginClient, random, launcherForSignIn, releases](QWidget *parent) -> QWidget * {
            return new LedgraNativeLoginApp(loginClient, LedgraNativeLoginServices{*random, *launcherForSignIn, releases},
                                            std::nullopt, parent);
        };
        hostServices.catalog = services->catalog;
        hostServices.customers = services->customers;
        hostServices.tracking = services->tracking;
        hostServices.application = options.application
                                       ? options.application
                                       : signedInApplication(services->launcher, releases, std::move(documents));
        hostServices.productDiscovery =
            options.productDiscovery ? options.productDiscovery : productDiscovery(services->launcher.get());
        hostServices.clock = &clock;
        hostServices.diagnostics = options.diagnostics;
        // Gives the host shared ownership of what the raw pointers above point to; without it the
        // services would die when this coroutine ends.
        hostServices.ownedServices = services;
        // Each call makes a new host from its own copy of these settings, but all such hosts share
        // the same services.
        host = [hostServices](QWidget *parent) -> QWidget * {
            return new LedgraAuthenticatedRuntimeHost(hostServices, parent);
        };
    } catch (...) {
        failure = std::current_exception();
    }
    // An exception in any of steps 5 to 8 ends here under the initialization phase, so a failing
    // loader factory shows the same code as a backend that did not start. The diagnostic code is
    // derived from the recorded exception.
    if (failure) {
        LedgraUnavailableApp::Options failed;
        failed.code = QStringLiteral("supabase_initialization_failed");
        failed.diagnostic =
            LedgraBootstrapFailure::fromError(LedgraBootstrapPhase::initialization, failure).diagnosticCode();
        co_return unavailableView(std::move(failed));
    }
    co_return host;
}

} // namespace ledgra
