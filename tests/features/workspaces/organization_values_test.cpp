/*
 * Checks the rules that the workspace, business profile and store constructors apply to their text
 * arguments. Bad text makes the constructor throw an argument failure that names the field, and
 * the first part compares field and message for each case. The second part builds valid values
 * from untidy text and reads them back through the accessors.
 */
#include "core/domain/ledgra_errors.h"
#include "failure_text.h"
#include "features/business_profiles/domain/business_profile.h"
#include "features/stores/domain/store.h"
#include "features/workspaces/domain/workspace.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ledgra;

namespace {

// Parent ids for the values below. The short ids "b" and "s" are accepted as well, so these
// constructors do not insist on the UUID form.
const WorkspaceId kWorkspace(QStringLiteral("6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"));
const BusinessProfileId kBrand(QStringLiteral("7b2e1d3f-4c5e-4f60-9bac-1d2e3f4a5b6c"));

} // namespace

TEST(OrganizationValues, RequiredTextsAndTheSlugAreChecked) {
    using Refusal = std::pair<QString, QString>;
    const Refusal required{QString(), QStringLiteral("Valeur obligatoire")};
    struct Case {
        std::function<void()> make;
        QString field;
        QString message;
    };
    // Each case spoils one argument and keeps the others valid, so the named field can only come
    // from that one. A lone space or tab counts as empty. An empty slug is reported as an invalid
    // slug, not as a missing value.
    const std::vector<Case> cases{
        {[] { Workspace(kWorkspace, QStringLiteral(" "), QStringLiteral("a"), true); }, QStringLiteral("name"),
         QStringLiteral("Valeur obligatoire")},
        {[] { Workspace(kWorkspace, QStringLiteral("A"), QStringLiteral("-a"), true); }, QStringLiteral("slug"),
         QStringLiteral("Slug invalide")},
        {[] { Workspace(kWorkspace, QStringLiteral("A"), QStringLiteral("a_b"), true); }, QStringLiteral("slug"),
         QStringLiteral("Slug invalide")},
        {[] { Workspace(kWorkspace, QStringLiteral("A"), QStringLiteral(""), true); }, QStringLiteral("slug"),
         QStringLiteral("Slug invalide")},
        {[] { BusinessProfile(BusinessProfileId(QStringLiteral("b")), kWorkspace, QStringLiteral("\t"),
                              QStringLiteral("A"), QString(), true); },
         QStringLiteral("legalName"), QStringLiteral("Valeur obligatoire")},
        {[] { BusinessProfile(BusinessProfileId(QStringLiteral("b")), kWorkspace, QStringLiteral("A"),
                              QStringLiteral(""), QString(), true); },
         QStringLiteral("displayName"), QStringLiteral("Valeur obligatoire")},
        {[] { Store(StoreId(QStringLiteral("s")), kWorkspace, kBrand, QStringLiteral(" "), QStringLiteral("A"), true); },
         QStringLiteral("code"), QStringLiteral("Valeur obligatoire")},
        {[] { Store(StoreId(QStringLiteral("s")), kWorkspace, kBrand, QStringLiteral("C"), QStringLiteral(" "), true); },
         QStringLiteral("name"), QStringLiteral("Valeur obligatoire")},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto refused = test::argumentFailureOf(cases[i].make);
        // Comparing field and message as a pair shows both in one failure, and the index points to
        // the case.
        EXPECT_EQ(Refusal(refused.name, refused.message), Refusal(cases[i].field, cases[i].message)) << "case " << i;
    }

    // Outer spaces are trimmed from the name, while the inner one stays. The slug with capitals
    // and outer spaces is accepted, so these alone are no ground for refusal.
    const Workspace workspace(kWorkspace, QStringLiteral("  Groupe Ana "), QStringLiteral(" Groupe-Ana-2 "), false);
    EXPECT_EQ(workspace.name(), QStringLiteral("Groupe Ana"));
    EXPECT_FALSE(workspace.isActive());
    const BusinessProfile brand(BusinessProfileId(QStringLiteral("b")), kWorkspace, QStringLiteral(" Ana SARL "),
                                QStringLiteral(" Ana "), QStringLiteral(" xaf"), true);
    EXPECT_EQ(brand.legalName(), QStringLiteral("Ana SARL"));
    EXPECT_EQ(brand.displayName(), QStringLiteral("Ana"));
    EXPECT_EQ(brand.defaultCurrencyCode(), QStringLiteral(" xaf")) << "kept as read";
    const Store store(StoreId(QStringLiteral("s")), kWorkspace, kBrand, QStringLiteral("c1"), QStringLiteral(" Akwa "), true);
    EXPECT_EQ(store.name(), QStringLiteral("Akwa"));
}
