#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_author_option.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace ledgra {

// The members who may sign invoices in a workspace. Over the writing
// transport: its functions are not among the read-only ones.
class SupabaseInvoiceAuthorRepository {
public:
    explicit SupabaseInvoiceAuthorRepository(LedgraRemoteTransport &transport);

    // In reply order. Failures are repository kinds under "lecture des auteurs".
    QCoro::Task<QList<InvoiceAuthorOption>> list(WorkspaceId workspaceId);
    // The author with the new code, the trimmed text, changed from the code the
    // author holds. Every failure, the checks made before the call included,
    // is a repository kind under "modification du code auteur".
    QCoro::Task<InvoiceAuthorOption> updateCode(InvoiceAuthorOption author, QString code);

private:
    LedgraRemoteTransport &m_transport;
};

// The authors of a list_invoice_authors_v3 reply, every row of the requested
// workspace; FormatException otherwise. A pure function of the reply.
QList<InvoiceAuthorOption> decodeInvoiceAuthors(const Json &reply, const QString &workspaceId);

} // namespace ledgra
