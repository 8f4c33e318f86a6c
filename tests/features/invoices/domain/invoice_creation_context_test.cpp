/*
 * Checks the decoding of the reply that opens invoice creation, and the name-based UUIDs. A reply
 * is read together with the source bill the caller expects, and yields either a context with a
 * proposed number or one of two error messages. The UUID test compares results with digests
 * computed by other means, then checks shape, repeatability and the separation of the two input
 * texts.
 */
#include "failure_text.h"

#include "features/invoices/domain/import_fingerprint.h"
#include "features/invoices/domain/invoice_creation_context.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::messageOf;

// 64 hexadecimal digits in mixed case, which the decoded context must return with their case
// unchanged.
const char *const kSha = "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789";

// A null in changes stays in the reply as a JSON null, because update() overwrites values and does
// not remove keys. The cases below that pass nullptr therefore test a present but null field.
Json historicalReply(const Json &changes = Json::object()) {
    Json reply{{"next_number", " FA1B2 "},     {"can_change_price", true},   {"source_bill", "B-77"},
               {"source_sha256", kSha},       {"source_total_minor", "150000"}, {"legacy_next_number", "F-0042"}};
    reply.update(changes);
    return reply;
}

TEST(InvoiceCreationContextTest, AHistoricalSourceCarriesItsVerifiedPriceReference) {
    // The next number is trimmed, and the total arrives as text: "150000" becomes the integer
    // 150000.
    const InvoiceCreationContext context = InvoiceCreationContext::fromRpc(historicalReply(), u"B-77"_s);
    EXPECT_EQ(context, (InvoiceCreationContext{u"FA1B2"_s, true, u"B-77"_s, QString::fromLatin1(kSha), 150000,
                                               u"F-0042"_s}));
    // The legacy number is proposed ahead of the next number when the reply has one; the manual
    // reply below has none and proposes "FA1B2".
    EXPECT_EQ(context.proposedNumber(), u"F-0042"_s);

    const InvoiceCreationContext manual = InvoiceCreationContext::fromRpc(
        Json{{"next_number", "FA1B2"}, {"can_change_price", false}, {"source_bill", nullptr}}, std::nullopt);
    EXPECT_EQ(manual.proposedNumber(), u"FA1B2"_s);
    EXPECT_EQ(manual.sourceBill, std::nullopt);
    EXPECT_EQ(manual.sourceTotalMinor, std::nullopt);
}

TEST(InvoiceCreationContextTest, RepliesThatDoNotFit) {
    const QString unavailable = u"Contexte de création indisponible."_s;
    const QString unverified = u"Référence de prix source non vérifiée."_s;
    struct Case {
        const char *name;
        Json reply;
        std::optional<QString> sourceBill;
        QString failure;
    };
    // The expected bill must agree with the reply both ways: a different one, an unexpected one
    // and a missing one all fail. Faults in the bill, the numbers or the price right give the
    // first message, and faults in the total or the SHA-256 give the second. The total
    // 9007199254740992 is exactly 2^53, one more than the largest accepted value.
    const std::vector<Case> cases{
        {"another source bill", historicalReply({{"source_bill", "B-78"}}), u"B-77"_s, unavailable},
        {"a source bill for a manual draft", historicalReply(), std::nullopt, unavailable},
        {"no source bill for a historical one", historicalReply({{"source_bill", nullptr}}), u"B-77"_s, unavailable},
        {"a blank next number", historicalReply({{"next_number", "  "}}), u"B-77"_s, unavailable},
        {"a price right that is no boolean", historicalReply({{"can_change_price", "true"}}), u"B-77"_s, unavailable},
        {"a legacy number that is no text", historicalReply({{"legacy_next_number", 42}}), u"B-77"_s, unavailable},
        {"a list", Json::array({historicalReply()}), u"B-77"_s, unavailable},
        {"a total of 17 digits", historicalReply({{"source_total_minor", "12345678901234567"}}), u"B-77"_s, unverified},
        {"a total past 2^53 - 1", historicalReply({{"source_total_minor", "9007199254740992"}}), u"B-77"_s, unverified},
        {"a total as a number", historicalReply({{"source_total_minor", 150000}}), u"B-77"_s, unverified},
        {"no SHA-256", historicalReply({{"source_sha256", nullptr}}), u"B-77"_s, unverified},
        {"a SHA-256 of 63 digits", historicalReply({{"source_sha256", std::string(kSha).substr(1)}}), u"B-77"_s,
         unverified},
        {"a SHA-256 with a final line feed", historicalReply({{"source_sha256", std::string(kSha) + "\n"}}),
         u"B-77"_s, unverified},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf<FormatException>([&] { InvoiceCreationContext::fromRpc(c.reply, c.sourceBill); }), c.failure);
    }
    // Without a historical source the total need not be sound.
    EXPECT_EQ(InvoiceCreationContext::fromRpc(
                  Json{{"next_number", "FA1B2"}, {"can_change_price", false}, {"source_total_minor", "12345678901234567"}},
                  std::nullopt)
                  .sourceTotalMinor,
              std::nullopt);
}

TEST(ImportFingerprintTest, DeterministicUuidMatchesAnIndependentDigest) {
    // printf 'ledgra-manual-invoice-v2\x1f<name>' | sha256sum gives
    // e5eab100db3eb55698a6c72f14f51017…; byte 6 0xb5 becomes 0x55, byte 8 0x98 stays.
    EXPECT_EQ(ImportFingerprint::deterministicUuid(
                  u"ledgra-manual-invoice-v2"_s,
                  u"aaaaaaaa-0000-4000-8000-000000000001:9f0c4b1e-2d3a-4c5b-8e6f-7a8b9c0d1e2f"_s),
              u"e5eab100-db3e-5556-98a6-c72f14f51017"_s);
    // UTF-8 of both texts: printf 'é\x1fÅ' | sha256sum gives 0887f84c9a6c5de3ad707e7af3dae3a2…
    EXPECT_EQ(ImportFingerprint::deterministicUuid(u"é"_s, u"Å"_s), u"0887f84c-9a6c-5de3-ad70-7e7af3dae3a2"_s);

    // The pattern is anchored so that extra characters fail too. It requires version digit 5 and a
    // variant digit from 8 to b.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    // Many names are tried because a digest can have the right version and variant digits by
    // chance, as the one above does.
    for (int i = 0; i < 64; ++i) {
        const QString id = ImportFingerprint::deterministicUuid(u"ledgra-invoice-v2"_s, QString::number(i));
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        EXPECT_EQ(id, ImportFingerprint::deterministicUuid(u"ledgra-invoice-v2"_s, QString::number(i)));
    }
    // The separator byte keeps the two texts apart. Joined directly, both pairs would hash "abc"
    // and give the same UUID.
    EXPECT_NE(ImportFingerprint::deterministicUuid(u"a"_s, u"bc"_s), ImportFingerprint::deterministicUuid(u"ab"_s, u"c"_s));
}

} // namespace
} // namespace ledgra
