/*
 * Drives the Supabase-backed physical offer repository over a scripted fake transport, checking
 * both the parameters that go out and the objects or French error texts that come back. A test
 * scripts replies under a remote function name, runs the coroutine to its end with awaitTask and
 * then inspects the recorded calls and the repository's stored locations. Later tests cover what
 * surrounds the repository: turning a stored failure into a user text, building the operation key
 * from clock and random bytes, and deriving display texts from a proposal's catalog snapshot.
 */
#include "features/physical_offers/data/supabase_physical_offer_repository.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/physical_offers/application/physical_offer_messages.h"
#include "features/physical_offers/data/physical_offer_review_codec.h"
#include "features/physical_offers/physical_offer_rows.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <deque>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::StringLiterals;

const QString kWorkspace = kCatalogWorkspace;
const QString kBrand = kCatalogBrand;
// The local checks on a proposal share this one text, so the case name printed on failure is what
// tells them apart.
const QString kCheck = QStringLiteral("Offres, article de base et conversions à vérifier.");

// Builds the specs in the order given and keeps duplicates: {{2, 6}, {1, 1}} stays article 2 at
// six pieces, then article 1 at one. The sent list is compared in order, so nothing may be sorted
// here.
std::vector<PhysicalOfferSpec> offers(std::initializer_list<std::pair<int, qint64>> entries) {
    std::vector<PhysicalOfferSpec> list;
    for (const auto &[article, pieces] : entries) {
        list.push_back({articleId(article), pieces});
    }
    return list;
}

// The base is fixed to article 1, so a list passes the checks just when it holds article 1 at one
// piece along with the other rules. Everything except the offers and the reason is valid, which
// pins a refusal on one of those two.
QCoro::Task<void> propose(SupabasePhysicalOfferRepository &repository, std::vector<PhysicalOfferSpec> list,
                          QString reason = QStringLiteral("Même savon")) {
    return repository.propose(kWorkspace, kBrand, articleId(1), QStringLiteral("Savon noir"), locationId(1),
                              QStringLiteral("pièce"), std::move(list), std::move(reason),
                              QStringLiteral("physical-offers:1:2:3"));
}

TEST(SupabasePhysicalOfferRepository, ProposalsThatFailTheLocalChecksSendNothing) {
    // The ids are distinct and article 1 is present at one piece, so the count of 51 is the single
    // thing wrong with this list.
    std::vector<PhysicalOfferSpec> fiftyOne;
    for (int n = 1; n <= 51; ++n) {
        fiftyOne.push_back({articleId(n), 1});
    }
    // Each case breaks one rule and keeps the rest. The reason "  ab  " has six characters but two
    // once trimmed, which shows that the length is measured after trimming.
    const struct {
        const char *name;
        std::vector<PhysicalOfferSpec> offers;
        QString reason;
    } cases[] = {
        {"one offer", offers({{1, 1}}), QStringLiteral("Même savon")},
        {"51 offers", fiftyOne, QStringLiteral("Même savon")},
        {"a duplicate", offers({{1, 1}, {2, 6}, {2, 6}}), QStringLiteral("Même savon")},
        {"the base with 2 pieces", offers({{1, 2}, {2, 6}}), QStringLiteral("Même savon")},
        {"the base missing", offers({{2, 6}, {3, 12}}), QStringLiteral("Même savon")},
        {"no pieces", offers({{1, 1}, {2, 0}}), QStringLiteral("Même savon")},
        {"too many pieces", offers({{1, 1}, {2, 1'000'001}}), QStringLiteral("Même savon")},
        {"a reason of two letters", offers({{1, 1}, {2, 6}}), QStringLiteral("  ab  ")},
    };
    for (const auto &c : cases) {
        // A fresh transport per case starts with no recorded calls, so a call found below can come
        // from this case alone.
        FakeLedgraTransport transport;
        SupabasePhysicalOfferRepository repository(transport);
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(propose(repository, c.offers, c.reason)); }), kCheck)
            << c.name;
        EXPECT_TRUE(transport.calls().isEmpty()) << c.name;
    }

    FakeLedgraTransport transport;
    SupabasePhysicalOfferRepository repository(transport);
    // A decision applies the same trimmed length rule to its reason, but answers with its own
    // text.
    EXPECT_EQ(messageOf<FormatException>([&] {
                  awaitTask(repository.decide(kWorkspace, kBrand, proposalId(1), true, QStringLiteral("  ab  ")));
              }),
              QStringLiteral("Motif requis."));
    EXPECT_TRUE(transport.calls().isEmpty());
}

