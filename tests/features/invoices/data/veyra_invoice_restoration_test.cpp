// Non-payable historical copies: listed, read and restored from one revision,
// and the messages the Veyra dialogs show for any failure.
#include "await_task.h"
#include "failure_text.h"
#include "invoice_data_test_support.h"
#include "invoice_issuer_test_support.h"

#include "features/invoices/data/supabase_veyra_invoice_restoration_repository.h"
#include "features/invoices/domain/import_fingerprint.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using test::awaitTask;
using test::messageOf;

// Listing stands alone. A restoration calls the version, the restore and then the read of the
// copy, in that order.
const QString kList = u"ledgra.list_veyra_historical_copies_v1"_s;
const QString kRead = u"ledgra.read_veyra_historical_copy_v1"_s;
const QString kVersion = u"ledgra.read_veyra_invoice_version_v1"_s;
const QString kRestore = u"ledgra.restore_veyra_invoice_version_v1"_s;
// One message for everything that forbids a restoration once the version is read, the short reason
// included.
const QString kVersionMessage = u"Chargez une version autorisée avec sa justification."_s;
// The general message for a failure without a text of its own.
const QString kUnavailable = u"Action indisponible. Vérifiez vos droits et actualisez la facture."_s;

// Standard text, as the JSON values need it; the typed id can't go into them directly.
std::string workspaceText() {
    return target().workspaceId().value().toStdString();
}

// A copy that may be listed: payable is exactly false and the render kind is a known one. The test
// below also accepts "issued_full_snapshot".
Json summaryRow(const Json &changes = Json::object()) {
    Json row{{"id", "arc-1"}, {"number", "FA1B3"}, {"source_revision", 2}, {"payable", false},
             {"render_kind", "legacy_net_summary"}};
    row.update(changes);
    return row;
}

// FA1B2 is both the source and the bill that keeps the obligation, while FA1B3 is just the number
// of the copy. The snapshot repeats that the document is historical and not payable.
Json copyReply(const Json &changes = Json::object()) {
    Json reply{{"workspace_id", workspaceText()},
               {"id", "arc-1"},
               {"source_bill", "FA1B2"},
               {"obligation_bill", "FA1B2"},
               {"number", "FA1B3"},
               {"payable", false},
               {"obligation_created", false},
               {"document_snapshot", {{"historical_copy", true}, {"payable", false}, {"number", "FA1B3"}}}};
    reply.update(changes);
    return reply;
}

// A version that may be restored: it echoes the bill and revision asked for, grants the price
// right and brings back no confirmed payment. Its hash is the one the restore request sends.
Json versionReply(const Json &changes = Json::object()) {
    Json reply{{"bill_ref", "FA1B2"},
               {"revision", 2},
               {"can_change_price", true},
               {"restores_confirmed_payments", false},
               {"current_source_sha256", kSha.toStdString()}};
    reply.update(changes);
    return reply;
}

// The archive id and the number lead to the copy that is read back; the other values must confirm
// that nothing became payable.
Json restoredReply(const Json &changes = Json::object()) {
    Json reply{{"archive_id", "arc-1"},     {"number", "FA1B3"},          {"historical_copy", true},
               {"payable", false},          {"obligation_created", false}, {"obligation_bill", "FA1B2"}};
    reply.update(changes);
    return reply;
}

struct Restoring {
    FakeLedgraTransport transport;
    SupabaseVeyraInvoiceRestorationRepository repository{transport};

    // The three replies agree with one another on arc-1, FA1B2 and FA1B3, so a restoration
    // succeeds unless a test overrides one of them.
    Restoring() {
        transport.answer(kVersion, jsonText(versionReply()));
        transport.answer(kRestore, jsonText(restoredReply()));
        transport.answer(kRead, jsonText(copyReply()));
    }
    // The bill is fixed at FA1B2 and the defaults match versionReply, so a test passes just the
    // reason or revision it is about.
    VeyraHistoricalCopy restore(const QString &reason = u"Copie pour le client"_s, qint64 revision = 2) {
        return awaitTask(repository.restore(target(), u"FA1B2"_s, revision, reason));
    }
    QStringList targets() const { return callTargets(transport); }
};

