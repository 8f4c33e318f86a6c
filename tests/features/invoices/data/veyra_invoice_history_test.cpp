// The read side of the historical-invoice lineage: the parameters sent, the
// strict decoders, and failures passed on as they are.
#include "await_task.h"
#include "failure_text.h"
#include "invoice_data_test_support.h"

#include "core/persistence/remote_rest_failure.h"
#include "features/invoices/data/supabase_veyra_invoice_history_repository.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::awaitTask;
using test::messageOf;

// Replies on the fake transport are registered under these names, so a read gets its prepared
// answer when the repository calls exactly this procedure.
const QString kHistory = u"ledgra.read_veyra_invoice_history_v1"_s;
const QString kLineage = u"ledgra.read_veyra_invoice_lineage_v1"_s;
// Built from the same pair (1, 1) as the workspace_id in linkRow, so the default link rows belong
// to the workspace that asks.
const QString kWorkspace = idOf(1, 1);

// A version that decodes without complaint and whose figures agree: the remaining amount goes from
// 30000 to 15000, the delta is -15000, and the total falls from 60000 to 45000. The transfer mixes
// a number and a text on purpose of the later check that both come back with their JSON type.
Json versionRow(const Json &changes = Json::object()) {
    Json row{{"revision", 2},
             {"operation", "replace"},
             {"field_transfers", {{"remaining_minor", {{"before", 30000}, {"after", "15000"}}}}},
             {"paid_delta_minor", 0},
             {"remaining_delta_minor", -15000},
             {"total_before_minor", 60000},
             {"total_after_minor", 45000},
             {"reason", "Remise accordée"},
             {"captured_at", "2026-02-03T09:15:00Z"},
             {"owner_approved", true},
             {"can_restore", true},
             {"financial_quality_before", "verified"},
             {"financial_quality_after", "verified"}};
    // The merge replaces whole top-level values, so a change to field_transfers drops the default
    // transfer. A key set to nullptr stays present as null; a truly missing key has to be erased
    // afterwards.
    row.update(changes);
    return row;
}

// The versions go in as they are given, whatever their type, which lets a test put an object where
// the list belongs.
Json historyReply(const Json &versions, const Json &changes = Json::object()) {
    Json reply{{"bill_ref", "FA1B2"}, {"versions", versions}, {"retention", "indefinite"}};
    reply.update(changes);
    return reply;
}

// A page of these versions (a braced list of one Json would be that Json).
Json pageOf(const std::vector<Json> &versions) {
    return historyReply(Json(versions));
}

// The default link touches FA1B2 as its source and points to FA1B3. The reason is null, which a
// link may have.
Json linkRow(const Json &changes = Json::object()) {
    Json row{{"workspace_id", idText(1, 1)},
             {"source_bill", "FA1B2"},
             {"destination_bill", "FA1B3"},
             {"source_revision", 2},
             {"operation", "restore"},
             {"reason", nullptr}};
    row.update(changes);
    return row;
}

struct HistoryReads {
    // Declared before the repository, which is built with it: members are initialised in this
    // order and destroyed in reverse.
    FakeLedgraTransport transport;
    SupabaseVeyraInvoiceHistoryRepository repository{transport};

    // Prepares the reply, then runs the read to its end. Without a third argument no cursor is
    // given, and the request carries p_before_revision as null.
    VeyraInvoiceHistory read(const Json &reply, const QString &billRef = u"FA1B2"_s,
                             std::optional<qint64> before = std::nullopt) {
        // Registered again at each read, so one fixture can serve several pages in turn.
        transport.answer(kHistory, jsonText(reply));
        return awaitTask(repository.read(WorkspaceId(kWorkspace), billRef, before));
    }
    // Reads with the default reference FA1B2, so a refusal comes from the reply and not from the
    // argument.
    QString refusal(const Json &reply) {
        return messageOf<FormatException>([&] { read(reply); });
    }
};

