/*
 * Checks how invoice preparations are saved, read back, listed and tied to their source, against a
 * fake transport. A save is confirmed when the reply holds the same content for the same
 * destination; the repository then remembers a stamp, a revision with a source fingerprint, and
 * sends it as the expected state of the next save. PreparationBackend plays the other side for
 * saves and reads, while the list and source tests script their replies directly. Refusal tests
 * mostly spoil a valid reply, and the French message tells which rule was broken.
 */
#include "await_task.h"
#include "invoice_data_test_support.h"
#include "../application/invoice_preparation_test_support.h"

#include "core/persistence/remote_rest_failure.h"
#include "features/invoices/application/invoice_preparation_codec.h"
#include "features/invoices/data/invoice_preparation_repository.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

const QString kSave = u"ledgra.save_invoice_preparation_v1"_s;
const QString kRead = u"ledgra.read_invoice_preparation_v1"_s;
const QString kList = u"ledgra.list_invoice_preparations_v1"_s;
const QString kSource = u"ledgra.read_invoice_preparation_source_v1"_s;

// A backend that keeps what it is sent, numbers each save's revision, and
// answers with the stored payload (through `stored`, which a test may change)
// and a source fingerprint of its own.
struct PreparationBackend {
    // Declared before the repository, which is built from it: members are initialised in
    // declaration order.
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    InvoicePreparationRepository repository{transport};
    // Holds the payload as it was sent; `stored` is applied when a reply is built, so a test can
    // change what comes back without touching this copy.
    Json payload;
    int revision = 0;
    std::function<Json(Json)> stored = [](Json sent) { return sent; };

    // Both handlers capture `this`, so a backend has to stay where it was built: a copy would
    // share a transport whose handlers still write to the first one.
    PreparationBackend() {
        transport->answerWith(kSave, [this](const FakeLedgraTransport::Call &call) {
            payload = call.parameters["p_payload"];
            // The counter goes up before the reply is written, so the first save answers "1". It
            // moves even when the repository then refuses the reply.
            return FakeLedgraTransport::Reply::text(
                jsonText(preparationReply(stored(payload), std::to_string(++revision))));
        });
        // A read repeats the current revision without raising it. Payload and revision can also be
        // set by hand, which stands in for a save made elsewhere.
        transport->answerWith(kRead, [this](const FakeLedgraTransport::Call &) {
            return FakeLedgraTransport::Reply::text(jsonText(preparationReply(stored(payload), std::to_string(revision))));
        });
    }

    InvoicePreparationStamp save(const InvoiceDraft &draft, std::optional<QString> sha = std::nullopt) {
        return test::awaitTask(repository.save(draft, std::move(sha)));
    }
    QString saveFailure(const InvoiceDraft &draft) {
        return failureOf([&] { save(draft); });
    }
    // Needs at least one save sent before it, since an empty list has no last call to give.
    Json lastSave() const { return transport->callsTo(kSave).constLast().parameters; }
};

InvoicePreparationChoice choiceOf(const InvoiceDraftTarget &on = target()) {
    return InvoicePreparationChoice{kPreparationId, u"Awa Ndiaye"_s, u"training"_s, u"2026-03-02T09:15:00Z"_s, on};
}

TEST(InvoicePreparationRepository, EveryDraftStoredUnchangedIsConfirmedAndReadsBackTheSame) {
    for (const InvoiceDraft &draft : {quorelPreparationDraft(), manualPreparationDraft()}) {
        SCOPED_TRACE(draft.customerName().toStdString());
        // A new backend for each draft starts the counter at zero again, so both saves are
        // expected to give revision 1.
        PreparationBackend backend;
        const InvoicePreparationStamp stamp = backend.save(draft, QString::fromStdString(kSourceSha));
        EXPECT_EQ(backend.lastSave()["p_payload"], InvoicePreparationCodec::encode(draft));
        EXPECT_EQ(stamp.revision(), u"1"_s);
        EXPECT_EQ(backend.repository.stamp(draft), stamp);

        const InvoiceDraft read = test::awaitTask(backend.repository.read(choiceOf()));
        // Encoding the read draft again and comparing it with what was sent shows whether the
        // round trip lost or changed something the codec writes.
        EXPECT_EQ(InvoicePreparationCodec::encode(read), backend.payload);
        EXPECT_EQ(read.preparationStamp(), stamp);
        EXPECT_EQ(backend.transport->callsTo(kRead).constLast().parameters,
                  (Json{{"p_workspace_id", target().workspaceId().value().toStdString()},
                        {"p_business_profile_id", target().businessProfileId().value().toStdString()},
                        {"p_store_id", target().storeId().value().toStdString()},
                        {"p_draft_id", kPreparationId.toStdString()}}));
    }
}