TEST(VeyraInvoiceRestoration, ListsTheNonPayableCopiesOfABill) {
    FakeLedgraTransport transport;
    SupabaseVeyraInvoiceRestorationRepository repository(transport);
    transport.answer(kList, jsonText(Json::array(
                                {summaryRow(), summaryRow({{"id", "arc-2"}, {"number", "FA1B4"}, {"source_revision", 1},
                                                           {"render_kind", "issued_full_snapshot"}})})));
    const QList<VeyraHistoricalCopySummary> copies =
        awaitTask(repository.list(target().workspaceId(), u" fa1b2 "_s));
    // Here the reference is sent exactly as given, spaces and lower case included.
    EXPECT_EQ(transport.lastCall().parameters,
              (Json{{"p_workspace_id", workspaceText()}, {"p_source_bill", " fa1b2 "}}));
    // The order of the reply is kept: revision 2 comes before revision 1.
    EXPECT_EQ(copies, (QList<VeyraHistoricalCopySummary>{{u"arc-1"_s, u"FA1B3"_s, 2}, {u"arc-2"_s, u"FA1B4"_s, 1}}));

    // A payable copy refuses the whole list even after a valid one. A null in payable is refused
    // as well, since it must be exactly false and not merely absent.
    const std::vector<std::pair<const char *, std::pair<Json, QString>>> refused{
        {"no list", {Json::object(), u"Liste historique invalide."_s}},
        {"a payable copy", {Json::array({summaryRow(), summaryRow({{"payable", true}})}), u"Résumé historique invalide."_s}},
        {"payable missing", {Json::array({summaryRow({{"payable", nullptr}})}), u"Résumé historique invalide."_s}},
        {"an unknown render kind", {Json::array({summaryRow({{"render_kind", "pdf"}})}), u"Résumé historique invalide."_s}},
        {"revision 0", {Json::array({summaryRow({{"source_revision", 0}})}), u"Résumé historique invalide."_s}},
        {"an id that is a number", {Json::array({summaryRow({{"id", 7}})}), u"Résumé historique invalide."_s}},
    };
    for (const auto &[name, c] : refused) {
        SCOPED_TRACE(name);
        // Replaces the list prepared before, so the cases can share one repository.
        transport.answer(kList, jsonText(c.first));
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(repository.list(target().workspaceId(), u"FA1B2"_s)); }),
                  c.second);
    }
}

TEST(VeyraInvoiceRestoration, ReadsOneCopyOfTheExpectedBillAndNumber) {
    FakeLedgraTransport transport;
    SupabaseVeyraInvoiceRestorationRepository repository(transport);
    transport.answer(kRead, jsonText(copyReply()));
    const VeyraHistoricalCopy copy =
        awaitTask(repository.read(target().workspaceId(), u"arc-1"_s, u"FA1B2"_s, u"FA1B3"_s));
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", workspaceText()}, {"p_archive_id", "arc-1"}}));
    EXPECT_EQ(copy.number, u"FA1B3"_s);
    EXPECT_EQ(copy.sourceBill, u"FA1B2"_s);
    // The snapshot is handed on unchanged, as raw JSON.
    EXPECT_EQ(copy.documentSnapshot, copyReply()["document_snapshot"]);

    // Each row departs from what was asked or from what a historical copy may be. The bill is
    // checked twice, as source and as obligation, so a copy tied to FA1B9 on either side is
    // refused.
    const std::vector<std::pair<const char *, Json>> refused{
        {"another obligation bill", copyReply({{"obligation_bill", "FA1B9"}})},
        {"another source bill", copyReply({{"source_bill", "FA1B9"}})},
        {"another number", copyReply({{"number", "FA1B4"}})},
        {"another archive", copyReply({{"id", "arc-2"}})},
        {"another workspace", copyReply({{"workspace_id", idText(1, 9)}})},
        {"payable", copyReply({{"payable", true}})},
        {"an obligation created", copyReply({{"obligation_created", true}})},
        {"a snapshot that is a list", copyReply({{"document_snapshot", Json::array()}})},
        {"no object", Json::array()},
    };
    for (const auto &[name, reply] : refused) {
        SCOPED_TRACE(name);
        transport.answer(kRead, jsonText(reply));
        EXPECT_EQ(messageOf<FormatException>([&] {
                      awaitTask(repository.read(target().workspaceId(), u"arc-1"_s, u"FA1B2"_s, u"FA1B3"_s));
                  }),
                  u"Archive historique hors périmètre."_s);
    }
}