TEST(VeyraInvoiceHistoryRepository, SendsTheNormalisedReferenceAndReadsAPage) {
    HistoryReads reads;
    // The reference is trimmed and upper-cased before it is sent: "  fa1b2 " becomes "FA1B2". The
    // reply's bill_ref is compared with that normalised form.
    const VeyraInvoiceHistory first =
        reads.read(historyReply(Json::array({versionRow()}), {{"available_before_revision", 2}}), u"  fa1b2 "_s);
    // The whole object is compared, so an additional parameter would fail here too. The page size
    // of 50 comes from the repository, as the caller gives none.
    EXPECT_EQ(reads.transport.lastCall().parameters, (Json{{"p_workspace_id", idText(1, 1)},
                                                           {"p_bill_ref", "FA1B2"},
                                                           {"p_before_revision", nullptr},
                                                           {"p_limit", 50}}));
    ASSERT_EQ(first.versions.size(), 1);
    const VeyraInvoiceVersion &version = first.versions.first();
    EXPECT_EQ(version.revision, 2);
    EXPECT_EQ(version.operation, u"replace"_s);
    // The size is asserted before first() is called, which needs a non-empty list.
    ASSERT_EQ(version.fieldTransfers.size(), 1);
    EXPECT_EQ(version.fieldTransfers.first().first, u"remaining_minor"_s);
    // Transfer values stay raw JSON: 30000 is still a number and "15000" still a text. The amounts
    // of the version itself are converted to integers instead.
    EXPECT_EQ(version.fieldTransfers.first().second, (VeyraInvoiceFieldTransfer{Json(30000), Json("15000")}));
    EXPECT_EQ(version.remainingDelta, -15000);
    EXPECT_EQ(version.totalBefore, 60000);
    EXPECT_EQ(version.totalAfter, 45000);
    EXPECT_EQ(version.reason, u"Remise accordée"_s);
    EXPECT_EQ(version.capturedAt, Instant::parseIso8601(u"2026-02-03T09:15:00Z"_s));
    EXPECT_TRUE(version.ownerApproved);
    EXPECT_TRUE(version.canRestore);
    EXPECT_FALSE(version.hasUnverifiedAmounts());
    // The cursor comes from the reply, not from the versions listed. It is the value handed to the
    // next read as its upper bound.
    EXPECT_EQ(first.availableBeforeRevision, 2);

    // The next page starts before the given revision; an empty page is a page.
    const VeyraInvoiceHistory older = reads.read(historyReply(Json::array()), u"FA1B2"_s, 2);
    EXPECT_EQ(reads.transport.lastCall().parameters["p_before_revision"], 2);
    EXPECT_TRUE(older.versions.isEmpty());
    // This reply has no cursor key at all, which reads as no older revisions and is no error.
    EXPECT_FALSE(older.availableBeforeRevision);
}

TEST(VeyraInvoiceHistoryRepository, AReferenceOfOneTo64CharactersIsRead) {
    HistoryReads reads;
    // The upper bound itself. The reply has to echo these same 64 characters, or it would be
    // refused as another bill's page.
    const QString longest(64, u'A');
    EXPECT_NO_THROW(reads.read(historyReply(Json::array(), {{"bill_ref", longest.toStdString()}}), longest));
    // 65 characters is the first length refused. Three spaces are trimmed to nothing, so they fail
    // like the null string.
    for (const QString &bad : {QString(65, u'A'), u"   "_s, QString()}) {
        // Forgets the successful read above and the previous turn, so the check below speaks of
        // this reference alone.
        reads.transport.clearCalls();
        EXPECT_EQ(messageOf<FormatException>([&] { reads.read(historyReply(Json::array()), bad); }),
                  u"Numéro de facture requis."_s);
        // The reference is checked before the request is made, so a bad one costs no call.
        EXPECT_TRUE(reads.transport.calls().isEmpty());
    }
}

