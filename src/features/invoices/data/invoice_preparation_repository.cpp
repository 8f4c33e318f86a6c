/*
 * Lists, reads and saves invoice preparations over the remote transport, checking each reply
 * against the scope that was asked for before using it. A successful read or save leaves the
 * draft's stamp in a cache shared by the calls of one repository. The next save of that draft
 * sends the stamp's revision, and its source hash if it has one, as the state it expects to
 * replace. A save counts as done once the stored content returned by the service encodes to the
 * same payload as the draft sent.
 */
#include "features/invoices/data/invoice_preparation_repository.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/application/invoice_preparation_codec.h"
#include "features/invoices/domain/invoice_json_values.h"

#include <QRegularExpression>
#include <QSet>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

using StampCache = InvoicePreparationRepository::StampCache;

RemoteFunction function(const QString &name) { return RemoteFunction{u"ledgra"_s, name}; }

Json idText(const EntityId &id) { return qStringToJson(id.value()); }

// The target is part of the key, so the same draft id under two destinations has two separate
// stamps.
QString cacheKey(const QString &targetKey, const QString &draftId) { return targetKey + u'/' + draftId; }

// insert_or_assign replaces an older stamp; a plain insert would keep the first one, and later
// saves would go on expecting an outdated revision.
void remember(StampCache &cache, const InvoicePreparationStamp &stamp) {
    cache.insert_or_assign(cacheKey(stamp.targetKey(), stamp.draftId()), stamp);
}

// Scope first, then the call's own parameters.
Json scopedParameters(const InvoiceDraftTarget &target, const Json &own) {
    Json parameters{{"p_workspace_id", idText(target.workspaceId())},
                    {"p_business_profile_id", idText(target.businessProfileId())},
                    {"p_store_id", idText(target.storeId())}};
    // update() overwrites keys of the same name, so a call's own parameters must not reuse one of
    // the three scope names; those passed in this code do not.
    parameters.update(own);
    return parameters;
}

// The ids are compared as exact text, so the same UUID in capitals does not match. A missing
// member fails like a wrong one, because nothing but the expected value is accepted.
void checkScope(const Json &reply, const InvoiceDraftTarget &target) {
    const Json &version = jsonMember(reply, "version");
    if (!reply.is_object() || !jsonInteger(version) || version != Json(1) ||
        jsonMember(reply, "no_send") != Json(true) ||
        jsonMember(reply, "workspace_id") != idText(target.workspaceId()) ||
        jsonMember(reply, "business_profile_id") != idText(target.businessProfileId()) ||
        jsonMember(reply, "store_id") != idText(target.storeId())) {
        throw FormatException(u"Préparation hors destination."_s);
    }
}

// The parameters are taken by value because the target is still needed after the suspension: a
// reference to a caller's temporary could dangle by the time the reply is checked.
QCoro::Task<Json> scopedCall(std::shared_ptr<LedgraRemoteTransport> transport, QString name,
                             InvoiceDraftTarget target, Json own) {
    QCoro::Task<Json> call = transport->rpc(function(name), scopedParameters(target, own));
    const Json reply = co_await std::move(call);
    checkScope(reply, target);
    co_return reply;
}

bool isLowerUuid(const Json &value) {
    static const QRegularExpression pattern(u"\\A[a-f0-9]{8}(-[a-f0-9]{4}){3}-[a-f0-9]{12}\\z"_s);
    return value.is_string() && pattern.match(jsonToQString(value)).hasMatch();
}

// A listing covers a whole workspace and has no single profile or store, so it does not go through
// scopedCall; the decoder does the scope check instead.
QCoro::Task<QList<InvoicePreparationChoice>> listChoices(std::shared_ptr<LedgraRemoteTransport> transport,
                                                         WorkspaceId workspaceId, QList<InvoiceDraftTarget> targets) {
    QCoro::Task<Json> call = transport->rpc(function(u"list_invoice_preparations_v1"_s),
                                            Json{{"p_workspace_id", idText(workspaceId)},
                                                 {"p_limit", InvoicePreparationRepository::kListLimit}});
    const Json reply = co_await std::move(call);
    co_return decodeInvoicePreparationList(reply, workspaceId, targets);
}

QCoro::Task<InvoiceDraft> readDraft(std::shared_ptr<LedgraRemoteTransport> transport,
                                    std::shared_ptr<StampCache> stamps, InvoicePreparationChoice choice) {
    QCoro::Task<Json> call = scopedCall(transport, u"read_invoice_preparation_v1"_s, choice.target,
                                        Json{{"p_draft_id", qStringToJson(choice.draftId)}});
    const Json reply = co_await std::move(call);
    InvoiceDraft draft = decodeInvoicePreparationReply(reply, choice.target, choice.draftId);
    // The stamp is remembered after the reply has been fully decoded, so a refused reply leaves
    // the cached one in place. This line relies on the decoder giving the draft a stamp.
    remember(*stamps, *draft.preparationStamp());
    co_return draft;
}

