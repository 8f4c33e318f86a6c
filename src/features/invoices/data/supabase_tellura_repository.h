#pragma once

#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/invoices/domain/tellura_page.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace ledgra {

// What one history page is asked with (the browser's filters and search).
struct TelluraHistoryRequest {
    bool ascending = false;
    // The clients filter, sent as it is.
    Json clients = nullptr;
    QString dateField = QStringLiteral("date");
    // Skips the cache read; the fetched page replaces the entry.
    bool forceRefresh = false;
    std::optional<QDate> from{};
    qint64 offset = 0;
    QString query{};
    QString sort = QStringLiteral("payment");
    QString status = QStringLiteral("all");
    std::optional<QDate> until{};
};

// The earlier billing product's history of one shop, a page of 40 at a time,
// after an access check. Identical requests in flight share one call, and
// recent pages are kept a short while in the process's history cache. Over
// the writing transport: its two functions are not among the read-only ones.
// Failures reach the caller as they are (the browser reads their kinds and
// codes): time-outs, backend refusals, and FormatException for replies out of
// scope or shape.
class SupabaseTelluraRepository {
public:
    static constexpr std::chrono::seconds kAccessLimit{20};

    explicit SupabaseTelluraRepository(std::shared_ptr<LedgraRemoteTransport> transport,
                                       LedgraClock &clock = systemClock());

    QCoro::Task<TelluraPage> list(InvoiceDraftTarget target, TelluraHistoryRequest request = {});

    // Empties the process's history cache.
    static void invalidateCache();

    // The parameters of list_tellura_history_v2 for the request.
    static Json parameters(const InvoiceDraftTarget &target, const TelluraHistoryRequest &request);

private:
    std::shared_ptr<LedgraRemoteTransport> m_transport;
    LedgraClock &m_clock;
};

} // namespace ledgra