TEST(SupabasePhysicalOfferRepository, ProposeAndDecideSendTrimmedTextsOffersInOrderAndTheKeyAsGiven) {
    FakeLedgraTransport transport;
    transport.answer(kProposeFunction, "null");
    transport.answer(kDecideFunction, "null");
    SupabasePhysicalOfferRepository repository(transport);

    // The input is untidy on purpose: the workspace id is upper-cased with a space in front and
    // the texts carry outer spaces. The base stands second in the offers, so a repository that
    // moved it to the front or sorted by pieces would fail the comparison.
    awaitTask(repository.propose(QStringLiteral(" ") + kWorkspace.toUpper(), kBrand, articleId(1),
                                 QStringLiteral("  Savon noir "), locationId(1), QStringLiteral(" pièce "),
                                 offers({{2, 6}, {1, 1}, {3, 12}}), QStringLiteral("  Même savon  "),
                                 QStringLiteral(" physical-offers:1:2:3 ")));
    awaitTask(repository.decide(kWorkspace, kBrand, proposalId(4), false, QStringLiteral(" Doublon ")));

    ASSERT_EQ(transport.calls().size(), 2);
    // The whole object is compared, so an extra or absent parameter fails as well. The idempotency
    // key keeps its outer spaces although the texts lose theirs: it has to reach the server
    // exactly as the caller made it.
    const Json expectedProposal{
        {"p_workspace_id", kWorkspace.toStdString()},
        {"p_business_profile_id", kBrand.toStdString()},
        {"p_article_catalog_item_id", articleId(1).toStdString()},
        {"p_stock_location_id", locationId(1).toStdString()},
        {"p_article_name", "Savon noir"},
        {"p_base_unit", "pièce"},
        {"p_offers", Json::array({Json{{"catalog_item_id", articleId(2).toStdString()}, {"pieces_per_offer", 6}},
                                  Json{{"catalog_item_id", articleId(1).toStdString()}, {"pieces_per_offer", 1}},
                                  Json{{"catalog_item_id", articleId(3).toStdString()}, {"pieces_per_offer", 12}}})},
        {"p_reason", "Même savon"},
        {"p_idempotency_key", " physical-offers:1:2:3 "}};
    EXPECT_EQ(transport.calls()[0].target(), kProposeFunction);
    EXPECT_EQ(transport.calls()[0].parameters, expectedProposal);
    const Json expectedDecision{{"p_workspace_id", kWorkspace.toStdString()},
                                {"p_business_profile_id", kBrand.toStdString()},
                                {"p_proposal_id", proposalId(4).toStdString()},
                                {"p_approve", false},
                                {"p_reason", "Doublon"}};
    EXPECT_EQ(transport.calls()[1].parameters, expectedDecision);
    EXPECT_GT(transport.generationChanges(), 0) << "both are writes";
}

TEST(SupabasePhysicalOfferRepository, AReadDecodesProposalsAndKeepsTheLocations) {
    FakeLedgraTransport transport;
    // The two decisions differ in what they hold: one has a time and an outcome, the other a time
    // without the "approved" key. That is why time and outcome are separate optionals on the
    // proposal.
    Json decided = proposalRow(2, {{"decision", {{"decided_at", "2025-03-08T09:00:00.000250Z"}, {"approved", true}}}});
    Json undecided = proposalRow(3, {{"decision", {{"decided_at", "2025-03-08T10:00:00Z"}}}});
    transport.answer(kReviewFunction, jsonText(reviewReply(Json::array({proposalRow(1), decided, undecided}))));
    SupabasePhysicalOfferRepository repository(transport);

    const std::vector<PhysicalOfferProposal> proposals = awaitTask(repository.read(kWorkspace, kBrand));

    ASSERT_EQ(proposals.size(), 3u);
    EXPECT_EQ(transport.lastCall().parameters,
              (Json{{"p_workspace_id", kWorkspace.toStdString()}, {"p_business_profile_id", kBrand.toStdString()}}));
    // The read returns the proposals but stores the locations in the repository as a side effect,
    // where the proposal dialog finds them later.
    EXPECT_EQ(repository.locations(), (std::vector<PhysicalStockLocation>{{locationId(1), u"Entrepôt Akwa"_s}}));
    const PhysicalOfferProposal &first = proposals[0];
    EXPECT_EQ(first.id(), proposalId(1));
    EXPECT_EQ(first.articleName(), QStringLiteral("Savon noir"));
    EXPECT_EQ(first.offers(), offers({{1, 1}, {2, 6}}));
    EXPECT_EQ(first.proposedAt(), Instant::parseIso8601(QStringLiteral("2025-03-07T14:05:09Z")));
    // This is an optional, so the check means "no outcome yet". A refused proposal would hold
    // false and still convert to true here, hence the comparison with a full optional below.
    EXPECT_FALSE(first.approved());
    EXPECT_FALSE(first.decidedAt());
    EXPECT_EQ(proposals[1].approved(), std::optional<bool>(true));
    // The remainder drops the whole seconds: 09:00:00.000250 leaves 250, so the parse kept the
    // microseconds.
    EXPECT_EQ(proposals[1].decidedAt()->microsecondsSinceEpoch() % 1'000'000, 250);
    EXPECT_FALSE(proposals[2].approved()) << "a decision without its outcome stays undecided";
    EXPECT_TRUE(proposals[2].decidedAt());
}