QCoro::Task<InvoicePreparationStamp> saveDraft(std::shared_ptr<LedgraRemoteTransport> transport,
                                               std::shared_ptr<StampCache> stamps,
                                               std::optional<InvoicePreparationStamp> stamp, InvoiceDraft draft,
                                               std::optional<QString> sourceSha256) {
    // The payload is encoded once, before the call, and serves both as what is sent and as what
    // the answer is compared with. The draft must have a target and an issue operation id, since
    // both are read straight from their optionals.
    const Json payload = InvoicePreparationCodec::encode(draft);
    const InvoiceDraftTarget target = *draft.target();
    const QString draftId = *draft.issueOperationId();
    // The hash in the stamp comes first, and the caller's is used when there is no stamp or the
    // stamp has none. Reversing this would send the caller's hash in place of the one the saved
    // state stands on.
    std::optional<QString> expectedSource = stamp ? stamp->sourceSha256() : std::nullopt;
    if (!expectedSource) {
        expectedSource = sourceSha256;
    }
    // The expected revision is the stamp's, for example "4" after a save that returned 4, or null
    // when the draft has no usable stamp. The source hash is likewise null when neither side
    // supplies one.
    QCoro::Task<Json> call =
        scopedCall(transport, u"save_invoice_preparation_v1"_s, target,
                   Json{{"p_draft_id", qStringToJson(draftId)},
                        {"p_payload", payload},
                        {"p_expected_revision", stamp ? qStringToJson(stamp->revision()) : Json(nullptr)},
                        {"p_expected_source_sha256", expectedSource ? qStringToJson(*expectedSource) : Json(nullptr)}});
    const Json reply = co_await std::move(call);
    const InvoiceDraft stored = decodeInvoicePreparationReply(reply, target, draftId);
    // The stored draft is encoded again, so both sides of the comparison have gone through the
    // same codec. On a difference the function throws before touching the cache, and a later save
    // still stands on the previous stamp.
    if (!InvoicePreparationEquality::same(InvoicePreparationCodec::encode(stored), payload)) {
        throw FormatException(u"Enregistrement non confirmé."_s);
    }
    remember(*stamps, *stored.preparationStamp());
    co_return *stored.preparationStamp();
}

// A draft without a source reference gives no hash and makes no remote call. A reference without a
// target is refused, as the call would have no scope.
QCoro::Task<std::optional<QString>> readSourceHash(std::shared_ptr<LedgraRemoteTransport> transport,
                                                   InvoiceDraft draft) {
    if (!draft.sourceReference()) {
        co_return std::nullopt;
    }
    const FormatException unavailable(u"Source indisponible."_s);
    if (!draft.target()) {
        throw unavailable;
    }
    const QString reference = *draft.sourceReference();
    QCoro::Task<Json> call = scopedCall(transport, u"read_invoice_preparation_source_v1"_s, *draft.target(),
                                        Json{{"p_source_reference", qStringToJson(reference)}});
    const Json reply = co_await std::move(call);
    const Json &source = jsonMember(reply, "source");
    const Json &sha256 = jsonMember(source, "sha256");
    static const QRegularExpression digest(u"\\A[a-f0-9]{64}\\z"_s);
    // The reply must repeat the requested reference, so the hash of another source cannot be taken
    // for this one, and the hash must be 64 lowercase hex digits.
    if (!source.is_object() || jsonMember(source, "reference") != qStringToJson(reference) || !sha256.is_string() ||
        !digest.match(jsonToQString(sha256)).hasMatch()) {
        throw unavailable;
    }
    co_return jsonToQString(sha256);
}

} // namespace

