/*
 * Runs SupabaseShopOperationsRepository against a fake transport that answers by function name,
 * and checks both the parameters sent and the replies refused. The helpers give valid replies, and
 * a case replaces only the fields it is about, so that one deviation decides the outcome. Refusals
 * are mainly told apart by their message, because different checks raise the same FormatException
 * type. An answer has to be registered before the repository call that reads it.
 */
#include "features/shop_operations/data/supabase_shop_operations_repository.h"

#include "await_task.h"
#include "core/persistence/repository_errors.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;

const std::string kWorkspace = "aaaaaaaa-0000-4000-8000-000000000001";
// The letters in this id matter: the upper-case duplicate case below needs something that changes
// with case, which an id made of digits would not offer.
const std::string kShop = "ffffffff-0000-4000-8000-000000000007";
const std::string kRequest = "99999999-0000-4000-8000-000000000001";
// Must stay below kWorkspace, because namespace-scope objects in one source file are initialised
// in the order they are written.
const QString kWorkspaceText = QString::fromStdString(kWorkspace);

// Gives the transport JSON text rather than a Json value, so the reply passes through parsing as
// well as the field checks.
QByteArray bytes(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

// Holds the two fields that are checked on the replies: the workspace asked for and no_send set to
// true. The merge replaces or adds top-level fields but cannot remove one, so a reply that lacks a
// field has to be built another way.
Json envelope(const Json &changes = Json::object()) {
    Json reply{{"workspace_id", kWorkspace}, {"no_send", true}};
    reply.update(changes);
    return reply;
}

// Describes the same shop as operation(). The list test compares the two for equality, so a
// default changed here must be changed there too.
Json shopRow(const Json &changes = Json::object()) {
    Json row{{"source", "youcan"},   {"source_store_id", kShop}, {"identity_key", "yc-7"}, {"name", "Akwa en ligne"},
             {"is_active", true},    {"available", true},        {"revision", 4}};
    row.update(changes);
    return row;
}

// The shop that shopRow() should be read as. Its revision is 4, the number on which the expected
// revisions of the setActive test rest.
ShopOperation operation(bool active = true) {
    return ShopOperation{kWorkspaceText, QStringLiteral("youcan"), QString::fromStdString(kShop), QStringLiteral("yc-7"),
                         QStringLiteral("Akwa en ligne"), active, true, 4, std::nullopt};
}

struct ShopsFixture {
    // The store catalogue is answered as empty with no further page, so the shops a test sees come
    // from its own list reply alone.
    ShopsFixture() {
        transport.answer(QStringLiteral("public.shop_store_catalog_workspace_v1"),
                         bytes(Json{{"workspace_id", kWorkspace}, {"no_send", true}, {"stores", Json::array()},
                                    {"has_more", false}, {"next_after", nullptr}}));
    }
    // Registers the reply with can_manage true and then waits for the list. An exception from the
    // repository passes through to the caller, which lets the refusal cases wrap this in
    // messageOf.
    QList<ShopOperation> list(const Json &shops) {
        transport.answer(QStringLiteral("ledgra.list_shop_operations_v1"),
                         bytes(envelope({{"can_manage", true}, {"shops", shops}})));
        return awaitTask(repository.list(kWorkspaceText));
    }
    // Declared before the repository, which is built from it, and so also destroyed after it.
    FakeLedgraTransport transport;
    SupabaseShopOperationsRepository repository{transport};
};

TEST(SupabaseShopOperationsRepositoryTest, ListsTheShopsStrictly) {
    {
        ShopsFixture f;
        // Both rows carry the same store id but different sources, and both are kept: a shop is
        // identified by source and id together. The second row also shows that revision 0, a null
        // identity key and an unavailable shop are valid.
        const QList<ShopOperation> shops = f.list(Json::array(
            {shopRow(), shopRow({{"source", "ledgra"}, {"identity_key", nullptr}, {"revision", 0}, {"available", false}})}));
        ASSERT_EQ(shops.size(), 2);
        EXPECT_EQ(shops[0], operation());
        EXPECT_EQ(shops[0].provider(), QStringLiteral("YouCan"));
        EXPECT_EQ(shops[1].provider(), QStringLiteral("Ledgra"));
        EXPECT_FALSE(shops[1].identityKey);
        // Looks the call up by name, so the check does not depend on which call the list made
        // last.
        EXPECT_EQ(f.transport.callsTo(QStringLiteral("ledgra.list_shop_operations_v1"))[0].parameters,
                  (Json{{"p_workspace_id", kWorkspace}}));
    }
    struct Case {
        const char *what;
        Json shops;
        QString message;
    };
    const QString invalid = QStringLiteral("État de boutique invalide.");
    // The field is erased by hand because overriding could only set it to another value, not leave
    // it out.
    Json noAvailable = shopRow();
    noAvailable.erase("available");
    std::string upper = kShop;
    for (char &c : upper) {
        // std::toupper needs a value that fits an unsigned char, and a plain char may be negative;
        // hence the cast.
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    // The upper-case row repeats the first shop under the same source, so it is refused, unlike
    // the pair with different sources above. 9007199254740992 is 2^53, one past the largest
    // revision allowed. An unknown source and a malformed store id have messages of their own; the
    // other faults share the general one.
    const std::vector<Case> cases{
        {"available missing", Json::array({noAvailable}), invalid},
        {"same shop in upper case", Json::array({shopRow(), shopRow({{"source_store_id", upper}})}), invalid},
        {"revision beyond 2^53-1", Json::array({shopRow({{"revision", 9007199254740992LL}})}), invalid},
        {"negative revision", Json::array({shopRow({{"revision", -1}})}), invalid},
        {"revision as text", Json::array({shopRow({{"revision", "4"}})}), invalid},
        {"unknown source", Json::array({shopRow({{"source", "amazon"}})}), QStringLiteral("Source boutique inconnue.")},
        {"bad store id", Json::array({shopRow({{"source_store_id", "x"}})}), QStringLiteral("UUID invalide pour shop")},
    };
    for (const Case &c : cases) {
        // A new fixture for each case keeps one case's answers and recorded calls out of the next.
        ShopsFixture f;
        EXPECT_EQ(messageOf<FormatException>([&] { f.list(c.shops); }), c.message) << c.what;
    }
    ShopsFixture f;
    f.transport.answer(QStringLiteral("ledgra.list_shop_operations_v1"),
                       bytes(envelope({{"can_manage", false}, {"shops", Json::array()}})));
    // Without the right to manage, even an empty list of shops is refused, with a message of its
    // own.
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.repository.list(kWorkspaceText)); }),
              QStringLiteral("Gestion réservée au propriétaire autorisé."));
}