TEST(SupabasePhysicalOfferRepository, MalformedRowsFailTheRead) {
    // The piece count must be an integer in the JSON itself: 3.0 is refused just like 2.5, and "3"
    // is text. The date 2025-02-30 has the right shape but names no real day, so a check of the
    // shape alone would let it through.
    const struct {
        const char *name;
        Json row;
        QString message;
    } cases[] = {
        {"0 pieces", proposalRow(1, {{"offers", {{{"catalog_item_id", articleId(2).toStdString()}, {"pieces_per_offer", 0}}}}}),
         u"Conversion invalide."_s},
        {"1,000,001 pieces",
         proposalRow(1, {{"offers", {{{"catalog_item_id", articleId(2).toStdString()}, {"pieces_per_offer", 1000001}}}}}),
         u"Conversion invalide."_s},
        {"2.5 pieces", proposalRow(1, {{"offers", {{{"catalog_item_id", articleId(2).toStdString()}, {"pieces_per_offer", 2.5}}}}}),
         u"Conversion invalide."_s},
        {"3.0 pieces", proposalRow(1, {{"offers", {{{"catalog_item_id", articleId(2).toStdString()}, {"pieces_per_offer", 3.0}}}}}),
         u"Conversion invalide."_s},
        {"\"3\" pieces", proposalRow(1, {{"offers", {{{"catalog_item_id", articleId(2).toStdString()}, {"pieces_per_offer", "3"}}}}}),
         u"Conversion invalide."_s},
        {"an offer id", proposalRow(1, {{"offers", {{{"catalog_item_id", "a1"}, {"pieces_per_offer", 1}}}}}),
         u"UUID invalide pour offer"_s},
        {"a malformed date", proposalRow(1, {{"proposed_at", "2025-02-30T10:00:00Z"}}), u"Date invalide: proposed_at"_s},
        {"a decision date", proposalRow(1, {{"decision", {{"decided_at", "hier"}}}}), u"Date invalide: decided_at"_s},
        {"a location id that is no text", proposalRow(1, {{"stock_location_id", 4}}),
         u"Champ texte invalide: stock_location_id"_s},
    };
    for (const auto &c : cases) {
        FakeLedgraTransport transport;
        transport.answer(kReviewFunction, jsonText(reviewReply(Json::array({c.row}))));
        SupabasePhysicalOfferRepository repository(transport);
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(repository.read(kWorkspace, kBrand)); }), c.message)
            << c.name;
        EXPECT_EQ(repository.locations().size(), 1u) << c.name << ": the locations came before the proposals";
    }
}

// Unlike a malformed row, a reply that fails the scope check is turned away before its locations
// are stored.
TEST(SupabasePhysicalOfferRepository, AReplyOutsideTheBrandLeavesTheLocationsAsTheyWere) {
    FakeLedgraTransport transport;
    SupabasePhysicalOfferRepository repository(transport);
    transport.answerOnce(kReviewFunction, jsonText(reviewReply(Json::array())));
    awaitTask(repository.read(kWorkspace, kBrand));
    ASSERT_EQ(repository.locations().size(), 1u);

    // Both bad replies carry an empty location list. If the repository took it over before
    // checking, the count below would drop from 1 to 0.
    Json otherBrand = reviewReply(Json::array(), Json::array());
    otherBrand["business_profile_id"] = kOtherBrand.toStdString();
    // A null where the proposal list belongs is refused with the same text as a foreign brand, not
    // read as an empty list.
    Json noList = reviewReply(Json::array(), Json::array());
    noList["proposals"] = nullptr;
    for (const Json &reply : {otherBrand, noList}) {
        transport.answerOnce(kReviewFunction, jsonText(reply));
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(repository.read(kWorkspace, kBrand)); }),
                  QStringLiteral("Revue hors périmètre."));
        EXPECT_EQ(repository.locations().size(), 1u);
    }
}

