/*
 * Runs a StockRetailSessionTransport over a fake inner transport and a fake session probe, and
 * compares what a caller gets with what the inner side answered. The transport is built for one
 * user, and tests swap the probe's snapshot before or during a call to see the session rule win
 * over the answer. The table in the middle fixes which refusals become markers, which become
 * repository failures with French text, and which pass through as raw REST failures. failureText
 * folds each outcome into one string, so type and message are compared together.
 */
#include "features/stock/data/stock_retail_session_transport.h"

#include "await_task.h"
#include "core/async/shared_result.h"
#include "core/persistence/remote_rest_failure.h"
#include "core/persistence/repository_errors.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "failure_text.h"
#include "features/stock/data/stock_error_mapping.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::FakeLedgraTransport;
using test::FakeSessionProbe;

const QString kUser = QStringLiteral("8d6f3c1a-5b2e-4c7d-9a0f-1e2d3c4b5a69");
const QString kOther = QStringLiteral("0b7c2d1e-4f3a-4b5c-8d6e-7f8091a2b3c4");
const QString kChanged = QStringLiteral("Session modifiée. Rechargez votre espace.");

// The transport is built from inner and probe, so both must stay declared above it: members are
// initialised in declaration order. The probe starts signed in as kUser, the user the transport is
// bound to, so calls pass the session check until a test changes the snapshot.
struct SessionFixture {
    FakeLedgraTransport inner;
    FakeSessionProbe probe{FakeSessionProbe::signedIn(kUser)};
    StockRetailSessionTransport transport{inner, probe, kUser};

    // Hands back the task itself, so a test can start it, change the session while the call is
    // held, and collect the outcome later. await is the short form when nothing changes midway.
    QCoro::Task<Json> call(const char *schema, const char *name) {
        return transport.rpc(RemoteFunction{QString::fromLatin1(schema), QString::fromLatin1(name)},
                             Json{{"p_workspace_id", "w"}});
    }
    Json await(const char *schema, const char *name) { return test::awaitTask(call(schema, name)); }
};

// The failure as the caller sees it: its type and text.
QString failureText(const std::function<void()> &action) {
    // Handlers are tried from top to bottom, so one for a base class has to stay below those for
    // its derived classes. Session failures come out as bare text from the last handler, mapped
    // ones carry a kind name and raw ones the word "unmapped", which keeps the three apart in an
    // expected string.
    try {
        action();
    } catch (const StockShopAccessDenied &) {
        return QStringLiteral("<access marker>");
    } catch (const StockShopBindingDeferred &) {
        return QStringLiteral("<binding marker>");
    } catch (const RepositoryException &error) {
        return error.kindName() + QStringLiteral(": ") + error.message();
    } catch (const RemoteRestFailure &error) {
        return QStringLiteral("unmapped ") + error.restCode() + QLatin1Char(' ') + error.restMessage();
    } catch (const LedgraException &error) {
        return error.message();
    }
    return QStringLiteral("<no failure>");
}

TEST(StockRetailSessionTransportTest, AnotherUserDropsTheAnswer) {
    SessionFixture f;
    f.inner.answer(QStringLiteral("kelvro.read_stock_capabilities_v1"), "{\"can_read\":true}");
    // Holding opens the gap between sending the call and receiving its answer. The prepared answer
    // is well formed, yet it must not reach the caller once kOther has signed in during that gap.
    f.inner.hold(QStringLiteral("kelvro.read_stock_capabilities_v1"));
    const auto held = SharedResult<Json>::start(f.call("kelvro", "read_stock_capabilities_v1"));
    f.probe.setSnapshot(FakeSessionProbe::signedIn(kOther));
    f.inner.release(0);
    EXPECT_EQ(failureText([&] { held.get(); }), kChanged);
    f.inner.hold(QStringLiteral("kelvro.read_stock_capabilities_v1"), false);

    // Without a signed-in user the call is refused before it is sent: the count stays at 1, which
    // is the held call made above.
    f.probe.setSnapshot(LedgraSessionSnapshot());
    EXPECT_EQ(failureText([&] { f.await("kelvro", "read_stock_capabilities_v1"); }),
              QStringLiteral("Session Ledgra indisponible."));
    EXPECT_EQ(f.inner.callCount(QStringLiteral("kelvro.read_stock_capabilities_v1")), 1) << "nothing sent";

    // The same transport works again once kUser is back, so an earlier session failure leaves no
    // lasting block.
    f.probe.setSnapshot(FakeSessionProbe::signedIn(kUser));
    EXPECT_EQ(f.await("kelvro", "read_stock_capabilities_v1"), (Json{{"can_read", true}}));
}