TEST(SupabaseShopOperationsRepositoryTest, EveryReplyMustSendNothingForTheWorkspace) {
    // The three ways to fail the envelope check: no_send false, no_send absent, and a different
    // workspace.
    for (const Json &bad : {envelope({{"no_send", false}}), Json{{"workspace_id", kWorkspace}},
                            envelope({{"workspace_id", "bbbbbbbb-0000-4000-8000-000000000001"}})}) {
        ShopsFixture f;
        Json reply = bad;
        // Adds the fields that the list, receipt and creation replies need, so one body serves all
        // three functions and only the envelope can be at fault. It must not set workspace_id or
        // no_send, since that would repair the reply under test.
        reply.update(Json{{"can_manage", true}, {"shops", Json::array()}, {"request_id", kRequest}, {"completed", true},
                          {"store_id", kShop}, {"source", "ledgra"}, {"created", true}});
        for (const char *name : {"list_shop_operations_v1", "shop_operation_receipt_v1", "create_local_shop_v1"}) {
            f.transport.answer(QStringLiteral("ledgra.") + QString::fromLatin1(name), bytes(reply));
        }
        const QString outside = QStringLiteral("Réponse boutiques hors workspace.");
        // The list, receipt and creation calls must all refuse with this same message, before any
        // other field could be blamed.
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(f.repository.list(kWorkspaceText)); }), outside);
        EXPECT_EQ(messageOf<FormatException>([&] {
                      awaitTask(f.repository.completed(kWorkspaceText, QString::fromStdString(kRequest)));
                  }),
                  outside);
        EXPECT_EQ(messageOf<FormatException>([&] {
                      awaitTask(f.repository.create(QString::fromStdString(kRequest), QStringLiteral("AK"),
                                                    QString::fromStdString(kShop), QStringLiteral("Akwa"),
                                                    QStringLiteral("Africa/Douala"), kWorkspaceText));
                  }),
                  outside);
    }
    ShopsFixture f;
    // A JSON array parses but is not an object. That raises a RepositoryException, not the
    // FormatException used for a reply with wrong fields.
    f.transport.answer(QStringLiteral("ledgra.shop_operation_receipt_v1"), "[]");
    EXPECT_FALSE(messageOf<RepositoryException>([&] {
                     awaitTask(f.repository.completed(kWorkspaceText, QString::fromStdString(kRequest)));
                 }).isEmpty())
        << "not an object: malformed";
}

