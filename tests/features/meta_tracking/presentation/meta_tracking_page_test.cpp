/*
 * Checks the Meta tracking page and the compositions that feed it. A composition carries the
 * sign-on flag, the connection and the repositories; the page turns the flag into a notice and the
 * connection into a row of facts. Since both factories leave the connection at its default, the
 * facts and the disabled button are the same with and without sign-on.
 */
#include "core/widgets/ledgra_action_button.h"
#include "features/meta_tracking/application/meta_tracking_page_composition.h"
#include "features/meta_tracking/presentation/meta_tracking_page.h"
#include "fake_backend_client.h"
#include "fake_clock.h"
#include "ledgra_build_settings.h"
#include "features/meta_tracking/presentation/tracking_widget_support.h"

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

TEST(MetaTrackingPageTest, TheSignOnNoticeFollowsTheFlagAndTheFactsStayFixed) {
    for (const bool verified : {false, true}) {
        SCOPED_TRACE(verified);
        // Starts from the local composition and changes the flag alone, so any difference between
        // the two rounds comes from the flag and not from a repository.
        MetaTrackingPageComposition composition = MetaTrackingPageComposition::local();
        composition.signOnVerified = verified;
        MetaTrackingPage page(composition);
        page.resize(1280, 900);
        page.show();
        // Lets the pending show and layout events run before the labels are read.
        processEvents();
        ScreenDriver ui(&page);
        EXPECT_EQ(ui.label(QStringLiteral("metaTrackingTitle")), QStringLiteral("Meta Conversions API"));
        EXPECT_EQ(ui.label(QStringLiteral("metaTrackingDependencyTitle")),
                  verified ? QStringLiteral("SSO Zephan vérifié") : QStringLiteral("SSO Zephan requis"));
        // The + binds tighter than ?:, so the host and the path belong to the unverified text
        // only. The host comes from the build settings, which keeps the test valid for a build
        // with another host.
        EXPECT_EQ(ui.label(QStringLiteral("metaTrackingDependencyLine")),
                  verified ? QStringLiteral("Le workspace authentifié peut charger sa configuration.")
                           : QStringLiteral("Callback attendu : https://") +
                                 QString::fromLatin1(build::kProductWebHost) + QStringLiteral("/auth/sso/callback"));
        const QStringList facts{QStringLiteral("Non connecté"), QStringLiteral("Désactivé"),
                                QStringLiteral("Non configuré"), QStringLiteral("Non configuré"),
                                QStringLiteral("Absent ou révoqué")};
        // The labels are numbered from 0 in display order, so a fact moved or inserted on the page
        // shifts the names checked here.
        for (int i = 0; i < facts.size(); ++i) {
            EXPECT_EQ(ui.label(QStringLiteral("metaTrackingFact%1").arg(i)), facts[i]);
        }
        auto *connect = ui.find<LedgraActionButton>(QStringLiteral("meta-connection-action"));
        EXPECT_EQ(connect->label(), QStringLiteral("Connecter Meta"));
        // Holds in both rounds: a verified sign-on alone does not enable the button.
        EXPECT_FALSE(connect->isEnabled());
    }
}

TEST(MetaTrackingPageCompositionTest, TheLocalOneHasNothingTheSignedInOneBoth) {
    const MetaTrackingPageComposition local = MetaTrackingPageComposition::local();
    EXPECT_FALSE(local.signOnVerified);
    EXPECT_FALSE(local.hasPixelRepository());
    EXPECT_FALSE(local.commerceRepository);
    EXPECT_EQ(local.connection, MetaTrackingConnection());

    // Declared before the composition that is made from them, so they are destroyed after it.
    FakeClock clock;
    FakeBackendClient client;
    const MetaTrackingPageComposition signedIn = MetaTrackingPageComposition::signedIn(client, clock);
    EXPECT_TRUE(signedIn.signOnVerified);
    EXPECT_TRUE(signedIn.hasPixelRepository());
    EXPECT_TRUE(signedIn.commerceRepository);
    EXPECT_EQ(signedIn.connection, MetaTrackingConnection());
}

} // namespace
} // namespace ledgra::test