TEST(SupabasePhysicalOfferRepository, TheCatalogRepositoryHandsOutANewRepositoryEachTime) {
    FakeLedgraTransport transport;
    transport.answer(kReviewFunction, jsonText(reviewReply(Json::array())));
    SupabaseCatalogAdministrationRepository catalog(transport, false);
    const auto first = catalog.physicalOffers();
    awaitTask(first->read(kWorkspace, kBrand));
    const auto second = catalog.physicalOffers();
    // Locations belong to the repository object. The second one has none although the first has
    // already read, so a screen must read through the same object it later takes the locations
    // from.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->locations().size(), 1u);
    EXPECT_TRUE(second->locations().empty());
}

// Packs a server refusal the way a caller catches it, as a stored exception. Message, details and
// hint are separate arguments because a known code may sit in any of the three.
std::exception_ptr refusal(const QString &code, const QString &message, const QString &details = {},
                           const QString &hint = {}) {
    return std::make_exception_ptr(
        SupabaseRestFailure(BackendRestException(400, code, message, details, hint)));
}

TEST(PhysicalOfferError, TheFirstKnownCodeOfTheFailureGivesItsText) {
    const QString stale = QStringLiteral("Le catalogue a changé. Préparez une nouvelle proposition après relecture.");
    // In the first case already_grouped comes first in the message, yet the text for review_stale
    // wins, so the order of the known codes decides and not their position. The time-out and the
    // runtime_error both contain a known code and still give the default text: the codes are
    // looked up in server refusals, not in every exception.
    const struct {
        const char *name;
        std::exception_ptr failure;
        QString text;
    } cases[] = {
        {"review_stale before already_grouped", refusal(u"P0001"_s, u"already_grouped; review_stale"_s), stale},
        {"a code in the details", refusal(u"P0001"_s, u"refusé"_s, u"owner_required"_s),
         u"La validation est réservée au propriétaire du workspace."_s},
        {"a code in the hint", refusal(u"P0001"_s, u"refusé"_s, {}, u"pool_invalid"_s),
         u"Choisissez un emplacement physique actif de cette marque pour le stock partagé."_s},
        {"no code", refusal(u"42501"_s, u"permission denied"_s), kPhysicalOfferDefaultError},
        {"a time-out", std::make_exception_ptr(TimeoutException(u"owner_required"_s)), kPhysicalOfferDefaultError},
        {"a format error", std::make_exception_ptr(FormatException(u"Conversion invalide."_s)),
         kPhysicalOfferDefaultError},
        {"a foreign failure", std::make_exception_ptr(std::runtime_error("review_stale")), kPhysicalOfferDefaultError},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(physicalOfferError(c.failure), c.text) << c.name;
    }
}

// Hands out prepared byte strings in order, so the integers in the key can be predicted. The count
// left over shows how many draws were made.
class ScriptedRandom final : public SecureRandomSource {
public:
    explicit ScriptedRandom(std::deque<QByteArray> answers) : m_answers(std::move(answers)) {}
    QByteArray bytes(int count) override {
        EXPECT_EQ(count, 4);
        // The script must hold at least as many answers as the code draws, since front() on an
        // empty deque is undefined behaviour.
        QByteArray next = m_answers.front();
        m_answers.pop_front();
        return next;
    }
    std::size_t left() const { return m_answers.size(); }

private:
    std::deque<QByteArray> m_answers;
};

