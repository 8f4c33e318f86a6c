/*
 * Fetches one page of invoice sources for a shop and turns the JSON reply into typed values.
 * searchSources hands a lambda to the error mapper's guard; the lambda starts the file-local
 * search coroutine, which builds its arguments with parameters, awaits the remote call and passes
 * the reply to decodePage. Decoding gives a whole page or none: a refused row, a foreign workspace
 * or an unusable counter throws.
 */
#include "features/imports/data/quorel_connected_import_repository.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/postgrest_repository_error_mapper.h"
#include "features/invoices/domain/invoice_json_values.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kLabel = u"recherche de sources de facture"_s;
const RemoteFunction kSearchFunction{u"ledgra"_s, u"search_invoice_sources_v1"_s};

// Identifiers are UUID text, compared without regard to case.
bool sameWorkspace(const std::optional<QString> &workspaceId, const InvoiceDraftTarget &target) {
    // A submission without a workspace id counts as foreign, so decodePage refuses it too.
    return workspaceId && workspaceId->compare(target.workspaceId().value(), Qt::CaseInsensitive) == 0;
}

// All but the transport come by value: the coroutine frame must own them, since target is read
// again after the suspension.
QCoro::Task<InvoiceSourceSearchPage> search(ReadOnlyLedgraRemoteTransport &transport, std::optional<QString> formId,
                                            QString identifier, qint64 offset, InvoiceDraftTarget target) {
    QCoro::Task<Json> call = transport.rpc(
        kSearchFunction, QuorelConnectedImportRepository::parameters(formId, identifier, offset, target));
    const Json reply = co_await std::move(call);
    co_return QuorelConnectedImportRepository::decodePage(reply, target);
}

} // namespace

QuorelConnectedImportRepository::QuorelConnectedImportRepository(ReadOnlyLedgraRemoteTransport &transport)
    : m_transport(transport) {}

QCoro::Task<InvoiceSourceSearchPage> QuorelConnectedImportRepository::searchSources(std::optional<QString> formId,
                                                                                    QString identifier, qint64 offset,
                                                                                    InvoiceDraftTarget target) const {
    // The lambda captures this local instead of the repository itself, so a running search depends
    // on the transport's lifetime alone.
    ReadOnlyLedgraRemoteTransport &transport = m_transport;
    return PostgrestRepositoryErrorMapper::guard(
        kLabel, [&transport, formId = std::move(formId), identifier = std::move(identifier), offset,
                 target = std::move(target)] { return search(transport, formId, identifier, offset, target); });
}

ConnectedImportSubmission QuorelConnectedImportRepository::decodeSubmission(const Json &row) {
    return decodeConnectedImportSubmission(row);
}

Json QuorelConnectedImportRepository::parameters(const std::optional<QString> &formId, const QString &identifier,
                                                 qint64 offset, const InvoiceDraftTarget &target) {
    // Without a form the key is still sent, with an explicit null, and the offset goes out as
    // given.
    return Json{{"p_workspace_id", qStringToJson(target.workspaceId().value())},
                {"p_business_profile_id", qStringToJson(target.businessProfileId().value())},
                {"p_store_id", qStringToJson(target.storeId().value())},
                {"p_identifier", qStringToJson(identifier)},
                {"p_form_id", formId ? qStringToJson(*formId) : Json(nullptr)},
                {"p_offset", offset},
                {"p_limit", kPageLimit}};
}

InvoiceSourceSearchPage QuorelConnectedImportRepository::decodePage(const Json &reply,
                                                                    const InvoiceDraftTarget &target) {
    // An empty jsonInteger result is unequal to 1, so a version that is no integer fails like a
    // wrong one. Once this test passes, both reply.at calls below are sure to find arrays.
    if (!reply.is_object() || jsonInteger(jsonMember(reply, "version")) != 1 || !jsonMember(reply, "items").is_array() ||
        !jsonMember(reply, "forms").is_array()) {
        throw FormatException(u"Recherche indisponible"_s);
    }
    InvoiceSourceSearchPage page;
    for (const Json &row : reply.at("items")) {
        // The decoder refuses a row that is no object ("Soumission Quorel invalide").
        page.submissions.append(decodeSubmission(row));
    }
    // Runs after the whole list is decoded: if row 1 is foreign and row 2 malformed, the decoder's
    // error for row 2 is the one thrown.
    for (const ConnectedImportSubmission &submission : page.submissions) {
        if (!sameWorkspace(submission.workspaceId(), target)) {
            throw FormatException(u"Source hors workspace"_s);
        }
    }
    // Forms are read more leniently than submissions: an entry that is no object is skipped, and
    // an id or title without text becomes an empty string. Thus [5, {"id": "a", "title": "B"}]
    // gives one form.
    for (const Json &form : reply.at("forms")) {
        if (form.is_object()) {
            page.forms.append({jsonValueText(jsonMember(form, "id")).value_or(QString()),
                               jsonValueText(jsonMember(form, "title")).value_or(QString())});
        }
    }
    const std::optional<qint64> exactCount = jsonInteger(jsonMember(reply, "exact_count"));
    const Json &next = jsonMember(reply, "next_offset");
    const std::optional<qint64> nextOffset = jsonInteger(next);
    // A null next_offset is accepted and leaves page.nextOffset empty; another value must be an
    // integer. The exact count has no such exception.
    if (!exactCount || (!next.is_null() && !nextOffset)) {
        throw TypeException(u"Compteurs de recherche invalides"_s);
    }
    page.exactCount = *exactCount;
    page.nextOffset = nextOffset;
    return page;
}

} // namespace ledgra