TEST(InvoicePreparationRepository, ConfirmationComparesContentNotKeyOrder) {
    PreparationBackend reordered;
    // Stored text with its keys in reverse order: the reply's parser reads the same object.
    reordered.stored = [](Json sent) {
        std::string text = "{";
        for (auto entry = sent.rbegin(); entry != sent.rend(); ++entry) {
            // The text is longer than its opening brace from the second entry on, so commas fall
            // between entries and none comes first. Dumping the key as a Json string adds its
            // quotes and escapes.
            text += (text.size() > 1 ? "," : "") + Json(entry.key()).dump() + ":" + entry.value().dump();
        }
        return test::parsedJson((text + "}").c_str());
    };
    EXPECT_EQ(reordered.save(quorelPreparationDraft()).revision(), u"1"_s);

    PreparationBackend renamed;
    renamed.stored = [](Json sent) {
        // One changed name makes the reply differ from what was sent, and the save then fails
        // instead of keeping a stamp.
        sent["customer"]["name"] = "Awa N.";
        return sent;
    };
    const InvoiceDraft draft = quorelPreparationDraft();
    EXPECT_EQ(renamed.saveFailure(draft), u"Enregistrement non confirmé."_s);
    EXPECT_EQ(renamed.repository.stamp(draft), std::nullopt);
    // Nothing kept: the next save is still a first one.
    renamed.stored = [](Json sent) { return sent; };
    renamed.save(draft);
    // The backend has already counted the refused save, but the repository goes by confirmed
    // stamps and so expects no revision.
    EXPECT_EQ(renamed.lastSave()["p_expected_revision"], Json(nullptr));
}

TEST(InvoicePreparationRepository, EachSaveNamesTheRevisionAndSourceItStandsOn) {
    PreparationBackend backend;
    const InvoiceDraft draft = quorelPreparationDraft();
    const QString given = QString(64, u'e');
    backend.save(draft, given);
    EXPECT_EQ(backend.lastSave()["p_draft_id"], Json(kPreparationId.toStdString()));
    EXPECT_EQ(backend.lastSave()["p_expected_revision"], Json(nullptr));
    EXPECT_EQ(backend.lastSave()["p_expected_source_sha256"], Json(given.toStdString()));

    // The first reply's revision and fingerprint, not the one given again.
    backend.save(draft.copyWith({.customerName = u"Awa Ndiaye Diop"_s}), given);
    EXPECT_EQ(backend.lastSave()["p_expected_revision"], Json("1"));
    EXPECT_EQ(backend.lastSave()["p_expected_source_sha256"], Json(kSourceSha));
    // The lookup uses the draft from before the rename and still finds revision 2, so a stamp is
    // not tied to the customer's name.
    EXPECT_EQ(backend.repository.stamp(draft)->revision(), u"2"_s);

    // Another shop of the same brand: a new preparation there.
    const InvoiceDraftTarget elsewhere(target().workspaceId(), target().businessProfileId(),
                                       StoreId(u"cccccccc-0000-4000-8000-000000000009"_s), u"Espace"_s, u"Marque"_s,
                                       u"Annexe"_s, u"XAF"_s, std::nullopt);
    const InvoiceDraft moved = draft.copyWith({.target = elsewhere});
    EXPECT_EQ(backend.repository.stamp(moved), std::nullopt);
    // The backend answers from the payload and its counter, without looking at p_store_id, so its
    // reply does not match the new store and the save is refused. The request went out all the
    // same, and the next lines read its parameters.
    EXPECT_EQ(failureOf([&] { backend.save(moved, given); }), u"Préparation hors destination."_s);
    EXPECT_EQ(backend.lastSave()["p_store_id"], Json("cccccccc-0000-4000-8000-000000000009"));
    EXPECT_EQ(backend.lastSave()["p_expected_revision"], Json(nullptr));
    EXPECT_EQ(backend.lastSave()["p_expected_source_sha256"], Json(given.toStdString()));

    // A draft read in another repository carries its own stamp.
    PreparationBackend other;
    other.payload = InvoicePreparationCodec::encode(draft);
    other.revision = 5;
    const InvoiceDraft read = test::awaitTask(other.repository.read(choiceOf()));
    PreparationBackend fresh;
    // This repository has confirmed no save, so the "5" it sends below can come from the draft
    // alone. The carried stamp holds for the draft's own target: with another store it is not
    // used.
    EXPECT_EQ(fresh.repository.stamp(read.copyWith({.target = elsewhere})), std::nullopt);
    fresh.save(read);
    EXPECT_EQ(fresh.lastSave()["p_expected_revision"], Json("5"));
    EXPECT_EQ(fresh.lastSave()["p_expected_source_sha256"], Json(kSourceSha));
}

