#include "features/catalog/data/supabase_catalog_administration_repository.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

const QString kWorkspace = QStringLiteral("3f2a4b6c-1d2e-4f50-8a9b-0c1d2e3f4a5b");

TEST(SupabaseCatalogAdministrationRepositoryTest, AsksTheOwnerFinancialAccessOfTheWorkspace) {
    test::FakeLedgraTransport transport;
    transport.answer(QStringLiteral("ledgra.owner_financial_access_v1"), "true");
    SupabaseCatalogAdministrationRepository repository(transport, true);

    EXPECT_TRUE(test::awaitTask(repository.canViewPrivateFinancials(WorkspaceId(kWorkspace.toUpper()))));
    ASSERT_EQ(transport.calls().size(), 1);
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace.toStdString()}}));
    EXPECT_TRUE(repository.enrichesWithPublicSources());
}

TEST(SupabaseCatalogAdministrationRepositoryTest, RefusesWhatIsNotATruthValueOrAUuid) {
    test::FakeLedgraTransport transport;
    SupabaseCatalogAdministrationRepository repository(transport, true);
    for (const QByteArray &reply : {QByteArray("null"), QByteArray("\"true\""), QByteArray("1"), QByteArray("[true]")}) {
        transport.answerOnce(QStringLiteral("ledgra.owner_financial_access_v1"), reply);
        EXPECT_EQ(test::messageOf<FormatException>(
                      [&] { test::awaitTask(repository.canViewPrivateFinancials(WorkspaceId(kWorkspace))); }),
                  QStringLiteral("Droit financier indisponible."))
            << reply.constData();
    }
    EXPECT_THROW(test::awaitTask(repository.canViewPrivateFinancials(WorkspaceId(QStringLiteral("not-a-uuid")))),
                 FormatException);
    EXPECT_EQ(transport.calls().size(), 4);
}

TEST(SupabaseCatalogAdministrationRepositoryTest, TransportFailuresPassUnchanged) {
    test::FakeLedgraTransport transport;
    transport.fail(QStringLiteral("ledgra.owner_financial_access_v1"),
                   std::make_exception_ptr(TimeoutException(QStringLiteral("Délai dépassé"))));
    SupabaseCatalogAdministrationRepository repository(transport, false);
    EXPECT_THROW(test::awaitTask(repository.canViewPrivateFinancials(WorkspaceId(kWorkspace))), TimeoutException);
}

} // namespace
} // namespace ledgra
