/*
 * Builds the JSON replies that shop operation tests register on the fake transport. The row and
 * envelope helpers start from complete default objects and let the caller override fields, and the
 * answer helpers file those replies under the function names held in the constants. The shop list
 * is a fixed reply, while change and receipt replies are computed from the parameters of the call
 * being answered.
 */
#pragma once

#include "await_task.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/shop_operations/data/supabase_shop_operations_repository.h"

#include <QString>

#include <memory>

namespace ledgra::test {

// A workspace whose shop list, receipt and change answer over the fake
// transport, in the shapes the backend gives.
namespace shops {

inline const std::string kWorkspace = "aaaaaaaa-0000-4000-8000-000000000001";
// Derived from kWorkspace, so it has to stay below it: these constants are initialised in order of
// definition.
inline const QString kWorkspaceText = QString::fromStdString(kWorkspace);
inline const QString kList = QStringLiteral("ledgra.list_shop_operations_v1");
inline const QString kReceipt = QStringLiteral("ledgra.shop_operation_receipt_v1");
inline const QString kChange = QStringLiteral("ledgra.set_shop_operation_v1");
inline const QString kCreate = QStringLiteral("ledgra.create_local_shop_v1");
inline const QString kHistory = QStringLiteral("ledgra.shop_operation_stock_history_v1");

inline QByteArray bytes(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

// `changes` is merged last and wins over both defaults, so a caller can also replace workspace_id
// or no_send.
inline Json envelope(const Json &changes = Json::object()) {
    Json reply{{"workspace_id", kWorkspace}, {"no_send", true}};
    reply.update(changes);
    return reply;
}

// Shop n (1..99) of a source.
inline std::string storeId(int n) {
    // Pads n with zeros to 12 decimal digits, the length of a UUID's last group: 7 gives
    // ffffffff-0000-4000-8000-000000000007.
    return QStringLiteral("ffffffff-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString();
}

inline Json shopRow(int n, const std::string &source, const std::string &name, bool active,
                    const Json &changes = Json::object()) {
    Json row{{"source", source}, {"source_store_id", storeId(n)}, {"identity_key", nullptr}, {"name", name},
             {"is_active", active}, {"available", true},           {"revision", 3}};
    row.update(changes);
    return row;
}

// Answers the list with `rows`, the directory with no stores.
inline void answerShops(FakeLedgraTransport &transport, const Json &rows) {
    transport.answer(QStringLiteral("public.shop_store_catalog_workspace_v1"),
                     bytes(Json{{"workspace_id", kWorkspace}, {"no_send", true}, {"stores", Json::array()},
                                {"has_more", false}, {"next_after", nullptr}}));
    transport.answer(kList, bytes(envelope({{"can_manage", true}, {"shops", rows}})));
}

// Echoes every change as the backend confirms it.
inline void answerChanges(FakeLedgraTransport &transport) {
    transport.answerWith(kChange, [](const FakeLedgraTransport::Call &call) {
        const Json &p = call.parameters;
        // The confirmed revision is the expected one plus one: a change sent against the default
        // shopRow revision 3 comes back as 4. The parameters are read without a fallback, so the
        // call must carry all six.
        Json reply = envelope({{"source", p["p_source"]},
                               {"source_store_id", p["p_source_store_id"]},
                               {"identity_key", p["p_identity_key"]},
                               {"is_active", p["p_is_active"]},
                               {"request_id", p["p_request_id"]},
                               {"revision", p["p_expected_revision"].get<qint64>() + 1}});
        return FakeLedgraTransport::Reply::text(bytes(reply));
    });
}

inline void answerReceipt(FakeLedgraTransport &transport, bool completed) {
    // Captures `completed` by value because the handler runs after this function has returned.
    transport.answerWith(kReceipt, [completed](const FakeLedgraTransport::Call &call) {
        return FakeLedgraTransport::Reply::text(
            bytes(envelope({{"request_id", call.parameters["p_request_id"]}, {"completed", completed}})));
    });
}

} // namespace shops
} // namespace ledgra::test