TEST(InvoicePreparationRepository, StaleOrForeignRepliesAndUnsavableDraftsAreRefused) {
    {
        PreparationBackend backend;
        backend.stored = [](Json sent) { return sent; };
        backend.transport->answerWith(kSave, [](const FakeLedgraTransport::Call &call) {
            // The payload is echoed as sent, which leaves the stale flag as the reason to refuse.
            Json reply = preparationReply(call.parameters["p_payload"]);
            reply["stale"] = true;
            return FakeLedgraTransport::Reply::text(jsonText(reply));
        });
        const InvoiceDraft draft = manualPreparationDraft();
        EXPECT_EQ(backend.saveFailure(draft), u"Source, droits ou version modifiés."_s);
        EXPECT_EQ(backend.repository.stamp(draft), std::nullopt);
    }
    const Json payload = InvoicePreparationCodec::encode(manualPreparationDraft());
    // Each case lists the keys to overwrite in a valid reply and the message expected. A null
    // stale flag is refused like a true one; a revision is text without a leading zero, so "01"
    // and the number 2 both fail; the text "{}" does not pass for a payload object. A wrong store,
    // version or no_send gives the destination message instead.
    const std::vector<std::pair<std::vector<std::pair<const char *, Json>>, QString>> readCases{
        {{{"stale", true}}, u"Source, droits ou version modifiés."_s},
        {{{"stale", nullptr}}, u"Source, droits ou version modifiés."_s},
        {{{"revision", "01"}}, u"Source, droits ou version modifiés."_s},
        {{{"revision", 2}}, u"Source, droits ou version modifiés."_s},
        {{{"draft_id", "6b1f2e3d-4c5b-4a69-8877-665544332299"}}, u"Source, droits ou version modifiés."_s},
        {{{"payload", "{}"}}, u"Source, droits ou version modifiés."_s},
        {{{"no_send", false}}, u"Préparation hors destination."_s},
        {{{"version", 2}}, u"Préparation hors destination."_s},
        {{{"store_id", "cccccccc-0000-4000-8000-000000000009"}}, u"Préparation hors destination."_s},
    };
    for (const auto &[changes, message] : readCases) {
        PreparationBackend backend;
        Json reply = preparationReply(payload);
        for (const auto &[key, value] : changes) {
            reply[key] = value;
        }
        backend.transport->answer(kRead, jsonText(reply));
        EXPECT_EQ(failureOf([&] { test::awaitTask(backend.repository.read(choiceOf())); }), message)
            << reply.dump();
        // A refused read leaves no stamp behind, so a later save cannot claim a revision that was
        // not accepted.
        EXPECT_EQ(backend.repository.stamp(manualPreparationDraft()), std::nullopt);
    }

    // Shop orders and shipping never reach the backend.
    PreparationBackend backend;
    InvoiceDraftFields shipped = manualPreparationDraft().fields();
    shipped.sourceReference = u"vantro:88"_s;
    shipped.shippingMinor = 1500;
    for (const InvoiceDraft &draft :
         {manualPreparationDraft().copyWith({.sourceReference = u"shop_order:youcan:1042"_s}), InvoiceDraft(shipped)}) {
        EXPECT_EQ(backend.saveFailure(draft), u"Préparation non enregistrable."_s);
    }
    // This has to be checked before the next save on the same backend: the empty call list shows
    // that both drafts were refused ahead of the transport.
    EXPECT_TRUE(backend.transport->calls().isEmpty());

    // Backend refusals pass unchanged.
    backend.transport->failOnce(kSave, FakeLedgraTransport::restError(u"40001"_s, u"ledgra_preparation_revision_conflict"_s, 409));
    // The failure is caught by its own type here, since a refusal by the backend keeps its REST
    // message and is not turned into one of the French ones.
    const QString code = test::failureOf<RemoteRestFailure>([&] { backend.save(manualPreparationDraft()); },
                                                            [](const RemoteRestFailure &e) { return e.restMessage(); });
    EXPECT_EQ(code, u"ledgra_preparation_revision_conflict"_s);
}

