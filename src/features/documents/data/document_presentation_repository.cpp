/*
 * Reads and saves presentation settings through two remote functions that share the same three
 * scope parameters. The public methods forward to free coroutines; a read goes through
 * decodeDocumentPresentationRead, while a save decodes the reply directly as a presentation.
 * Nothing is caught here, so transport and decode errors reach whoever awaits the task.
 */
#include "features/documents/data/document_presentation_repository.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

namespace {

Json scopeParameters(const DocumentPresentationRepository::Scope &scope) {
    return Json{{"p_workspace_id", scope.workspaceId.value().toStdString()},
                {"p_business_profile_id", scope.businessProfileId.value().toStdString()},
                {"p_store_id", scope.storeId.value().toStdString()}};
}

// The scope is taken by value so that it lives in the coroutine frame, even if the caller's own
// object is gone before the reply arrives.
QCoro::Task<DocumentPresentationRepository::ReadResult> readPresentation(LedgraRemoteTransport &transport,
                                                                         DocumentPresentationRepository::Scope scope) {
    const Json parameters = scopeParameters(scope);
    QCoro::Task<Json> call = transport.rpc(
        RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("read_document_presentation_settings_v1")},
        parameters);
    const Json reply = co_await std::move(call);
    co_return decodeDocumentPresentationRead(reply);
}

QCoro::Task<DocumentPresentation> savePresentation(LedgraRemoteTransport &transport,
                                                   DocumentPresentationRepository::Scope scope,
                                                   DocumentPresentation presentation) {
    Json parameters = scopeParameters(scope);
    // The revision carried by the presentation tells the backend which state the edit started
    // from, so it must be the one last read or saved.
    parameters["p_expected_revision"] = presentation.revision();
    parameters["p_configuration"] = presentation.withAnswers({}).toJson();
    QCoro::Task<Json> call = transport.rpc(
        RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("save_document_presentation_settings_v1")},
        parameters);
    const Json reply = co_await std::move(call);
    // The result comes from the reply, not from the argument; the next save has to start from it
    // to carry the new revision.
    co_return DocumentPresentation::fromJson(reply);
}

} // namespace

DocumentPresentationRepository::ReadResult decodeDocumentPresentationRead(const Json &reply) {
    if (!reply.is_object()) {
        throw FormatException(QStringLiteral("Marque indisponible"));
    }
    const auto presentation = reply.find("presentation");
    // A reply without the member is decoded as JSON null, so fromJson decides what an absent
    // presentation means.
    DocumentPresentation decoded = DocumentPresentation::fromJson(presentation == reply.end() ? Json() : *presentation);
    const auto canManage = reply.find("can_manage");
    const bool exactlyTrue = canManage != reply.end() && canManage->is_boolean() && canManage->get<bool>();
    return DocumentPresentationRepository::ReadResult{exactlyTrue, std::move(decoded)};
}

DocumentPresentationRepository::DocumentPresentationRepository(LedgraRemoteTransport &transport)
    : m_transport(transport) {}

// This is a plain function, not a coroutine: the transport reference is passed on and the task
// does not hold this. The transport, rather than the repository, has to outlive the task.
QCoro::Task<DocumentPresentationRepository::ReadResult> DocumentPresentationRepository::read(Scope scope) {
    return readPresentation(m_transport, std::move(scope));
}

QCoro::Task<DocumentPresentation> DocumentPresentationRepository::save(Scope scope, DocumentPresentation presentation) {
    return savePresentation(m_transport, std::move(scope), std::move(presentation));
}

} // namespace ledgra
