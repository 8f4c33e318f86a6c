#include "features/imports/shop_orders_test_support.h"

#include "fake_ledgra_transport.h"

#include "core/persistence/remote_rest_failure.h"
#include "features/imports/data/shop_preparation_repository.h"

namespace ledgra::shop_testing {
namespace {

using test::awaitTask;
using test::FakeLedgraTransport;
using test::messageOf;

const QString kRead = u"ledgra.read_shop_preparation_v2"_s;
const QString kSave = u"ledgra.save_shop_preparation_v2"_s;
const QString kOutOfScope = u"Brouillon hors de la destination."_s;
const QString kBadRevision = u"Révision de brouillon invalide."_s;
const QString kUnconfirmed = u"Enregistrement du brouillon non confirmé."_s;

Json edits() {
    return Json::parse(R"({"version":1,"customer":{"name":"Mireille Ngo","phone":"","email":""},
        "lines":[{"catalog_item_id":"22222222-2222-4222-8222-222222222222","quantity":2,"unit_price_minor":"2400"}],
        "discount_minor":"0","declared_paid_minor":"0","declared_remaining_minor":"5800","template":"retail",
        "document_format":"a4","installment_count":null,"price_adjustment_reason":null,"author_membership_id":null,
        "payment_terms":{"payment_at":null,"document_at":null,"due_at":null,"next_amount_minor":null,
                         "no_deadline":true,"display_currency":"XAF","xaf_per_usd":"567"},"presentation":null})");
}

// A saved, current preparation of the order as the backend answers it.
Json reply(const Json &changes = Json::object()) {
    const InvoiceDraftTarget target = shop();
    Json value{{"version", 2},
               {"no_send", true},
               {"workspace_id", target.workspaceId().value().toStdString()},
               {"business_profile_id", target.businessProfileId().value().toStdString()},
               {"store_id", target.storeId().value().toStdString()},
               {"source_reference", kReference},
               {"saved", true},
               {"stale", false},
               {"revision", "3"},
               {"snapshot", snapshot()},
               {"draft_edits", edits()},
               {"author", nullptr}};
    value.merge_patch(changes);
    return value;
}

struct Preparations {
    FakeLedgraTransport transport;
    ShopPreparationRepository repository{transport};

    ShopPreparation read(const Json &answer) {
        transport.answer(kRead, text(answer));
        return awaitTask(repository.read(shop(), QString::fromLatin1(kReference)));
    }
    ShopPreparation save(const Json &answer, std::optional<QString> revision = u"3"_s, const QString &sha = kSha) {
        transport.answer(kSave, text(answer));
        return awaitTask(repository.save(shop(), QString::fromLatin1(kReference), sha, edits(), std::move(revision)));
    }
};

TEST(ShopPreparationRepository, ReadAndSaveSendTheirExactKeysOverTheWritingTransport) {
    Preparations preparations;
    const ShopPreparation read = preparations.read(reply({{"author", {{"membership_id", "m-1"}}}}));
    EXPECT_EQ(preparations.transport.generationChanges(), 0) << "a fresh read leaves the caches alone";
    const Json scope{{"p_workspace_id", kWorkspace.toStdString()},
                     {"p_business_profile_id", "bbbbbbbb-0000-4000-8000-000000000002"},
                     {"p_store_id", "cccccccc-0000-4000-8000-000000000003"},
                     {"p_source_reference", kReference}};
    EXPECT_EQ(preparations.transport.lastCall().parameters, scope);
    EXPECT_EQ(read, (ShopPreparation{.saved = true,
                                     .stale = false,
                                     .revision = u"3"_s,
                                     .snapshot = snapshot(),
                                     .draftEdits = edits(),
                                     .author = Json{{"membership_id", "m-1"}}}));

    preparations.save(reply({{"revision", "1"}}), std::nullopt);
    Json first = scope;
    first["p_expected_source_sha256"] = kSha.toStdString();
    first["p_expected_revision"] = nullptr;
    first["p_draft_edits"] = edits();
    EXPECT_EQ(preparations.transport.lastCall().parameters, first) << "no revision yet on a first save";
    EXPECT_GT(preparations.transport.generationChanges(), 0) << "a save is a write";

    preparations.save(reply({{"revision", "4"}}), u"3"_s);
    EXPECT_EQ(preparations.transport.lastCall().parameters.at("p_expected_revision"), "3");
}

TEST(ShopPreparationRepository, EveryReplyIsCheckedAgainstWhatWasSent) {
    Json otherEcho = reply();
    otherEcho["snapshot"]["store_id"] = "cccccccc-0000-4000-8000-00000000000f";
    const struct {
        const char *name;
        Json reply;
        QString failure; // empty: accepted
    } cases[] = {
        {"not saved with revision 0", reply({{"saved", false}, {"revision", "0"}}), {}},
        {"not saved without revision", reply({{"saved", false}, {"revision", nullptr}}), {}},
        {"saved with revision 0", reply({{"revision", "0"}}), kBadRevision},
        {"saved with revision 01", reply({{"revision", "01"}}), kBadRevision},
        {"saved without revision", reply({{"revision", nullptr}}), kBadRevision},
        {"a revision that is a number", reply({{"saved", false}, {"revision", 3}}), kBadRevision},
        {"version 1", reply({{"version", 1}}), kOutOfScope},
        {"no_send false", reply({{"no_send", false}}), kOutOfScope},
        {"another workspace", reply({{"workspace_id", kOtherWorkspace.toStdString()}}), kOutOfScope},
        {"another brand", reply({{"business_profile_id", "bbbbbbbb-0000-4000-8000-00000000000f"}}), kOutOfScope},
        {"another shop", reply({{"store_id", "cccccccc-0000-4000-8000-00000000000f"}}), kOutOfScope},
        {"another order", reply({{"source_reference", "vantro:other"}}), kOutOfScope},
        {"saved as text", reply({{"saved", "true"}}), kOutOfScope},
        {"no stale flag", reply({{"stale", nullptr}}), kOutOfScope},
        {"no object", Json::array(), kOutOfScope},
        {"no snapshot", reply({{"snapshot", nullptr}}), u"Brouillon absent."_s},
        {"a snapshot of another shop", otherEcho, u"Source du brouillon invalide."_s},
        {"a snapshot that may be sent", reply({{"snapshot", {{"no_send", false}}}}), u"Source du brouillon invalide."_s},
        {"edits that are no map", reply({{"draft_edits", Json::array()}}), u"Modifications du brouillon incompatibles."_s},
        {"no edits", reply({{"draft_edits", nullptr}}), u"Modifications du brouillon incompatibles."_s},
        {"an author that is no map", reply({{"author", "Awa"}}), u"Modifications du brouillon incompatibles."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Preparations preparations;
        if (c.failure.isEmpty()) {
            EXPECT_NO_THROW(preparations.read(c.reply));
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { preparations.read(c.reply); }), c.failure);
        }
    }
}