TEST(PhysicalOfferOperationId, TheKeyJoinsTheWallTimeAndTwoUnbiasedIntegers) {
    FakeClock clock(Instant::fromMicrosecondsSinceEpoch(1'741'356'309'000'123));
    // 0x7fffffff (and with the top bit, 0xffffffff) lies past the range and is drawn again.
    ScriptedRandom random({QByteArray::fromHex("ffffffff"), QByteArray::fromHex("7fffffff"),
                           QByteArray::fromHex("7ffffffe"), QByteArray::fromHex("80000005")});
    // The first two answers are thrown away. 7ffffffe is accepted as 2147483646, and 80000005
    // becomes 5 once its top bit is cleared. The bytes are read with the highest first.
    EXPECT_EQ(physicalOfferOperationId(clock, random),
              QStringLiteral("physical-offers:1741356309000123:2147483646:5"));
    // Nothing left means four draws for two integers, so both rejected values really cost a new
    // draw.
    EXPECT_EQ(random.left(), 0u);

    SystemSecureRandom system;
    const QString key = physicalOfferOperationId(clock, system);
    // Ten digits are enough because the largest accepted integer, 2147483646, has ten.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\Aphysical-offers:1741356309000123:\\d{1,10}:\\d{1,10}\\z"))
                    .match(key)
                    .hasMatch())
        << key.toStdString();
    // The clock has not moved, so the two random integers alone keep the keys apart. The chance of
    // an equal pair is about one in 2^62.
    EXPECT_NE(key, physicalOfferOperationId(clock, system));
}

TEST(PhysicalOfferProposal, OfferTextsComeFromTheSnapshot) {
    // Article 1 has two rows, and just the second one names a currency. Its shops include a
    // repeat, a number in place of a name and a source that is no object, all of which the shop
    // text has to skip.
    Json snapshot = Json::array(
        {Json{{"catalog_item_id", articleId(1).toStdString()},
              {"name", "Savon noir"},
              {"sources", Json::array({Json{{"shop_name", "Kora en ligne"}}, Json{{"shop_name", "Kora Vantro"}},
                                       Json{{"shop_name", "Kora en ligne"}}, Json{{"shop_name", 4}}, Json("x")})}},
         Json{{"catalog_item_id", articleId(1).toStdString()}, {"currency_code", "XAF"}},
         Json{{"catalog_item_id", articleId(2).toStdString()}, {"sku", "SAV-6"}, {"name", "x6"}, {"sources", nullptr},
              {"currency_code", 4}},
         Json{{"catalog_item_id", articleId(3).toStdString()}, {"sku", "SAV-12"}, {"name", "x12"},
              {"sources", Json::array()}}});
    const PhysicalOfferProposal proposal = PhysicalOfferReviewCodec::proposal(proposalRow(1, {{"catalog_snapshot", snapshot}}));
    const QString missing = articleId(9);
    // The dash stands in for the SKU that article 1 lacks. An article without a row, below, falls
    // back to its id.
    EXPECT_EQ(proposal.offerLabel(articleId(1)), QStringLiteral("— · Savon noir"));
    EXPECT_EQ(proposal.offerLabel(articleId(2)), QStringLiteral("SAV-6 · x6"));
    EXPECT_EQ(proposal.offerLabel(missing), missing);
    // Five sources shrink to two names, in the order in which they first appear.
    EXPECT_EQ(proposal.offerShops(articleId(1)), QStringLiteral("Kora en ligne, Kora Vantro"));
    EXPECT_EQ(proposal.offerShops(articleId(2)), QStringLiteral("Catalogue de cette marque")) << "null sources";
    EXPECT_EQ(proposal.offerShops(articleId(3)), QStringLiteral("Catalogue de cette marque")) << "no shop";
    EXPECT_EQ(proposal.offerShops(missing), QStringLiteral("Catalogue de cette marque"));
    EXPECT_EQ(proposal.offerCurrency(articleId(1)), std::optional<QString>(u"XAF"_s)) << "from a later row";
    // The currency here is the number 4, which counts as no currency instead of failing the
    // decode.
    EXPECT_EQ(proposal.offerCurrency(articleId(2)), std::nullopt);
    EXPECT_EQ(proposal.offerCurrency(missing), std::nullopt);
}

TEST(PhysicalOfferProposal, InstantsShowMillisecondsAndMicrosecondsWhenThereAreAny) {
    // Douala is one hour ahead of UTC, so 13:05 must show as 14:05. The zone comes from the
    // system's time zone data, and without it the test stops here.
    const QTimeZone douala("Africa/Douala");
    ASSERT_TRUE(douala.isValid());
    // The result is dereferenced unchecked, so a literal passed here has to parse.
    const auto at = [](const char *text) { return *Instant::parseIso8601(QString::fromLatin1(text)); };
    EXPECT_EQ(physicalOfferInstantText(at("2025-03-07T13:05:09Z"), douala), QStringLiteral("2025-03-07 14:05:09.000"));
    EXPECT_EQ(physicalOfferInstantText(at("2025-03-07T13:05:09.120Z"), douala),
              QStringLiteral("2025-03-07 14:05:09.120"));
    EXPECT_EQ(physicalOfferInstantText(at("2025-03-07T13:05:09.120005Z"), douala),
              QStringLiteral("2025-03-07 14:05:09.120005"));
    // This instant is -1 microsecond from the epoch. A plain % gives -1 in C++, so the fraction
    // has to be taken with a floor to come out as 999999 of the second before.
    EXPECT_EQ(physicalOfferInstantText(at("1969-12-31T23:59:59.999999Z"), QTimeZone::utc()),
              QStringLiteral("1969-12-31 23:59:59.999999"));
}

} // namespace
} // namespace ledgra