TEST(VeyraInvoiceHistoryRepository, PageAndVersionDecoding) {
    // The message tells how deep the fault lies: the reply as a whole, one version in it, or one
    // amount of a version.
    const QString invalidHistory = u"Historique de facture invalide."_s;
    const QString invalidVersion = u"Version de facture invalide."_s;
    const QString invalidAmount = u"Montant historique invalide."_s;
    // Each row spoils an otherwise valid reply. Amounts must stay strictly within 2^53 on both
    // sides, as number or as text: 9007199254740992 is refused, while 9007199254740991 passes
    // further down. A number written with a fraction, such as 3.0 or 12.0, is refused even though
    // its value is whole. The amount rows cover the paid, remaining and total fields, since one
    // rule holds for all four. The last row shows that a single bad version refuses the whole
    // page.
    const std::vector<std::pair<const char *, std::pair<Json, QString>>> refused{
        {"a lower-case echo", {historyReply(Json::array(), {{"bill_ref", "fa1b2"}}), invalidHistory}},
        {"another retention", {historyReply(Json::array(), {{"retention", "90_days"}}), invalidHistory}},
        {"no retention", {Json{{"bill_ref", "FA1B2"}, {"versions", Json::array()}}, invalidHistory}},
        {"versions no list", {historyReply(Json::object()), invalidHistory}},
        {"a reply no object", {Json::array(), invalidHistory}},
        {"revision 0", {pageOf({versionRow({{"revision", 0}})}), invalidVersion}},
        {"revision 3.0", {pageOf({versionRow({{"revision", 3.0}})}), invalidVersion}},
        {"revision as text", {pageOf({versionRow({{"revision", "3"}})}), invalidVersion}},
        {"no operation", {pageOf({versionRow({{"operation", nullptr}})}), invalidVersion}},
        {"transfers no object", {pageOf({versionRow({{"field_transfers", Json::array()}})}), invalidVersion}},
        {"a transfer no object",
         {pageOf({versionRow({{"field_transfers", {{"total", 12}}}})}), u"Transfert de facture invalide."_s}},
        {"a delta of 2^53", {pageOf({versionRow({{"paid_delta_minor", 9007199254740992LL}})}), invalidAmount}},
        {"a delta of -2^53 as text",
         {pageOf({versionRow({{"paid_delta_minor", "-9007199254740992"}})}), invalidAmount}},
        {"a delta of 12.0", {pageOf({versionRow({{"total_after_minor", 12.0}})}), invalidAmount}},
        {"a delta with a point", {pageOf({versionRow({{"total_after_minor", "12.5"}})}), invalidAmount}},
        {"a delta of words", {pageOf({versionRow({{"total_before_minor", "douze"}})}), invalidAmount}},
        {"a delta that is true", {pageOf({versionRow({{"remaining_delta_minor", true}})}), invalidAmount}},
        {"a reason that is a number", {pageOf({versionRow({{"reason", 3}})}), invalidVersion}},
        {"a quality that is a map",
         {pageOf({versionRow({{"financial_quality_after", Json::object()}})}), invalidVersion}},
        {"one bad version among good ones", {pageOf({versionRow(), versionRow({{"revision", -1}})}),
                                              invalidVersion}},
    };
    for (const auto &[name, c] : refused) {
        SCOPED_TRACE(name);
        HistoryReads reads;
        EXPECT_EQ(reads.refusal(c.first), c.second);
    }

    const struct {
        const char *name;
        // Merged into versionRow, so a case names only the fields it alters.
        Json changes;
        // The delta expected after decoding. It is 0, the default of versionRow, where a case
        // alters another field; an empty value means unknown and must not be read as 0.
        std::optional<qint64> paidDelta;
        // Either an amount that is null or a quality other than "verified", before or after, is
        // enough to mark the version.
        bool unverified;
    } read[] = {
        {"a delta as signed text", {{"paid_delta_minor", "-1500"}}, -1500, false},
        {"a delta with a plus sign", {{"paid_delta_minor", "+1500"}}, 1500, false},
        {"2^53 - 1", {{"paid_delta_minor", 9007199254740991LL}}, 9007199254740991LL, false},
        {"-(2^53 - 1) as text", {{"paid_delta_minor", "-9007199254740991"}}, -9007199254740991LL, false},
        {"a null delta", {{"paid_delta_minor", nullptr}}, std::nullopt, true},
        {"a null remaining delta", {{"remaining_delta_minor", nullptr}}, 0, true},
        {"unverified before", {{"financial_quality_before", "unverified"}}, 0, true},
        {"unverified after", {{"financial_quality_after", "unverified"}, {"financial_quality_before", nullptr}},
         0, true},
    };
    for (const auto &c : read) {
        SCOPED_TRACE(c.name);
        HistoryReads reads;
        // The version is copied out, because the page it belongs to is a temporary that ends with
        // this statement.
        const VeyraInvoiceVersion version = reads.read(pageOf({versionRow(c.changes)})).versions.first();
        EXPECT_EQ(version.paidDelta, c.paidDelta);
        EXPECT_EQ(version.hasUnverifiedAmounts(), c.unverified);
    }
    Json absent = versionRow();
    // Setting null through the changes would leave the key in place. Erasing it shows that a
    // missing delta reads as unknown, like a null one.
    absent.erase("paid_delta_minor");
    EXPECT_FALSE(HistoryReads().read(pageOf({absent})).versions.first().paidDelta);

    // Flags count only when exactly true; an unreadable instant is none.
    HistoryReads reads;
    // These fields give way without refusing the page, unlike the amounts and the revision. A
    // reason may be null, but a reason that is a number was refused above.
    const VeyraInvoiceVersion loose =
        reads
            .read(pageOf({versionRow(
                {{"owner_approved", "true"}, {"can_restore", 1}, {"captured_at", "hier"}, {"reason", nullptr}})}))
            .versions.first();
    EXPECT_FALSE(loose.ownerApproved);
    EXPECT_FALSE(loose.canRestore);
    EXPECT_FALSE(loose.capturedAt);
    EXPECT_FALSE(loose.reason);

    // The cursor to older revisions: a number or its digits, else none.
    const std::vector<std::pair<Json, std::optional<qint64>>> cursors{
        {12, 12}, {"12", 12}, {nullptr, std::nullopt}, {"douze", std::nullopt}, {12.0, std::nullopt}};
    // A cursor that can't be used leaves the field empty and the page stands: 12.0 gives none
    // here, whereas a revision of 3.0 refuses the page.
    for (const auto &[value, expected] : cursors) {
        EXPECT_EQ(reads.read(historyReply(Json::array(), {{"available_before_revision", value}}))
                      .availableBeforeRevision,
                  expected)
            << value.dump();
    }
}