// The store number has to be one digit: it completes the last group of the id to twelve
// characters. shop() builds the same id, so listItem(3) belongs to shop(3).
Json listItem(int store, const std::string &draftId = kPreparationId.toStdString()) {
    return Json{{"workspace_id", target().workspaceId().value().toStdString()},
                {"business_profile_id", target().businessProfileId().value().toStdString()},
                {"store_id", "cccccccc-0000-4000-8000-00000000000" + std::to_string(store)},
                {"draft_id", draftId},
                {"customer_name", ""},
                {"model", "retail"},
                {"updated_at", "2026-03-02T09:15:00.123456+00:00"}};
}

Json listReply(Json items) {
    return Json{{"version", 1},
                {"no_send", true},
                {"workspace_id", target().workspaceId().value().toStdString()},
                {"items", std::move(items)}};
}

InvoiceDraftTarget shop(int n) {
    return InvoiceDraftTarget(target().workspaceId(), target().businessProfileId(),
                              StoreId(u"cccccccc-0000-4000-8000-00000000000%1"_s.arg(n)), u"Espace"_s, u"Marque"_s,
                              u"Boutique %1"_s.arg(n), u"XAF"_s, std::nullopt);
}

TEST(InvoicePreparationRepository, ListsTheWorkspacesPreparationsMatchedToTheirTargets) {
    auto transport = std::make_shared<FakeLedgraTransport>();
    InvoicePreparationRepository repository(transport);
    const std::string otherDraft = "6b1f2e3d-4c5b-4a69-8877-665544332212";
    // Two items share store 3 but name different drafts, which is allowed: a duplicate is the same
    // target and draft together.
    transport->answer(kList, jsonText(listReply({listItem(3), listItem(4), listItem(3, otherDraft)})));
    const QList<InvoicePreparationChoice> choices =
        test::awaitTask(repository.list(target().workspaceId(), {shop(3), shop(4)}));
    EXPECT_EQ(transport->lastCall().parameters,
              (Json{{"p_workspace_id", target().workspaceId().value().toStdString()}, {"p_limit", 30}}));
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0], (InvoicePreparationChoice{kPreparationId, u""_s, u"retail"_s,
                                                    u"2026-03-02T09:15:00.123456+00:00"_s, shop(3)}));
    EXPECT_EQ(choices[1].target.key(), shop(4).key());
    EXPECT_EQ(choices[2].draftId, QString::fromStdString(otherDraft));

    Json thirtyOne = Json::array();
    for (int n = 0; n < 31; ++n) {
        // Adding 10 keeps the suffix at two digits, from 10 to 40, so the ids are well formed and
        // all different. What is wrong is the count, one above the limit of 30 sent with the
        // request.
        thirtyOne.push_back(listItem(3, "6b1f2e3d-4c5b-4a69-8877-6655443322" + std::to_string(10 + n)));
    }
    Json upperCase = listItem(3);
    upperCase["draft_id"] = kPreparationId.toUpper().toStdString();
    Json foreign = listItem(3);
    foreign["workspace_id"] = "aaaaaaaa-0000-4000-8000-000000000009";
    Json unnamed = listItem(3);
    unnamed["customer_name"] = nullptr;
    Json notSent = listReply(Json::array());
    notSent["no_send"] = false;
    // One bad item fails the whole list instead of being left out. An item needs exactly one
    // target: store 5 matches none of those given, shop(3) given twice matches twice, and both are
    // refused with the same message.
    const struct {
        const char *name;
        Json reply;
        QList<InvoiceDraftTarget> targets;
        QString message;
    } cases[] = {
        {"31 items", listReply(thirtyOne), {shop(3)}, u"Liste indisponible."_s},
        {"no items", Json{{"version", 1}, {"no_send", true}}, {shop(3)}, u"Liste indisponible."_s},
        {"not sent-free", notSent, {shop(3)}, u"Liste indisponible."_s},
        {"a customer name that is no text", listReply({unnamed}), {shop(3)}, u"Liste indisponible."_s},
        {"a draft id in capitals", listReply({upperCase}), {shop(3)}, u"Brouillon hors workspace."_s},
        {"an item of another workspace", listReply({foreign}), {shop(3)}, u"Brouillon hors workspace."_s},
        {"a repeated target and draft", listReply({listItem(3), listItem(3)}), {shop(3)},
         u"Destination indisponible ou dupliquée."_s},
        {"an unmatched scope", listReply({listItem(5)}), {shop(3), shop(4)}, u"Destination indisponible ou dupliquée."_s},
        {"a doubly matched scope", listReply({listItem(3)}), {shop(3), shop(3)},
         u"Destination indisponible ou dupliquée."_s},
    };
    for (const auto &c : cases) {
        transport->answer(kList, jsonText(c.reply));
        EXPECT_EQ(failureOf([&] { test::awaitTask(repository.list(target().workspaceId(), c.targets)); }), c.message)
            << c.name;
    }
}

