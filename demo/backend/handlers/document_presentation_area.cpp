// The brand presentation of each shop: read by every member (the invoice
// screens print with it), saved by members who manage the branding, under
// the revision they last read.
#include "handlers/sample_areas.h"

#include "sample_error.h"
#include "sample_registry.h"
#include "sample_state.h"

namespace ledgra::sample {

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kSettings = u"ledgra.document_presentation_settings"_s;

// Read by a shop that has nothing saved yet. Its revision 0 is the same number saveSettings takes
// as current when no row exists, so a first save passes by sending back what was read.
Json defaultPresentation() {
    return Json{{"version", 1},
                {"model", "training"},
                {"brand", Json::object()},
                {"a4_fields", {"author", "email", "phone"}},
                {"pos_fields", {"author", "phone"}},
                {"answers", Json::object()},
                {"revision", 0}};
}

// The ids are compared as JSON values, with no change of case or type. A field absent from the row
// counts as null and so matches only a null argument.
bool sameScope(const Json &row, const Json &arguments) {
    return row.value("workspace_id", Json()) == arguments.at("p_workspace_id") &&
           row.value("business_profile_id", Json()) == arguments.at("p_business_profile_id") &&
           row.value("store_id", Json()) == arguments.at("p_store_id");
}

// All three ids must meet in one stored shop: an existing shop id sent with another brand's id
// gives false.
bool storeOfBrand(const SampleCall &call, const Json &arguments) {
    for (const Json &store : call.state.rows(u"ledgra.stores"_s)) {
        if (store.value("id", Json()) == arguments.at("p_store_id") &&
            store.value("workspace_id", Json()) == arguments.at("p_workspace_id") &&
            store.value("business_profile_id", Json()) == arguments.at("p_business_profile_id")) {
            return true;
        }
    }
    return false;
}

// Answers with a flag instead of an error, because a member without the right may still read.
// saveSettings goes through requirePermission instead.
bool mayManage(const SampleCall &call, const QString &workspace) {
    const Json &member = call.membership(workspace);
    return call.state.roleAllows(valueText(member.value("role", Json())), u"manageBranding"_s);
}

Json readSettings(SampleCall &call, const Json &arguments) {
    const QString workspace = valueText(arguments.at("p_workspace_id"));
    const bool manage = mayManage(call, workspace);
    if (!storeOfBrand(call, arguments)) {
        throw SampleError::invalidParameter(u"ledgra_presentation_scope_mismatch"_s);
    }
    Json presentation = defaultPresentation();
    for (const Json &row : call.state.rows(kSettings)) {
        if (sameScope(row, arguments)) {
            // The saved configuration replaces the defaults whole. Nothing is merged, so a field
            // missing from it stays missing in the answer.
            presentation = row.at("configuration");
            // The row keeps its revision beside the configuration; writing it in here overrides
            // any revision the saved configuration itself carries.
            presentation["revision"] = row.at("revision");
        }
    }
    return Json{{"can_manage", manage}, {"presentation", presentation}};
}

Json saveSettings(SampleCall &call, const Json &arguments) {
    const QString workspace = valueText(arguments.at("p_workspace_id"));
    call.requirePermission(workspace, u"manageBranding"_s);
    // The type checks come before the value is used: a revision sent as "2" or 2.0 is not a JSON
    // integer and is refused here.
    if (!storeOfBrand(call, arguments) || !arguments.at("p_configuration").is_object() ||
        !arguments.at("p_expected_revision").is_number_integer()) {
        throw SampleError::invalidParameter(u"ledgra_presentation_invalid"_s);
    }
    const qint64 expected = arguments.at("p_expected_revision").get<qint64>();
    Json configuration = arguments.at("p_configuration");
    configuration["answers"] = Json::object(); // a brand's answers are never kept
    // A reference, not a copy, so the append and the edits below reach the shared state.
    QList<Json> &rows = call.state.rows(kSettings);
    Json *existing = nullptr;
    for (Json &row : rows) {
        if (sameScope(row, arguments)) {
            existing = &row;
        }
    }
    const qint64 current = existing ? existing->at("revision").get<qint64>() : 0;
    // Stops one member from overwriting another's save. If two read revision 3, the first save
    // stores 4; the second still sends 3 and gets the 409.
    if (expected != current) {
        throw SampleError::rest(409, u"40001"_s, u"ledgra_presentation_revision_conflict"_s);
    }
    if (!existing) {
        rows.append(Json{{"id", newUuid().toStdString()},
                         {"workspace_id", arguments.at("p_workspace_id")},
                         {"business_profile_id", arguments.at("p_business_profile_id")},
                         {"store_id", arguments.at("p_store_id")}});
        // Taken after the append, since growing the list may move its rows. The configuration and
        // revision are then filled in by the same two lines for new and existing rows.
        existing = &rows.last();
    }
    (*existing)["configuration"] = configuration;
    (*existing)["revision"] = current + 1;
    // Set on the local copy after the row took its own, so the caller learns the revision to send
    // with its next save.
    configuration["revision"] = current + 1;
    call.console(u"Présentation de marque enregistrée (révision %1)."_s.arg(current + 1));
    return configuration;
}

} // namespace

void registerDocumentPresentationArea(SampleRegistry &registry) {
    // Read and written through the functions only.
    SampleTable settings{u"ledgra"_s, u"document_presentation_settings"_s,
                         {u"id"_s, u"workspace_id"_s, u"business_profile_id"_s, u"store_id"_s, u"configuration"_s,
                          u"revision"_s}};
    // The same three ids that sameScope compares; change both together.
    settings.uniqueKeys = {{u"workspace_id"_s, u"business_profile_id"_s, u"store_id"_s}};
    registry.addTable(settings);

    const QStringList scope{u"p_workspace_id"_s, u"p_business_profile_id"_s, u"p_store_id"_s};
    registry.addRpc({u"ledgra"_s, u"read_document_presentation_settings_v1"_s, scope, readSettings, {}});
    registry.addRpc({u"ledgra"_s, u"save_document_presentation_settings_v1"_s,
                     scope + QStringList{u"p_expected_revision"_s, u"p_configuration"_s}, saveSettings, {}});
}

} // namespace ledgra::sample