TEST(StockRetailSessionTransportTest, EachPathTranslatesItsRefusals) {
    struct Case {
        const char *what;
        const char *schema;
        const char *name;
        QString code;
        QString message;
        QString seen;
    };
    const QString unmappedBinding = QStringLiteral("unmapped 42501 kelvro_shop_owner_missing");
    // The directory token is trimmed but compared with its letter case: the padded one gives the
    // access marker, the capitals fall back to the general 42501 wording. The schema counts too,
    // since the same function name under ledgra is labelled "opération stock" and gives no marker.
    // For bindings the code must match as well: the conflict token is a marker under 40001 but
    // stays unmapped under 22023.
    const std::vector<Case> cases{
        {"padded permission on the directory", "kelvro", "read_stock_shops_v1", QStringLiteral("42501"),
         QStringLiteral(" kelvro_permission_denied "), QStringLiteral("<access marker>")},
        {"permission in capitals", "kelvro", "read_stock_shops_v1", QStringLiteral("42501"),
         QStringLiteral("KELVRO_PERMISSION_DENIED"),
         QStringLiteral("RepositoryScopeViolation: Accès refusé pour annuaire stock.")},
        {"another directory failure", "kelvro", "read_stock_shops_v1", QStringLiteral("XX000"),
         QStringLiteral("boom"),
         QStringLiteral("RepositoryUnavailable: annuaire stock est temporairement indisponible.")},
        {"the directory in another schema", "ledgra", "read_stock_shops_v1", QStringLiteral("42501"),
         QStringLiteral("kelvro_permission_denied"),
         QStringLiteral("RepositoryScopeViolation: Accès refusé pour opération stock.")},
        {"binding permission", "kelvro", "ensure_stock_shop_v1", QStringLiteral("42501"),
         QStringLiteral("kelvro_permission_denied"), QStringLiteral("<binding marker>")},
        {"binding business choice", "kelvro", "ensure_stock_shop_v1", QStringLiteral("22023"),
         QStringLiteral("kelvro_shop_business_choice_required"), QStringLiteral("<binding marker>")},
        {"binding shop choice", "kelvro", "ensure_stock_shop_v1", QStringLiteral("22023"),
         QStringLiteral(" kelvro_shop_store_choice_required"), QStringLiteral("<binding marker>")},
        {"binding conflict", "kelvro", "ensure_stock_shop_v1", QStringLiteral("40001"),
         QStringLiteral("kelvro_shop_configuration_conflict"), QStringLiteral("<binding marker>")},
        {"binding conflict under another code", "kelvro", "ensure_stock_shop_v1", QStringLiteral("22023"),
         QStringLiteral("kelvro_shop_configuration_conflict"),
         QStringLiteral("unmapped 22023 kelvro_shop_configuration_conflict")},
        {"another binding failure", "kelvro", "ensure_stock_shop_v1", QStringLiteral("42501"),
         QStringLiteral("kelvro_shop_owner_missing"), unmappedBinding},
        {"inventory conflict under any code", "kelvro", "record_inventory_entry_v1", QStringLiteral("P0001"),
         QStringLiteral("kelvro_inventory_revision_conflict"),
         QStringLiteral("RepositoryWriteConflict: Le stock a changé depuis l’aperçu. Fermez puis recommencez le "
                        "comptage avec un nouvel aperçu.")},
        {"inventory approval", "kelvro", "record_inventory_entry_v1", QStringLiteral("XX000"),
         QStringLiteral("kelvro_inventory_financial_approval_required"),
         QStringLiteral("RepositoryScopeViolation: Cet écart valorisé exige une approbation financière "
                        "indépendante existante.")},
        {"a stock token of the shared mapper", "kelvro", "record_stock_movement_v1", QStringLiteral("P0001"),
         QStringLiteral("kelvro_insufficient_stock"),
         QStringLiteral("RepositoryValidationFailure: Stock disponible insuffisant. Ajoutez une entrée ou ajustez la "
                        "quantité.")},
    };
    for (const Case &c : cases) {
        // A new fixture for each row keeps a failure prepared for one target from lasting into the
        // next row.
        SessionFixture f;
        const QString target = QString::fromLatin1(c.schema) + u'.' + QString::fromLatin1(c.name);
        f.inner.fail(target, FakeLedgraTransport::restError(c.code, c.message));
        EXPECT_EQ(failureText([&] { f.await(c.schema, c.name); }), c.seen) << c.what;
    }
}

TEST(StockRetailSessionTransportTest, TableReadsPassUnmapped) {
    SessionFixture f;
    f.inner.fail(QStringLiteral("kelvro.locations"),
                 FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied")));
    // The same code 42501 turns into a RepositoryScopeViolation for a directory call, so the raw
    // text here shows that select skips the translation.
    EXPECT_EQ(failureText([&] {
                  test::awaitTask(f.transport.select(RemoteSelectRequest{QStringLiteral("kelvro"),
                                                                         QStringLiteral("locations"),
                                                                         QStringLiteral("id"),
                                                                         QStringLiteral("id"),
                                                                         1,
                                                                         {}}));
              }),
              QStringLiteral("unmapped 42501 denied"));
}

TEST(StockRetailSessionTransportTest, AMarkerIsNeverReportedForAnotherUser) {
    SessionFixture f;
    const QString directory = QStringLiteral("kelvro.read_stock_shops_v1");
    f.inner.fail(directory, FakeLedgraTransport::restError(QStringLiteral("42501"),
                                                           QStringLiteral("kelvro_permission_denied")));
    // The prepared refusal is held as well, so it arrives after the user has changed. The session
    // check must win over the marker: the directory loader treats the access marker as a workspace
    // without shops, and would otherwise show one user's refusal as an empty directory to another.
    f.inner.hold(directory);
    const auto held = SharedResult<Json>::start(f.call("kelvro", "read_stock_shops_v1"));
    f.probe.setSnapshot(FakeSessionProbe::signedIn(kOther));
    f.inner.release(0);
    EXPECT_EQ(failureText([&] { held.get(); }), kChanged);
}

} // namespace
} // namespace ledgra
