#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/imports/domain/invoice_source_search_page.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace ledgra {

// Form submissions and earlier-product records of one shop, searched by an
// e-mail address, a phone number or an invoice number. Only through the
// read-only transport; every search is a fresh call, never a cached read.
class QuorelConnectedImportRepository {
public:
    static constexpr qint64 kPageLimit = 30;

    // The transport must outlive the repository.
    explicit QuorelConnectedImportRepository(ReadOnlyLedgraRemoteTransport &transport);

    // The identifier is sent as typed. Every failure is a RepositoryException
    // labelled "recherche de sources de facture"; a malformed reply or a
    // submission of another workspace fails the whole page.
    QCoro::Task<InvoiceSourceSearchPage> searchSources(std::optional<QString> formId, QString identifier,
                                                       qint64 offset, InvoiceDraftTarget target) const;

    // One submission row; FormatException with the row decoder's texts.
    static ConnectedImportSubmission decodeSubmission(const Json &row);

    // The seven parameters of search_invoice_sources_v1.
    static Json parameters(const std::optional<QString> &formId, const QString &identifier, qint64 offset,
                           const InvoiceDraftTarget &target);
    // The reply decoded for the target: FormatException "Recherche
    // indisponible", "Soumission Quorel invalide", the row decoder's texts or
    // "Source hors workspace"; TypeException for counters that are no integers.
    static InvoiceSourceSearchPage decodePage(const Json &reply, const InvoiceDraftTarget &target);

private:
    ReadOnlyLedgraRemoteTransport &m_transport;
};

} // namespace ledgra