TEST(SupabaseShopOperationsRepositoryTest, SetActiveExpectsTheNextRevisionOnlyForAChange) {
    // A confirmation that repeats the shop and the request id. Only the state and the revision
    // vary, so a refusal in this test comes from the revision.
    const auto echo = [](bool active, int revision) {
        return bytes(envelope({{"source", "youcan"}, {"source_store_id", kShop}, {"identity_key", "yc-7"},
                               {"is_active", active}, {"request_id", kRequest}, {"revision", revision}}));
    };
    // The state before, the state asked for, the revision in the reply, and whether that reply
    // must count as a confirmation.
    struct Case {
        bool current;
        bool wanted;
        int answered;
        bool confirmed;
    };
    // The operation starts at revision 4. Going from active to inactive is a real change, so 5
    // confirms it and 4 does not. Asking for the state it already has changes nothing, so 4
    // confirms it and 5 does not.
    for (const Case &c : {Case{true, false, 5, true}, Case{true, false, 4, false}, Case{true, true, 4, true},
                          Case{true, true, 5, false}}) {
        ShopsFixture f;
        f.transport.answer(QStringLiteral("ledgra.set_shop_operation_v1"), echo(c.wanted, c.answered));
        const auto change = [&] {
            awaitTask(f.repository.setActive(operation(c.current), c.wanted, QString::fromStdString(kRequest)));
        };
        if (c.confirmed) {
            change();
        } else {
            EXPECT_EQ(messageOf<FormatException>(change), QStringLiteral("Changement non confirmé. Rechargez les boutiques."))
                << c.current << c.wanted << c.answered;
        }
        // Checked for refused replies as well, since the request went out before its answer was
        // judged. The expected revision sent is the current 4, not the next one.
        EXPECT_EQ(f.transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace},
                                                          {"p_source", "youcan"},
                                                          {"p_source_store_id", kShop},
                                                          {"p_identity_key", "yc-7"},
                                                          {"p_is_active", c.wanted},
                                                          {"p_expected_revision", 4},
                                                          {"p_request_id", kRequest}}));
    }
}