TEST(VeyraInvoiceRestoration, RestoresFromAnAllowedVersionAndReadsTheCopyBack) {
    Restoring restoring;
    const VeyraHistoricalCopy copy = restoring.restore(u"  Copie pour le client "_s);
    // The version comes first because its hash is needed for the restore, and the read comes last
    // because it needs the archive id from the restore reply.
    ASSERT_EQ(restoring.targets(), (QStringList{kVersion, kRestore, kRead}));
    EXPECT_EQ(restoring.transport.calls()[0].parameters,
              (Json{{"p_workspace_id", workspaceText()}, {"p_bill_ref", "FA1B2"}, {"p_revision", 2}}));
    // The hash is the current one from the version reply, and the reason is trimmed. The profile
    // and the store come from the target.
    Json expected{{"p_workspace_id", workspaceText()},
                  {"p_business_profile_id", target().businessProfileId().value().toStdString()},
                  {"p_store_id", target().storeId().value().toStdString()},
                  {"p_source_bill", "FA1B2"},
                  {"p_source_revision", 2},
                  {"p_expected_source_sha256", kSha.toStdString()},
                  {"p_reason", "Copie pour le client"}};
    // The key is made from the seven values above. The right side of an assignment is evaluated
    // first, so the new entry isn't yet in the object when it is hashed.
    expected["p_idempotency_key"] = ("historical:" + ImportFingerprint::row(expected)).toStdString();
    EXPECT_EQ(restoring.transport.calls()[1].parameters, expected);
    // arc-1 is taken from the restore reply, as the caller never gives an archive id.
    EXPECT_EQ(restoring.transport.calls()[2].parameters,
              (Json{{"p_workspace_id", workspaceText()}, {"p_archive_id", "arc-1"}}));
    EXPECT_EQ(copy.number, u"FA1B3"_s);

    // The same revision and trimmed reason give the same key; another reason another.
    Restoring again;
    again.restore(u"Copie pour le client"_s);
    // A second attempt from a new fixture repeats the key: nothing in it depends on the time or on
    // the instance.
    EXPECT_EQ(again.transport.callsTo(kRestore).first().parameters["p_idempotency_key"],
              expected["p_idempotency_key"]);
    Restoring other;
    other.restore(u"Autre motif"_s);
    EXPECT_NE(other.transport.callsTo(kRestore).first().parameters["p_idempotency_key"],
              expected["p_idempotency_key"]);
}