TEST(ShopPreparationRepository, AStaleOrUnsavedPreparationCarriesNoSnapshotAndNoEdits) {
    Preparations preparations;
    const ShopPreparation stale = preparations.read(reply({{"stale", true}, {"snapshot", "old"}}));
    EXPECT_TRUE(stale.saved && stale.stale);
    EXPECT_EQ(stale.revision, u"3"_s);
    EXPECT_EQ(stale.snapshot, std::nullopt);
    EXPECT_EQ(stale.draftEdits, Json::object()) << "whatever the reply holds";

    const ShopPreparation none = preparations.read(reply({{"saved", false}, {"revision", nullptr}}));
    EXPECT_EQ(none, ShopPreparation{});
}

TEST(ShopPreparationRepository, ASaveCountsOnlyWhenTheReplyConfirmsWhatWasSent) {
    Json reordered = reply();
    reordered["draft_edits"] = Json::parse(R"({"presentation":null})");
    reordered["draft_edits"].update(edits());
    Json changedQuantity = reply();
    changedQuantity["draft_edits"]["lines"][0]["quantity"] = 3;
    Json otherOrder = reply();
    otherOrder["snapshot"]["source_sha256"] = std::string(64, 'a');
    const struct {
        const char *name;
        Json reply;
        bool confirmed;
    } cases[] = {
        {"the edits echoed", reply({{"revision", "4"}}), true},
        {"the edits echoed in another key order", reordered, true},
        {"a changed quantity echoed", changedQuantity, false},
        {"not saved", reply({{"saved", false}}), false},
        {"saved but stale", reply({{"stale", true}}), false},
        {"saved on another version of the order", otherOrder, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Preparations preparations;
        if (c.confirmed) {
            EXPECT_TRUE(preparations.save(c.reply).saved);
        } else {
            EXPECT_EQ(messageOf<FormatException>([&] { preparations.save(c.reply); }), kUnconfirmed);
        }
    }

    Preparations refused;
    EXPECT_EQ(messageOf<FormatException>([&] { refused.save(reply(), u"3"_s, kSha.toUpper()); }),
              u"Préparation Shop invalide."_s);
    EXPECT_EQ(messageOf<FormatException>([&] { refused.save(reply(), u"3"_s, kSha.left(63)); }),
              u"Préparation Shop invalide."_s);
    EXPECT_EQ(refused.transport.callCount(kSave), 0) << "nothing is sent";
}

TEST(ShopPreparationRepository, TransportFailuresPassUnchanged) {
    Preparations preparations;
    preparations.transport.fail(kRead, FakeLedgraTransport::restError(u"42501"_s, u"permission denied"_s, 403));
    EXPECT_THROW(awaitTask(preparations.repository.read(shop(), QString::fromLatin1(kReference))), RemoteRestFailure);
}

} // namespace
} // namespace ledgra::shop_testing
