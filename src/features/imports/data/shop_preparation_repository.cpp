/*
 * Reads and saves the draft edits of one shop order and decodes both answers under the same strict
 * rules. The values built by scope go out with each call, and echoesScope looks for them in the
 * answer, so a reply for another target or order is refused. decodeReply serves both calls;
 * decodeSaved runs it first, then compares the stored result with what was sent, which is why save
 * keeps its hash and edits until the reply is in.
 */
#include "features/imports/data/shop_preparation_repository.h"

#include "core/domain/ledgra_errors.h"
#include "features/imports/application/shop_draft_edits_codec.h"
#include "features/invoices/domain/invoice_json_values.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const RemoteFunction kRead{u"ledgra"_s, u"read_shop_preparation_v2"_s};
const RemoteFunction kSave{u"ledgra"_s, u"save_shop_preparation_v2"_s};

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

// Type and text must both match: the number 5 does not equal the text "5", and case counts.
bool isText(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

bool isTrue(const Json &value) {
    return value.is_boolean() && value.get<bool>();
}

// The four values every call sends and every reply, and its snapshot, echoes.
bool echoesScope(const Json &value, const InvoiceDraftTarget &target, const QString &sourceReference) {
    return isText(jsonMember(value, "workspace_id"), target.workspaceId().value()) &&
           isText(jsonMember(value, "business_profile_id"), target.businessProfileId().value()) &&
           isText(jsonMember(value, "store_id"), target.storeId().value()) &&
           isText(jsonMember(value, "source_reference"), sourceReference);
}

Json scope(const InvoiceDraftTarget &target, const QString &sourceReference) {
    return Json{{"p_workspace_id", qStringToJson(target.workspaceId().value())},
                {"p_business_profile_id", qStringToJson(target.businessProfileId().value())},
                {"p_store_id", qStringToJson(target.storeId().value())},
                {"p_source_reference", qStringToJson(sourceReference)}};
}

} // namespace

ShopPreparationRepository::ShopPreparationRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

ShopPreparation ShopPreparationRepository::decodeReply(const Json &reply, const InvoiceDraftTarget &target,
                                                       const QString &sourceReference) {
    // \A and \z bind the whole text, where $ would also accept a trailing line break. "12" passes;
    // "0", "007" and "-1" do not. The revision stays text, so its length is not bound by an
    // integer type.
    static const QRegularExpression revisionPattern(u"\\A[1-9][0-9]*\\z"_s);
    const Json &saved = jsonMember(reply, "saved");
    const Json &stale = jsonMember(reply, "stale");
    if (!reply.is_object() || jsonInteger(jsonMember(reply, "version")) != 2 ||
        !isTrue(jsonMember(reply, "no_send")) || !echoesScope(reply, target, sourceReference) ||
        !saved.is_boolean() || !stale.is_boolean()) {
        fail(u"Brouillon hors de la destination."_s);
    }

    ShopPreparation preparation;
    preparation.saved = saved.get<bool>();
    preparation.stale = stale.get<bool>();
    const Json &revision = jsonMember(reply, "revision");
    // Null is tolerated at this point because an unsaved preparation may have no revision; the
    // next test but one demands it once saved is true. For an unsaved reply, a text revision is
    // kept without the pattern check.
    if (!revision.is_null() && !revision.is_string()) {
        fail(u"Révision de brouillon invalide."_s);
    }
    if (revision.is_string()) {
        preparation.revision = jsonToQString(revision);
    }
    if (preparation.saved && (!preparation.revision || !revisionPattern.match(*preparation.revision).hasMatch())) {
        fail(u"Révision de brouillon invalide."_s);
    }

    // With saved and stale both true, the result keeps its revision but has no snapshot and empty
    // edits.
    const bool current = preparation.saved && !preparation.stale;
    if (current) {
        const Json &snapshot = jsonMember(reply, "snapshot");
        if (!snapshot.is_object()) {
            fail(u"Brouillon absent."_s);
        }
        // The snapshot is checked on its own, since a correct outer reply does not prove that the
        // snapshot inside belongs to the same order.
        if (!echoesScope(snapshot, target, sourceReference) || !isTrue(jsonMember(snapshot, "no_send"))) {
            fail(u"Source du brouillon invalide."_s);
        }
        preparation.snapshot = snapshot;
    }

    // One branch is a temporary, so the conditional yields a new value, which the const reference
    // keeps alive to the end of the function. Edits sent with an unsaved or stale reply are
    // ignored, even malformed ones.
    const Json &edits = current ? jsonMember(reply, "draft_edits") : Json::object();
    const Json &author = jsonMember(reply, "author");
    if (!edits.is_object() || (!author.is_null() && !author.is_object())) {
        fail(u"Modifications du brouillon incompatibles."_s);
    }
    preparation.draftEdits = edits;
    if (author.is_object()) {
        preparation.author = author;
    }
    return preparation;
}

ShopPreparation ShopPreparationRepository::decodeSaved(const Json &reply, const InvoiceDraftTarget &target,
                                                       const QString &sourceReference,
                                                       const QString &expectedSourceSha256, const Json &sentEdits) {
    ShopPreparation preparation = decodeReply(reply, target, sourceReference);
    // decodeReply accepts unsaved and stale replies, which are valid answers to a read; after a
    // save they mean no confirmation. The snapshot test must precede its dereference. The edits
    // are compared through the codec's own equality.
    if (!preparation.saved || preparation.stale || !preparation.snapshot ||
        !isText(jsonMember(*preparation.snapshot, "source_sha256"), expectedSourceSha256) ||
        !ShopDraftEditsCodec::same(jsonMember(reply, "draft_edits"), sentEdits)) {
        fail(u"Enregistrement du brouillon non confirmé."_s);
    }
    return preparation;
}

QCoro::Task<ShopPreparation> ShopPreparationRepository::read(InvoiceDraftTarget target, QString sourceReference) {
    // Taken before the first suspension, so that nothing after it goes through the repository.
    LedgraRemoteTransport &transport = m_transport;
    QCoro::Task<Json> call = transport.rpc(kRead, scope(target, sourceReference));
    const Json reply = co_await std::move(call);
    co_return decodeReply(reply, target, sourceReference);
}

QCoro::Task<ShopPreparation> ShopPreparationRepository::save(InvoiceDraftTarget target, QString sourceReference,
                                                             QString expectedSourceSha256, Json draftEdits,
                                                             std::optional<QString> expectedRevision) {
    static const QRegularExpression sha256(u"\\A[a-f0-9]{64}\\z"_s);
    LedgraRemoteTransport &transport = m_transport;
    // Checked before the call, so a hash with 63 digits or a capital letter throws without sending
    // anything.
    if (!sha256.match(expectedSourceSha256).hasMatch()) {
        fail(u"Préparation Shop invalide."_s);
    }
    Json parameters = scope(target, sourceReference);
    parameters["p_expected_source_sha256"] = qStringToJson(expectedSourceSha256);
    // A first save sends the key with null instead of leaving it out.
    parameters["p_expected_revision"] = expectedRevision ? qStringToJson(*expectedRevision) : Json(nullptr);
    // Copied, not moved: decodeSaved still needs the edits to compare them with the reply.
    parameters["p_draft_edits"] = draftEdits;
    QCoro::Task<Json> call = transport.rpc(kSave, std::move(parameters));
    const Json reply = co_await std::move(call);
    co_return decodeSaved(reply, target, sourceReference, expectedSourceSha256, draftEdits);
}

} // namespace ledgra
