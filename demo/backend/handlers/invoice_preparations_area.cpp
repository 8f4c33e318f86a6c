// Saved invoice preparations: unissued drafts a member keeps on the server, per
// shop and draft, each save on the revision it read; and the form submissions
// a draft may come from, with the fingerprint a save must still match.
#include "handlers/invoice_authors.h"
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QCryptographicHash>

#include <algorithm>

namespace ledgra::sample {

namespace {

using namespace Qt::Literals::StringLiterals;

// These relation names are the keys handed to call.state.rows(). Of the three, savePreparation
// writes to the preparations alone; sources and stores are looked up here and never changed.
const QString kPreparations = u"ledgra.invoice_preparations"_s;
const QString kSources = u"ledgra.invoice_preparation_sources"_s;
const QString kStores = u"ledgra.stores"_s;

// The three ids that place a preparation. The functions below get theirs from scopeOf, which
// returns one only after the permission and shop checks have passed. reply() holds the fields
// shared by the scoped replies, to which replyOf and readSource add their own.
struct Scope {
    QString workspace;
    QString brand;
    QString store;

    Json reply() const {
        return Json{{"version", 1},
                    {"no_send", true},
                    {"workspace_id", workspace.toStdString()},
                    {"business_profile_id", brand.toStdString()},
                    {"store_id", store.toStdString()}};
    }
};

// The shop of the brand and workspace, within the caller's reach, for a member
// who may prepare invoices.
Scope scopeOf(SampleCall &call, const Json &arguments) {
    // The ids are parsed before anything is looked up, then come the permission, the member's own
    // shop and last the shop row. A member kept to another shop is therefore refused in the same
    // way whether or not the requested shop exists.
    Scope scope{uuidArgument(arguments, "p_workspace_id"), uuidArgument(arguments, "p_business_profile_id"),
                uuidArgument(arguments, "p_store_id")};
    call.requirePermission(scope.workspace, u"createInvoice"_s);
    // A null store_id on the membership means the member is not kept to one shop.
    const Json keptTo = call.membership(scope.workspace).value("store_id", Json());
    if (!keptTo.is_null() && valueText(keptTo) != scope.store) {
        throw SampleError::permissionDenied();
    }
    // All three ids must sit on the same row, so a real shop named together with another brand or
    // workspace ends in the 404 below.
    for (const Json &store : call.state.rows(kStores)) {
        if (valueText(store.value("id", Json())) == scope.store &&
            valueText(store.value("workspace_id", Json())) == scope.workspace &&
            valueText(store.value("business_profile_id", Json())) == scope.brand) {
            return scope;
        }
    }
    throw SampleError::rest(404, u"P0002"_s, u"ledgra_store_not_found"_s);
}

[[noreturn]] void sourceNotFound() {
    throw SampleError::rest(404, u"P0002"_s, u"ledgra_invoice_preparation_source_not_found"_s);
}

// Returns a pointer into the state's own row, or null when the workspace has no such reference.
// The callers treat null differently: replyOf marks the draft stale, while savePreparation and
// readSource answer 404.
const Json *sourceOf(SampleState &state, const QString &workspace, const QString &reference) {
    for (const Json &source : state.rows(kSources)) {
        if (valueText(source.value("workspace_id", Json())) == workspace &&
            valueText(source.value("reference", Json())) == reference) {
            return &source;
        }
    }
    return nullptr;
}

// The submission's fingerprint: its answers and form fields as stored.
std::string fingerprintOf(const Json &source) {
    // Missing answers count as an empty object and missing form fields as an empty array, so
    // leaving them out or storing them empty gives the same fingerprint. No other column takes
    // part: changing one of those does not make a saved draft stale.
    const Json content{{"answers", source.value("answers", Json::object())},
                       {"form_fields", source.value("form_fields", Json::array())}};
    return QCryptographicHash::hash(QByteArray::fromStdString(canonicalJson(content)), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// A draft belongs to its shop, its id and its creator, the same three columns as the table's
// unique key. Two members may use one draft id in one shop without seeing each other's row. The
// pointer is mutable because savePreparation updates the row through it.
Json *preparationOf(SampleCall &call, const Scope &scope, const QString &draftId) {
    for (Json &row : call.state.rows(kPreparations)) {
        if (valueText(row.value("store_id", Json())) == scope.store &&
            valueText(row.value("draft_id", Json())) == draftId &&
            valueText(row.value("created_by", Json())) == call.signedInUser().id) {
            return &row;
        }
    }
    return nullptr;
}

// A read or save reply: the stored payload with the source and author it
// names as they are now. A source that changed since the save makes it stale.
Json replyOf(SampleCall &call, const Scope &scope, const Json &row) {
    const Json &payload = row.at("payload");
    Json reply = scope.reply();
    reply["draft_id"] = row.at("draft_id");
    // The revision travels as text, and savePreparation compares p_expected_revision with the same
    // text form. A client can send back what it read unchanged, whereas the JSON number 3 would
    // not equal "3".
    reply["revision"] = std::to_string(row.at("revision").get<qint64>());
    reply["payload"] = payload;
    // These defaults stand for a draft that names no source: nothing to show and nothing that
    // could have gone stale.
    reply["source_sha256"] = nullptr;
    reply["source"] = nullptr;
    reply["stale"] = false;
    const Json reference = payload.value("source_reference", Json());
    if (reference.is_string()) {
        // The source is looked up again for each reply, so the answers and form fields returned
        // are the present ones, not a copy from the time of the save.
        if (const Json *source = sourceOf(call.state, scope.workspace, valueText(reference))) {
            const std::string sha = fingerprintOf(*source);
            reply["source_sha256"] = sha;
            reply["source"] = Json{{"reference", reference},
                                   {"sha256", sha},
                                   {"answers", source->value("answers", Json::object())},
                                   {"form_fields", source->value("form_fields", Json::array())}};
            // Right after a save both fingerprints come from the same content and this is false.
            // It turns true once the stored answers or form fields differ from what was saved
            // against.
            reply["stale"] = row.value("saved_source_sha256", Json()) != Json(sha);
        } else {
            // The draft names a source that is no longer found. Source and fingerprint stay null,
            // and the stale flag tells this case from a draft that never had a source.
            reply["stale"] = true;
        }
    }
    const Json author = payload.value("author_membership_id", Json());
    reply["author"] = author.is_string() ? invoiceAuthorOf(call, scope.workspace, author) : Json(nullptr);
    return reply;
}

Json listPreparations(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 30);
    const Json keptTo = call.membership(workspace).value("store_id", Json());
    QList<Json> rows;
    // Members see their own drafts only, narrowed to their shop if they are kept to one. Filtering
    // comes before the cut to the limit, so other members' rows do not use up places.
    for (const Json &row : call.state.rows(kPreparations)) {
        if (valueText(row.value("workspace_id", Json())) == workspace &&
            valueText(row.value("created_by", Json())) == call.signedInUser().id &&
            (keptTo.is_null() || row.value("store_id", Json()) == keptTo)) {
            rows.append(row);
        }
    }
    // The operands are swapped to put the latest save first, and rows with equal times keep their
    // stored order. The times are compared as text, which follows real time only while they share
    // one format; savePreparation writes them all with toIso8601.
    std::stable_sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) {
        return valueText(b.value("updated_at", Json())) < valueText(a.value("updated_at", Json()));
    });
    Json items = Json::array();
    // mid() returns the whole list when it is shorter than the limit. The items carry neither
    // payload nor revision, so a draft has to be read with readPreparation before it can be saved
    // again.
    for (const Json &row : rows.mid(0, limit)) {
        items.push_back(Json{{"workspace_id", row.at("workspace_id")},
                             {"business_profile_id", row.at("business_profile_id")},
                             {"store_id", row.at("store_id")},
                             {"draft_id", row.at("draft_id")},
                             {"customer_name", row.value("customer_name", Json(""))},
                             {"model", row.value("model", Json(""))},
                             {"updated_at", row.value("updated_at", Json(""))}});
    }
    return Json{{"version", 1}, {"no_send", true}, {"workspace_id", workspace.toStdString()}, {"items", items}};
}

Json readPreparation(SampleCall &call, const Json &arguments) {
    const Scope scope = scopeOf(call, arguments);
    const Json *row = preparationOf(call, scope, uuidArgument(arguments, "p_draft_id"));
    if (!row) {
        throw SampleError::rest(404, u"P0002"_s, u"ledgra_invoice_preparation_not_found"_s);
    }
    return replyOf(call, scope, *row);
}

Json savePreparation(SampleCall &call, const Json &arguments) {
    const Scope scope = scopeOf(call, arguments);
    const QString draftId = uuidArgument(arguments, "p_draft_id");
    const Json payload = arguments.value("p_payload", Json());
    // JSON comparison takes 1.0 as equal to 1, hence the separate integer test. The operation_id
    // must repeat the draft id, so a payload cannot be stored under a draft other than the one it
    // names.
    if (!payload.is_object() || payload.value("version", Json()) != Json(1) ||
        !payload.value("version", Json()).is_number_integer() ||
        payload.value("operation_id", Json()) != Json(draftId.toStdString())) {
        throw SampleError::invalidParameter(u"invalid p_payload"_s);
    }
    Json *row = preparationOf(call, scope, draftId);
    const Json expected = arguments.value("p_expected_revision", Json());
    // Null stands for a draft not saved yet, so a first save must send null or leave the revision
    // out. With a row at revision 3, "3" passes while "2" or null gives the 409, and a revision
    // sent for a draft that does not exist conflicts too.
    const Json current = row ? Json(std::to_string(row->at("revision").get<qint64>())) : Json(nullptr);
    if (expected != current) {
        throw SampleError::rest(409, u"P0001"_s, u"ledgra_invoice_preparation_revision_conflict"_s);
    }
    Json savedSha = nullptr;
    // A payload whose source_reference is not a string skips the source checks and is stored with
    // a null fingerprint.
    if (const Json reference = payload.value("source_reference", Json()); reference.is_string()) {
        const Json *source = sourceOf(call.state, scope.workspace, valueText(reference));
        if (!source) {
            sourceNotFound();
        }
        savedSha = fingerprintOf(*source);
        // The caller must prove which content it worked from: the fingerprint it sends has to be
        // that of the source as it stands now. This runs before any write, so a refused save
        // leaves the stored draft untouched.
        if (arguments.value("p_expected_source_sha256", Json()) != savedSha) {
            throw SampleError::rest(409, u"P0001"_s, u"ledgra_invoice_source_revision_conflict"_s);
        }
    }
    // Name and template are copied into columns of their own for listPreparations to show. value()
    // throws on JSON that is not an object, so the customer is tested first; a name or template of
    // another type becomes an empty string.
    const Json customer = payload.value("customer", Json::object());
    const Json name = customer.is_object() ? customer.value("name", Json("")) : Json("");
    const Json model = payload.value("template", Json(""));
    Json fields{{"payload", payload},
                {"saved_source_sha256", savedSha},
                {"customer_name", name.is_string() ? name : Json("")},
                {"model", model.is_string() ? model : Json("")},
                {"updated_at", call.clock.now().toIso8601().toStdString()}};
    if (row) {
        // update() replaces only the keys present in fields, so the id, shop, creator and draft id
        // of the first save stay. The revision is then raised by one, from 3 to 4 for example.
        row->update(fields);
        (*row)["revision"] = row->at("revision").get<qint64>() + 1;
    } else {
        fields.update(Json{{"id", newUuid().toStdString()},
                           {"draft_id", draftId.toStdString()},
                           {"workspace_id", scope.workspace.toStdString()},
                           {"business_profile_id", scope.brand.toStdString()},
                           {"store_id", scope.store.toStdString()},
                           {"created_by", call.signedInUser().id.toStdString()},
                           {"revision", 1}});
        call.state.rows(kPreparations).append(fields);
        // The append may move the list's storage, so the pointer is taken afterwards, from the row
        // just added.
        row = &call.state.rows(kPreparations).last();
    }
    call.console(u"Brouillon %1 enregistré (révision %2)."_s.arg(draftId).arg(row->at("revision").get<qint64>()));
    // The reply is built from the stored row, so it carries the new revision that the next save
    // has to send.
    return replyOf(call, scope, *row);
}

Json readSource(SampleCall &call, const Json &arguments) {
    const Scope scope = scopeOf(call, arguments);
    const QString reference = textArgument(arguments, "p_source_reference");
    const Json *source = sourceOf(call.state, scope.workspace, reference);
    if (!source) {
        sourceNotFound();
    }
    Json reply = scope.reply();
    // The fingerprint given here is the value savePreparation expects in p_expected_source_sha256,
    // as long as the source does not change in between.
    reply["source"] = Json{{"reference", reference.toStdString()}, {"sha256", fingerprintOf(*source)}};
    return reply;
}

} // namespace

