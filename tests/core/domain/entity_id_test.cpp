#include "core/domain/entity_id.h"
#include "core/domain/ledgra_errors.h"
#include "failure_text.h"

#include <gtest/gtest.h>

#include <QSet>

#include <unordered_set>

using namespace ledgra;

TEST(EntityId, TrimsAndChecksLength) {
    struct Case {
        QString raw;
        QString expected; // empty: must fail
        QString message;
    };
    const QString max(128, QLatin1Char('a'));
    const std::vector<Case> cases{
        {QStringLiteral("  abc \t"), QStringLiteral("abc"), {}},
        {QStringLiteral("   "), {}, QStringLiteral("Identifiant vide")},
        {QString(), {}, QStringLiteral("Identifiant vide")},
        {max, max, {}},
        {QStringLiteral("  ") + max + QStringLiteral("  "), max, {}},
        {max + QLatin1Char('b'), {}, QStringLiteral("Identifiant trop long")},
        // 64 surrogate pairs are 128 UTF-16 code units; one more pair is too long.
        {QString::fromUtf8(QByteArray(64 * 4, 'x')).replace(QLatin1String("xxxx"), QStringLiteral("😀")),
         QString::fromUtf8(QByteArray(64 * 4, 'x')).replace(QLatin1String("xxxx"), QStringLiteral("😀")), {}},
        {QString::fromUtf8(QByteArray(65 * 4, 'x')).replace(QLatin1String("xxxx"), QStringLiteral("😀")), {},
         QStringLiteral("Identifiant trop long")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        if (c.message.isEmpty()) {
            EXPECT_EQ(WorkspaceId(c.raw).value(), c.expected);
        } else {
            EXPECT_EQ(test::argumentFailureOf([&] { WorkspaceId id(c.raw); }),
                      (test::ArgumentFailure{c.message, QStringLiteral("rawValue"), c.raw}));
        }
    }
}

TEST(EntityId, EqualityNeedsTheSameKind) {
    const WorkspaceId a(QStringLiteral("x")), b(QStringLiteral(" x "));
    const StoreId s(QStringLiteral("x"));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(static_cast<const EntityId &>(a) == static_cast<const EntityId &>(s));
    QSet<EntityId> mixed{a};
    // A typed set keeps kinds apart at compile time; a base set keeps them apart by kind.
    std::unordered_set<WorkspaceId> workspaces{a, b};
    EXPECT_EQ(workspaces.size(), 1u);
    EXPECT_NE(qHash(static_cast<const EntityId &>(a)), qHash(static_cast<const EntityId &>(s)));
}