TEST(VeyraInvoiceHistoryRepository, ReadsTheLinksThatTouchTheNumber) {
    FakeLedgraTransport transport;
    SupabaseVeyraInvoiceHistoryRepository repository(transport);
    // FA1B2 is the source of the first link and the destination of the second. Touching the number
    // on one side is enough for a link to be accepted.
    transport.answer(kLineage, jsonText(Json::array({linkRow(), linkRow({{"source_bill", "FA0Z9"},
                                                                           {"destination_bill", "FA1B2"},
                                                                           {"source_revision", 1},
                                                                           {"operation", "replace"},
                                                                           {"reason", "Correction"}})})));
    // Normalised as for the history, but the lineage takes neither a cursor nor a limit.
    const QList<VeyraInvoiceLineage> links = awaitTask(repository.lineage(WorkspaceId(kWorkspace), u" fa1b2"_s));
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", idText(1, 1)}, {"p_bill_ref", "FA1B2"}}));
    ASSERT_EQ(links.size(), 2);
    // The empty last value is the null reason of the default row.
    EXPECT_EQ(links[0], (VeyraInvoiceLineage{u"FA1B2"_s, u"FA1B3"_s, 2, VeyraLineageOperation::restore, {}}));
    EXPECT_EQ(links[1],
              (VeyraInvoiceLineage{u"FA0Z9"_s, u"FA1B2"_s, 1, VeyraLineageOperation::replace, u"Correction"_s}));

    // An empty list means a bill without links; an object in its place is refused below.
    transport.answer(kLineage, "[]");
    EXPECT_TRUE(awaitTask(repository.lineage(WorkspaceId(kWorkspace), u"FA1B2"_s)).isEmpty());

    // Faults in a row share this one message, whether the row is malformed or belongs elsewhere.
    const QString outOfScope = u"Lien historique hors périmètre."_s;
    // In the row of foreign bills, FA0Z8 to FA0Z9 never touches FA1B2. It follows a valid link,
    // and still the whole list is refused instead of the one row being dropped.
    const std::vector<std::pair<const char *, std::pair<Json, QString>>> refused{
        {"a reply no list", {Json::object(), u"Liens historiques invalides."_s}},
        {"operation merge", {Json::array({linkRow({{"operation", "merge"}})}), outOfScope}},
        {"foreign bills",
         {Json::array({linkRow(), linkRow({{"source_bill", "FA0Z8"}, {"destination_bill", "FA0Z9"}})}), outOfScope}},
        {"another workspace", {Json::array({linkRow({{"workspace_id", idText(1, 2)}})}), outOfScope}},
        {"revision 0", {Json::array({linkRow({{"source_revision", 0}})}), outOfScope}},
        {"revision 2.0", {Json::array({linkRow({{"source_revision", 2.0}})}), outOfScope}},
        {"a reason that is a number", {Json::array({linkRow({{"reason", 1}})}), outOfScope}},
        {"a row no object", {Json::array({"FA1B2"}), outOfScope}},
    };
    for (const auto &[name, c] : refused) {
        SCOPED_TRACE(name);
        // Takes the place of the previous reply for this procedure, so the one repository serves
        // all the cases.
        transport.answer(kLineage, jsonText(c.first));
        EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(repository.lineage(WorkspaceId(kWorkspace), u"FA1B2"_s)); }),
                  c.second);
    }
}

TEST(VeyraInvoiceHistoryRepository, BackendRefusalsPassAsTheyAre) {
    FakeLedgraTransport transport;
    SupabaseVeyraInvoiceHistoryRepository repository(transport);
    // The two procedures fail with different codes, so each expectation below also shows which
    // call the error came from.
    transport.fail(kHistory, FakeLedgraTransport::restError(u"42501"_s, u"ledgra_permission_denied"_s, 403));
    transport.fail(kLineage, FakeLedgraTransport::restError(u"PGRST116"_s, u"not found"_s, 404));
    // Reads the code from the RemoteRestFailure itself: a repository that turned the refusal into
    // its own exception type would not satisfy this.
    const auto codeOf = [](const std::function<void()> &read) {
        return test::failureOf<RemoteRestFailure>(read, [](const RemoteRestFailure &e) { return e.restCode(); });
    };
    EXPECT_EQ(codeOf([&] { awaitTask(repository.read(WorkspaceId(kWorkspace), u"FA1B2"_s)); }), u"42501"_s);
    EXPECT_EQ(codeOf([&] { awaitTask(repository.lineage(WorkspaceId(kWorkspace), u"FA1B2"_s)); }), u"PGRST116"_s);
}

} // namespace
} // namespace ledgra::invoice_testing