// The list is accepted as a whole or not at all: one item with a foreign workspace, an unknown
// destination or a missing text throws, and no shortened list is returned.
QList<InvoicePreparationChoice> decodeInvoicePreparationList(const Json &reply, const WorkspaceId &workspaceId,
                                                             const QList<InvoiceDraftTarget> &targets) {
    const FormatException unavailable(u"Liste indisponible."_s);
    const Json &version = jsonMember(reply, "version");
    const Json &items = jsonMember(reply, "items");
    if (!reply.is_object() || !jsonInteger(version) || version != Json(1) ||
        jsonMember(reply, "no_send") != Json(true) || jsonMember(reply, "workspace_id") != idText(workspaceId) ||
        !items.is_array() || items.size() > std::size_t(InvoicePreparationRepository::kListLimit)) {
        throw unavailable;
    }
    QList<InvoicePreparationChoice> choices;
    QSet<QString> seen;
    for (const Json &item : items) {
        if (!item.is_object() || jsonMember(item, "workspace_id") != idText(workspaceId) ||
            !isLowerUuid(jsonMember(item, "draft_id"))) {
            throw FormatException(u"Brouillon hors workspace."_s);
        }
        const QString draftId = jsonToQString(item.at("draft_id"));
        const InvoiceDraftTarget *matched = nullptr;
        // Matches are counted rather than stopping at the first, so two targets with the same ids
        // are refused just as no target is.
        int matches = 0;
        for (const InvoiceDraftTarget &target : targets) {
            if (target.workspaceId() == workspaceId &&
                jsonMember(item, "business_profile_id") == idText(target.businessProfileId()) &&
                jsonMember(item, "store_id") == idText(target.storeId())) {
                matched = &target;
                ++matches;
            }
        }
        // The count must be tested first: with no match the pointer is null, and the short-circuit
        // keeps it from being dereferenced. The same draft id may appear twice if the destinations
        // differ.
        if (matches != 1 || seen.contains(cacheKey(matched->key(), draftId))) {
            throw FormatException(u"Destination indisponible ou dupliquée."_s);
        }
        seen.insert(cacheKey(matched->key(), draftId));
        const Json &customerName = jsonMember(item, "customer_name");
        const Json &model = jsonMember(item, "model");
        const Json &updatedAt = jsonMember(item, "updated_at");
        if (!customerName.is_string() || !model.is_string() || !updatedAt.is_string()) {
            throw unavailable;
        }
        choices.append(InvoicePreparationChoice{draftId, jsonToQString(customerName), jsonToQString(model),
                                                jsonToQString(updatedAt), *matched});
    }
    return choices;
}

// Checks scope, draft id, staleness and revision before the codec sees the payload, so content of
// another draft is never decoded as this one. A missing `stale` is refused like a true one. The
// revision is a text of 1 to 16 digits without a leading zero: "12" passes, "0" and "012" do not.
InvoiceDraft decodeInvoicePreparationReply(const Json &reply, const InvoiceDraftTarget &target,
                                           const QString &draftId) {
    checkScope(reply, target);
    static const QRegularExpression revision(u"\\A[1-9][0-9]{0,15}\\z"_s);
    const Json &revisionText = jsonMember(reply, "revision");
    if (jsonMember(reply, "draft_id") != qStringToJson(draftId) || jsonMember(reply, "stale") != Json(false) ||
        !revisionText.is_string() || !revision.match(jsonToQString(revisionText)).hasMatch() ||
        !jsonMember(reply, "payload").is_object()) {
        throw FormatException(u"Source, droits ou version modifiés."_s);
    }
    return InvoicePreparationCodec::decode(reply, target);
}

InvoicePreparationRepository::InvoicePreparationRepository(std::shared_ptr<LedgraRemoteTransport> transport)
    : m_transport(std::move(transport)), m_stamps(std::make_shared<StampCache>()) {}

// This method and the three calls below pass shared pointers to free coroutines instead of using
// `this` there, so a pending call keeps the transport, and the cache where it needs one, alive
// even if the repository is destroyed first.
QCoro::Task<QList<InvoicePreparationChoice>> InvoicePreparationRepository::list(WorkspaceId workspaceId,
                                                                                QList<InvoiceDraftTarget> targets) {
    return listChoices(m_transport, std::move(workspaceId), std::move(targets));
}

QCoro::Task<InvoiceDraft> InvoicePreparationRepository::read(InvoicePreparationChoice choice) {
    return readDraft(m_transport, m_stamps, std::move(choice));
}

QCoro::Task<InvoicePreparationStamp> InvoicePreparationRepository::save(InvoiceDraft draft,
                                                                        std::optional<QString> sourceSha256) {
    // The stamp is looked up in its own statement because the draft is moved in the next one,
    // where the order in which arguments are initialised is not fixed.
    std::optional<InvoicePreparationStamp> standsOn = stamp(draft);
    return saveDraft(m_transport, m_stamps, std::move(standsOn), std::move(draft), std::move(sourceSha256));
}

QCoro::Task<std::optional<QString>> InvoicePreparationRepository::sourceHash(InvoiceDraft draft) {
    return readSourceHash(m_transport, std::move(draft));
}

// The cached stamp wins over the draft's own. A save returns a stamp and leaves the caller's draft
// as it was, so a draft read at revision 3 and saved as 4 still carries 3, while the cache holds
// 4.
std::optional<InvoicePreparationStamp> InvoicePreparationRepository::stamp(const InvoiceDraft &draft) const {
    if (!draft.issueOperationId() || !draft.target()) {
        return std::nullopt;
    }
    const QString targetKey = draft.target()->key();
    const QString &draftId = *draft.issueOperationId();
    std::optional<InvoicePreparationStamp> found;
    if (const auto cached = m_stamps->find(cacheKey(targetKey, draftId)); cached != m_stamps->end()) {
        found = cached->second;
    } else {
        found = draft.preparationStamp();
    }
    // A stamp carried over from another draft or destination, for example by a copy given a new
    // operation id, is ignored, and the draft is then saved like one without a stamp.
    if (!found || found->draftId() != draftId || found->targetKey() != targetKey) {
        return std::nullopt;
    }
    return found;
}

} // namespace ledgra
