/*
 * Lists the authors of a workspace and changes an author's code, through one remote function for
 * each. The public methods hand a coroutine to PostgrestRepositoryErrorMapper::guard with a French
 * label, so exceptions raised while checking input or decoding a reply pass through the guard too.
 * Ids go through Codec::uuid before they are sent, and replies are compared with that same form.
 * The object holds only the transport reference, so its calls share no other state here.
 */
#include "features/invoices/data/supabase_invoice_author_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/postgrest_repository_error_mapper.h"

namespace ledgra {

namespace {

using Codec = LedgraRemoteValueCodec;

// The workspace is compared as text with a row id that has been through Codec::uuid, so
// workspaceId must come in that same form, as readAuthors passes it. A row of another workspace
// raises the exception; it is not skipped.
InvoiceAuthorOption decodeAuthor(const Json &row, const QString &workspaceId) {
    if (!row.is_object()) {
        throw FormatException(QStringLiteral("Auteur invalide"));
    }
    const QString membershipId = Codec::uuid(Codec::text(row, "membership_id"), QStringLiteral("membershipId"));
    const QString rowWorkspace = Codec::uuid(Codec::text(row, "workspace_id"), QStringLiteral("workspaceId"));
    if (rowWorkspace != workspaceId) {
        throw FormatException(QStringLiteral("Auteur hors workspace"));
    }
    const QString displayName = Codec::text(row, "display_name").trimmed();
    const QString role = Codec::text(row, "role").trimmed();
    const std::optional<QString> avatarUrl = Codec::optionalText(row, "avatar_url");
    std::optional<QString> authorCode;
    // An absent, null or blank code means the author has none: "   " gives no code, while the
    // number 12 raises the exception. The string test precedes each conversion, so only text is
    // converted.
    if (const auto code = row.find("author_code");
        code != row.end() && !code->is_null() && !(code->is_string() && jsonToQString(*code).trimmed().isEmpty())) {
        // The code as sent: a padded one is not a valid code.
        if (!code->is_string() || !InvoiceAuthorOption::isValidAuthorCode(jsonToQString(*code))) {
            throw FormatException(QStringLiteral("Code auteur invalide"));
        }
        authorCode = jsonToQString(*code);
    }
    // Only the JSON value true gives the right to edit; a missing key, null, 1 or the text "true"
    // all read as false. changeCode tests this flag before it calls.
    const auto canEdit = row.find("can_edit_code");
    return InvoiceAuthorOption({.membershipId = membershipId,
                                .workspaceId = WorkspaceId(rowWorkspace),
                                .displayName = displayName,
                                .role = role,
                                .avatarUrl = avatarUrl,
                                .authorCode = authorCode,
                                .canEditCode = canEdit != row.end() && *canEdit == Json(true)});
}

QCoro::Task<QList<InvoiceAuthorOption>> readAuthors(LedgraRemoteTransport &transport, WorkspaceId workspaceId) {
    const QString id = Codec::uuid(workspaceId.value(), QStringLiteral("workspaceId"));
    QCoro::Task<Json> call = transport.rpc(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("list_invoice_authors_v3")},
                                           Json{{"p_workspace_id", id.toStdString()}});
    const Json reply = co_await std::move(call);
    co_return decodeInvoiceAuthors(reply, id);
}

// The author and code are taken by value, so they live in the coroutine while it waits for the
// reply. The transport is only referenced and must outlive the task.
QCoro::Task<InvoiceAuthorOption> changeCode(LedgraRemoteTransport &transport, InvoiceAuthorOption author,
                                            QString code) {
    if (!author.canEditCode()) {
        throw FormatException(QStringLiteral("Modification du code auteur non autorisée"));
    }
    const QString workspaceId = Codec::uuid(author.workspaceId().value(), QStringLiteral("workspaceId"));
    const QString membershipId = Codec::uuid(author.membershipId(), QStringLiteral("membershipId"));
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        throw FormatException(QStringLiteral("Code auteur requis"));
    }
    if (!InvoiceAuthorOption::isValidAuthorCode(trimmed)) {
        throw FormatException(QStringLiteral("Code auteur invalide"));
    }
    // The code the author was read with travels beside the new one, as null when there was none,
    // so the request states which change it makes.
    const Json expected = author.authorCode() ? qStringToJson(*author.authorCode()) : Json(nullptr);
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("update_invoice_author_code_v1")},
                      Json{{"p_workspace_id", qStringToJson(workspaceId)},
                           {"p_membership_id", qStringToJson(membershipId)},
                           {"p_expected_code", expected},
                           {"p_author_code", qStringToJson(trimmed)}});
    const Json reply = co_await std::move(call);
    // The reply must repeat all three values exactly. A missing field reads as null, which equals
    // no text, so it is refused like a wrong one. The object test comes first because value()
    // throws on other JSON types.
    if (!reply.is_object() || reply.value("membership_id", Json()) != qStringToJson(membershipId) ||
        reply.value("workspace_id", Json()) != qStringToJson(workspaceId) ||
        reply.value("author_code", Json()) != qStringToJson(trimmed)) {
        throw FormatException(QStringLiteral("Réponse code auteur hors portée"));
    }
    co_return author.withCode(trimmed);
}

} // namespace

// One bad row fails the whole list, so a caller never gets a partial one; an empty array gives an
// empty list.
QList<InvoiceAuthorOption> decodeInvoiceAuthors(const Json &reply, const QString &workspaceId) {
    if (!reply.is_array()) {
        throw FormatException(QStringLiteral("Réponse auteurs invalide"));
    }
    QList<InvoiceAuthorOption> authors;
    authors.reserve(qsizetype(reply.size()));
    for (const Json &row : reply) {
        authors.append(decodeAuthor(row, workspaceId));
    }
    return authors;
}

SupabaseInvoiceAuthorRepository::SupabaseInvoiceAuthorRepository(LedgraRemoteTransport &transport)
    : m_transport(transport) {}

QCoro::Task<QList<InvoiceAuthorOption>> SupabaseInvoiceAuthorRepository::list(WorkspaceId workspaceId) {
    // The lambda captures the transport itself through this local reference, not the repository
    // object.
    LedgraRemoteTransport &transport = m_transport;
    return PostgrestRepositoryErrorMapper::guard(QStringLiteral("lecture des auteurs"), [&transport, workspaceId] {
        return readAuthors(transport, workspaceId);
    });
}

QCoro::Task<InvoiceAuthorOption> SupabaseInvoiceAuthorRepository::updateCode(InvoiceAuthorOption author,
                                                                             QString code) {
    LedgraRemoteTransport &transport = m_transport;
    return PostgrestRepositoryErrorMapper::guard(
        QStringLiteral("modification du code auteur"),
        [&transport, author = std::move(author), code = std::move(code)] { return changeCode(transport, author, code); });
}

} // namespace ledgra