TEST(InvoicePreparationRepository, SourceHashReadsTheCurrentFingerprintOfAFormSource) {
    auto transport = std::make_shared<FakeLedgraTransport>();
    InvoicePreparationRepository repository(transport);
    // The manual draft gives no fingerprint, and the empty call list shows that this is settled
    // without asking the backend.
    EXPECT_EQ(test::awaitTask(repository.sourceHash(manualPreparationDraft())), std::nullopt);
    EXPECT_TRUE(transport->calls().isEmpty());

    const auto reply = [](Json source) {
        Json answer = preparationScope();
        answer["source"] = std::move(source);
        return jsonText(answer);
    };
    transport->answer(kSource, reply(Json{{"reference", "quorel:sub-1"}, {"sha256", kSourceSha}}));
    EXPECT_EQ(test::awaitTask(repository.sourceHash(quorelPreparationDraft())), QString::fromStdString(kSourceSha));
    EXPECT_EQ(transport->lastCall().parameters["p_source_reference"], Json("quorel:sub-1"));
    // The reply has to name the reference that was asked for and carry a lowercase digest. The
    // capitals are 64 long, so their case is what fails and not the length. A null digest or
    // source is an error too, and does not pass as a draft without a source.
    for (const Json &source : {Json{{"reference", "quorel:sub-2"}, {"sha256", kSourceSha}},
                               Json{{"reference", "quorel:sub-1"}, {"sha256", std::string(64, 'C')}},
                               Json{{"reference", "quorel:sub-1"}, {"sha256", nullptr}}, Json(nullptr)}) {
        transport->answer(kSource, reply(source));
        EXPECT_EQ(failureOf([&] { test::awaitTask(repository.sourceHash(quorelPreparationDraft())); }),
                  u"Source indisponible."_s)
            << source.dump();
    }
}

} // namespace
} // namespace ledgra::invoice_testing