TEST(SupabaseShopOperationsRepositoryTest, ReceiptCreationVersionAndHistory) {
    ShopsFixture f;
    f.transport.answer(QStringLiteral("ledgra.shop_operation_receipt_v1"),
                       bytes(envelope({{"request_id", kRequest}, {"completed", false}})));
    // An uncompleted request is a normal answer, returned as false and not raised as an error.
    EXPECT_FALSE(awaitTask(f.repository.completed(kWorkspaceText, QString::fromStdString(kRequest))));
    EXPECT_EQ(f.transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace}, {"p_request_id", kRequest}}));

    f.transport.answer(QStringLiteral("ledgra.create_local_shop_v1"),
                       bytes(envelope({{"store_id", kShop}, {"source", "ledgra"}, {"created", false}})));
    // The reply says created false, and the call must still end without an exception. The
    // workspace is the last argument here, and kRequest serves as the business profile id, as the
    // parameters below confirm.
    awaitTask(f.repository.create(QString::fromStdString(kRequest), QStringLiteral("AK"), QString::fromStdString(kShop),
                                  QStringLiteral("Akwa"), QStringLiteral("Africa/Douala"), kWorkspaceText));
    EXPECT_EQ(f.transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace},
                                                      {"p_business_profile_id", kRequest},
                                                      {"p_store_id", kShop},
                                                      {"p_code", "AK"},
                                                      {"p_name", "Akwa"},
                                                      {"p_timezone", "Africa/Douala"}}));

    // A version is accepted here as 32 lower-case characters.
    const std::string version(32, 'a');
    f.transport.answer(QStringLiteral("public.shop_operation_version_v1"), bytes(envelope({{"version", version}})));
    EXPECT_EQ(awaitTask(f.repository.version(kWorkspaceText)), QString::fromStdString(version));
    EXPECT_EQ(f.transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace}, {"p_product", "ledgra"}}));
    // In turn: upper case, one character short, one too long, 31 characters plus a line break, and
    // a number. The fourth has the right length of 32, so a length check alone would let it
    // through.
    for (const Json &bad : {Json(std::string(32, 'A')), Json(std::string(31, '0')), Json(std::string(33, '0')),
                            Json(std::string(31, '0') + "\n"), Json(32)}) {
        // readVersion is called directly, so these cases need no transport answer.
        EXPECT_EQ(messageOf<FormatException>([&] {
                      SupabaseShopOperationsRepository::readVersion(envelope({{"version", bad}}), kWorkspaceText);
                  }),
                  QStringLiteral("Version des boutiques non confirmée."))
            << bad.dump();
    }
    // A wrong no_send is reported here with the version message, not with the workspace message
    // that the other replies give.
    EXPECT_EQ(messageOf<FormatException>([&] {
                  SupabaseShopOperationsRepository::readVersion(
                      envelope({{"version", version}, {"no_send", false}}), kWorkspaceText);
              }),
              QStringLiteral("Version des boutiques non confirmée."));

    f.transport.answer(QStringLiteral("ledgra.shop_operation_stock_history_v1"),
                       bytes(envelope({{"source", "youcan"}, {"source_store_id", kShop}, {"history_available", true},
                                       {"movements", Json::array()}})));
    const Instant from = Instant::fromSecondsSinceEpoch(1'767'225'600);
    const Instant to = from.plus(std::chrono::hours(24));
    // history hands the reply back as JSON. The rules for single movements are tested with
    // ShopOperationHistoryPage::read.
    const Json page = awaitTask(f.repository.history(operation(), from, to));
    EXPECT_TRUE(page.at("history_available").get<bool>());
    // Without a cursor both p_after fields are still sent, as null.
    EXPECT_EQ(f.transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace},
                                                      {"p_source", "youcan"},
                                                      {"p_source_store_id", kShop},
                                                      {"p_from", from.toIso8601().toStdString()},
                                                      {"p_to", to.toIso8601().toStdString()},
                                                      {"p_after_occurred_at", nullptr},
                                                      {"p_after_id", nullptr}}));
    // This cursor has no id. The time is passed on as given and the missing id goes out as null,
    // without an exception.
    awaitTask(f.repository.history(operation(), from, to, Json{{"occurred_at", "2026-01-01T10:00:00Z"}}));
    EXPECT_EQ(f.transport.lastCall().parameters.at("p_after_occurred_at"), "2026-01-01T10:00:00Z");
    EXPECT_EQ(f.transport.lastCall().parameters.at("p_after_id"), nullptr);

    EXPECT_EQ(messageOf<FormatException>([&] {
                  awaitTask(f.repository.completed(QStringLiteral("pas-un-id"), QString::fromStdString(kRequest)));
              }),
              QStringLiteral("UUID invalide pour shop"));
    // The one call is the receipt read at the start of this test, so the malformed workspace id
    // was refused before anything reached the transport.
    EXPECT_EQ(f.transport.callCount(QStringLiteral("ledgra.shop_operation_receipt_v1")), 1) << "nothing sent";
}

} // namespace
} // namespace ledgra
