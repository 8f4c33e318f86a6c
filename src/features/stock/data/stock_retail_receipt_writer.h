#pragma once

#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/stock/application/stock_page_selection.h"
#include "features/stock/domain/stock_retail_values.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>

#include <memory>
#include <string>

namespace ledgra {

// Records goods-in entries of one shop. What an entry first sent is kept for
// as long as the writer lives, so that a retry sends the very same command
// (same expected version, same key) and a changed entry under a movement id
// already tried is refused.
class StockRetailReceiptWriter {
public:
    StockRetailReceiptWriter(LedgraRemoteTransport &transport, QString userId,
                             std::shared_ptr<const LedgraClock> clock);

    // The checks that need no call: the entry unchanged since it was first
    // tried, a positive quantity, no negative cost, no date in the future.
    void check(const StockPageSelection &selection, const StockReceiptDraft &draft) const;
    // Checks the location, prepares (first attempt only), records, then reads
    // the journal row back. The caller has checked the right to manage.
    QCoro::Task<void> receive(StockPageSelection selection, StockReceiptDraft draft);

    // The canonical text of what the entry says.
    static std::string signature(const StockPageSelection &selection, const StockReceiptDraft &draft);

private:
    struct Attempt {
        Json parameters;
        std::string signature;
    };
    struct State {
        LedgraRemoteTransport &transport;
        QString userId;
        std::shared_ptr<const LedgraClock> clock;
        QHash<QString, Attempt> attempts;
    };

    static QCoro::Task<Json> prepare(std::shared_ptr<State> state, StockPageSelection selection,
                                     StockReceiptDraft draft);
    static void checkReadBack(const RemoteRows &rows, const StockPageSelection &selection,
                              const StockReceiptDraft &draft, const QString &userId);

    std::shared_ptr<State> m_state;
};

} // namespace ledgra