void registerInvoicePreparationsArea(SampleRegistry &registry) {
    // Read and written through the functions only.
    SampleTable preparations{u"ledgra"_s,
                             u"invoice_preparations"_s,
                             {u"id"_s, u"draft_id"_s, u"workspace_id"_s, u"business_profile_id"_s, u"store_id"_s,
                              u"created_by"_s, u"revision"_s, u"payload"_s, u"saved_source_sha256"_s,
                              u"customer_name"_s, u"model"_s, u"updated_at"_s}};
    // This matches the lookup in preparationOf. If one changes, the other must follow, or a save
    // could miss the row it should update.
    preparations.uniqueKeys = {{u"store_id"_s, u"draft_id"_s, u"created_by"_s}};
    registry.addTable(preparations);
    SampleTable sources{u"ledgra"_s, u"invoice_preparation_sources"_s,
                        {u"id"_s, u"workspace_id"_s, u"reference"_s, u"answers"_s, u"form_fields"_s}};
    sources.uniqueKeys = {{u"workspace_id"_s, u"reference"_s}};
    registry.addTable(sources);

    const QStringList scope{u"p_workspace_id"_s, u"p_business_profile_id"_s, u"p_store_id"_s};
    registry.addRpc({u"ledgra"_s, u"list_invoice_preparations_v1"_s, {u"p_workspace_id"_s, u"p_limit"_s},
                     listPreparations, {}});
    registry.addRpc({u"ledgra"_s, u"read_invoice_preparation_v1"_s, scope + QStringList{u"p_draft_id"_s},
                     readPreparation, {}});
    registry.addRpc({u"ledgra"_s, u"save_invoice_preparation_v1"_s,
                     scope + QStringList{u"p_draft_id"_s, u"p_payload"_s, u"p_expected_revision"_s,
                                         u"p_expected_source_sha256"_s},
                     savePreparation, {}});
    registry.addRpc({u"ledgra"_s, u"read_invoice_preparation_source_v1"_s,
                     scope + QStringList{u"p_source_reference"_s}, readSource, {}});
}

} // namespace ledgra::sample