TEST(VeyraInvoiceRestoration, TheVersionIsReadFirstAndMustAllowTheRestoration) {
    const struct {
        const char *name;
        Json version;
        QString reason;
    } refused[] = {
        {"a two-character reason", versionReply(), u"  ok  "_s},
        {"an upper-case hash", versionReply({{"current_source_sha256", QString(64, u'A').toStdString()}}),
         u"Copie"_s},
        {"a short hash", versionReply({{"current_source_sha256", QString(63, u'a').toStdString()}}), u"Copie"_s},
        {"no price right", versionReply({{"can_change_price", false}}), u"Copie"_s},
        {"confirmed payments restored", versionReply({{"restores_confirmed_payments", true}}), u"Copie"_s},
        {"the payments flag missing", versionReply({{"restores_confirmed_payments", nullptr}}), u"Copie"_s},
        {"another revision", versionReply({{"revision", 3}}), u"Copie"_s},
        {"the revision as 2.0", versionReply({{"revision", 2.0}}), u"Copie"_s},
        {"another bill", versionReply({{"bill_ref", "fa1b2"}}), u"Copie"_s},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        Restoring restoring;
        restoring.transport.answer(kVersion, jsonText(c.version));
        EXPECT_EQ(messageOf<VeyraInvoiceActionFailure>([&] { restoring.restore(c.reason); }), kVersionMessage);
        // The run stops after the version, so no restore is requested.
        EXPECT_EQ(restoring.targets(), QStringList{kVersion});
    }

    // The restore was requested in these cases, but its reply doesn't describe a harmless copy or
    // lacks the id needed to read it.
    const std::vector<std::pair<const char *, Json>> badCopies{
        {"payable", restoredReply({{"payable", true}})},
        {"not a historical copy", restoredReply({{"historical_copy", false}})},
        {"an obligation created", restoredReply({{"obligation_created", true}})},
        {"the obligation elsewhere", restoredReply({{"obligation_bill", "FA1B3"}})},
        {"no archive id", restoredReply({{"archive_id", nullptr}})},
    };
    for (const auto &[name, reply] : badCopies) {
        SCOPED_TRACE(name);
        Restoring restoring;
        restoring.transport.answer(kRestore, jsonText(reply));
        EXPECT_EQ(messageOf<FormatException>([&] { restoring.restore(); }), u"Copie historique invalide."_s);
        // A refused reply ends the run before its archive id is used.
        EXPECT_EQ(restoring.transport.callCount(kRead), 0);
    }

    // The copy read back must be the one restored.
    Restoring readBack;
    // The restore reply named FA1B3, which becomes the number expected of the copy, so FA1B4 is
    // refused by the same check as a direct read.
    readBack.transport.answer(kRead, jsonText(copyReply({{"number", "FA1B4"}})));
    EXPECT_EQ(messageOf<FormatException>([&] { readBack.restore(); }), u"Archive historique hors périmètre."_s);
}

TEST(VeyraInvoiceActionFailure, DescribesEveryFailureInFrench) {
    // Gives an exception pointer, the form describe takes, so REST failures stand beside the
    // others in the table.
    const auto rest = [](const char *code, const char *message) {
        return FakeLedgraTransport::restError(QString::fromLatin1(code), QString::fromLatin1(message));
    };
    const QString owner = u"Cette action est réservée au propriétaire vérifié."_s;
    // The message decides, not the code: 42501 leads to the owner text or to the general one, and
    // P0001 to two different texts. Spaces and line breaks around the message are ignored, but its
    // case counts, so the upper-case form falls back to the general text. A FormatException
    // doesn't show its own words. A null pointer must be handled apart, since rethrowing one is
    // undefined.
    const std::vector<std::pair<std::exception_ptr, QString>> cases{
        {std::make_exception_ptr(VeyraInvoiceActionFailure(kVersionMessage)), kVersionMessage},
        {rest("P0001", "ledgra_replacement_requires_credit_note"),
         u"Cette facture émise doit être corrigée par un avoir. Son original est conservé."_s},
        {rest("P0001", "ledgra_replacement_payment_increase_requires_payment_flow"),
         u"L’augmentation de l’avance exige un enregistrement de paiement séparé."_s},
        {rest("40001", "ledgra_invoice_source_revision_conflict"),
         u"La facture a changé. Actualisez la source et vérifiez les montants."_s},
        {rest("42501", "ledgra_invoice_replacement_owner_required"), owner},
        {rest("42501", "  ledgra_historical_copy_owner_required \n"), owner},
        {rest("42501", "LEDGRA_HISTORICAL_COPY_OWNER_REQUIRED"), kUnavailable},
        {rest("42501", "permission denied for function restore_veyra_invoice_version_v1"), kUnavailable},
        {std::make_exception_ptr(FormatException(u"Copie historique invalide."_s)), kUnavailable},
        {std::make_exception_ptr(std::runtime_error("boom")), kUnavailable},
        {nullptr, kUnavailable},
    };
    for (const auto &[error, message] : cases) {
        // The expected text is printed on a failure, which tells the cases of this loop apart.
        EXPECT_EQ(VeyraInvoiceActionFailure::describe(error), message) << message.toStdString();
    }
}

} // namespace
} // namespace ledgra::invoice_testing
