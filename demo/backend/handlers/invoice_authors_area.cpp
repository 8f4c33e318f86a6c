// Who may sign invoices: every active member of a workspace, with the author
// code printed on its invoices, which the member or a member manager changes.
#include "handlers/invoice_authors.h"
#include "handlers/sample_areas.h"

#include "sample_registry.h"
#include "sample_state.h"

#include <QRegularExpression>

namespace ledgra::sample {

namespace {

using namespace Qt::Literals::StringLiterals;

// Lists who can sign a workspace's invoices and changes the code of one signer. Both functions
// take the members from activeMembers and look the code up by membership id, so a member without a
// code row is still listed, with a null code. authorRow gives the listing and invoiceAuthorOf the
// same shape of row. updateCode writes to the state's rows in place, after its checks of member,
// right, expected code, format and duplicates have passed.
const QString kAuthors = u"ledgra.invoice_authors"_s;
const QString kProfiles = u"public.profiles"_s;

// Null stands both for a missing row and for a row without a code, so updateCode can compare the
// result directly with the caller's expected code.
Json codeOf(const SampleState &state, const Json &membershipId) {
    for (const Json &author : state.rows(kAuthors)) {
        if (author.value("membership_id", Json()) == membershipId) {
            return author.value("author_code", Json());
        }
    }
    return nullptr;
}

// Members manage everyone's code, every member their own.
bool mayEdit(const SampleCall &call, const QString &workspace, const Json &member) {
    const Json &caller = call.membership(workspace);
    return call.state.roleAllows(valueText(caller.value("role", Json())), u"manageMembers"_s) ||
           caller.value("id", Json()) == member.value("id", Json());
}

Json authorRow(const SampleCall &call, const QString &workspace, const Json &member) {
    // Stays null when no profile has the member's user_id or the profile has no display_name; the
    // row then shows "Membre".
    Json name = nullptr;
    for (const Json &profile : call.state.rows(kProfiles)) {
        if (profile.value("id", Json()) == member.value("user_id", Json())) {
            name = profile.value("display_name", Json());
        }
    }
    return Json{{"membership_id", member.at("id")},
                {"workspace_id", member.at("workspace_id")},
                {"display_name", name.is_null() ? Json("Membre") : name},
                {"role", member.value("role", Json())},
                {"avatar_url", nullptr},
                {"author_code", codeOf(call.state, member.at("id"))},
                {"can_edit_code", mayEdit(call, workspace, member)}};
}

QList<Json> activeMembers(const SampleCall &call, const QString &workspace) {
    QList<Json> members;
    for (const Json &member : call.state.rows(QString::fromLatin1(kMembersRelation))) {
        // A member without is_active is left out, since null does not equal true.
        if (valueText(member.value("workspace_id", Json())) == workspace && member.value("is_active", Json()) == Json(true)) {
            members.append(member);
        }
    }
    return members;
}

Json listAuthors(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    call.membership(workspace);
    Json rows = Json::array();
    for (const Json &member : activeMembers(call, workspace)) {
        rows.push_back(authorRow(call, workspace, member));
    }
    return rows;
}

Json updateCode(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString membership = uuidArgument(arguments, "p_membership_id");
    // The member pointer below points into this list, so the list has to stay in a local until the
    // function ends.
    const QList<Json> members = activeMembers(call, workspace);
    const Json *member = nullptr;
    for (const Json &candidate : members) {
        if (valueText(candidate.at("id")) == membership) {
            member = &candidate;
        }
    }
    call.membership(workspace);
    if (!member) {
        throw SampleError::rest(404, u"P0002"_s, u"ledgra_invoice_author_not_found"_s);
    }
    if (!mayEdit(call, workspace, *member)) {
        throw SampleError::permissionDenied();
    }
    const Json membershipId = member->at("id");
    // The caller sends the code it last saw. If that was "AB1" and the row now holds "AB2", the
    // change is refused instead of overwriting the newer code. A first code needs a null or absent
    // p_expected_code.
    if (codeOf(call.state, membershipId) != arguments.value("p_expected_code", Json())) {
        throw SampleError::rest(409, u"P0001"_s, u"ledgra_invoice_author_code_revision_conflict"_s);
    }
    const QString code = textArgument(arguments, "p_author_code");
    // Allows 1 to 32 characters, the first a letter or digit: "A-1" passes, "-A1" does not. \z
    // also refuses a trailing newline, which $ would let through.
    static const QRegularExpression pattern(u"\\A[A-Za-z0-9][A-Za-z0-9_-]{0,31}\\z"_s);
    if (!pattern.match(code).hasMatch()) {
        throw SampleError::invalidParameter(u"invalid p_author_code"_s);
    }
    QList<Json> &authors = call.state.rows(kAuthors);
    // The member's own row is skipped, so saving an unchanged code succeeds. Rows of inactive
    // members still count, so their codes stay taken. Case matters: "ab" and "AB" are two codes.
    for (const Json &author : authors) {
        if (valueText(author.value("workspace_id", Json())) == workspace &&
            author.value("membership_id", Json()) != membershipId && valueText(author.value("author_code", Json())) == code) {
            throw SampleError::rest(409, u"23505"_s,
                                    u"duplicate key value violates unique constraint \"invoice_authors_code_key\""_s);
        }
    }
    bool updated = false;
    for (Json &author : authors) {
        if (author.value("membership_id", Json()) == membershipId) {
            author["author_code"] = code.toStdString();
            updated = true;
        }
    }
    // A first code has no row to change, so one is added; the flag prevents a second row for the
    // same membership.
    if (!updated) {
        authors.append(Json{{"id", newUuid().toStdString()},
                            {"workspace_id", workspace.toStdString()},
                            {"membership_id", membershipId},
                            {"author_code", code.toStdString()}});
    }
    call.console(u"Code auteur %1 enregistré."_s.arg(code));
    return Json{{"membership_id", membershipId}, {"workspace_id", workspace.toStdString()},
                {"author_code", code.toStdString()}};
}

} // namespace

// can_edit_code in the result tells what the caller may do, not what the returned author may do.
Json invoiceAuthorOf(const SampleCall &call, const QString &workspaceId, const Json &membershipId) {
    for (const Json &member : activeMembers(call, workspaceId)) {
        if (member.at("id") == membershipId) {
            return authorRow(call, workspaceId, member);
        }
    }
    return nullptr;
}

void registerInvoiceAuthorsArea(SampleRegistry &registry) {
    // Read and written through the functions only.
    SampleTable authors{u"ledgra"_s, u"invoice_authors"_s,
                        {u"id"_s, u"workspace_id"_s, u"membership_id"_s, u"author_code"_s}};
    // One code row per membership, and a code once per workspace; two workspaces may use the same
    // code.
    authors.uniqueKeys = {{u"membership_id"_s}, {u"workspace_id"_s, u"author_code"_s}};
    registry.addTable(authors);

    registry.addRpc({u"ledgra"_s, u"list_invoice_authors_v3"_s, {u"p_workspace_id"_s}, listAuthors, {}});
    registry.addRpc({u"ledgra"_s, u"update_invoice_author_code_v1"_s,
                     {u"p_workspace_id"_s, u"p_membership_id"_s, u"p_expected_code"_s, u"p_author_code"_s},
                     updateCode, {}});
}

} // namespace ledgra::sample
