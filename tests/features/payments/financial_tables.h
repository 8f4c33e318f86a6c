/*
 * Answers table reads and permission checks from memory, in place of a backend. A test fills rows,
 * then serve registers one handler for each listed table and one for the permission function. Each
 * table call runs select, which filters, sorts, cuts to the limit and copies the rows into the
 * reply. The handlers look at rows, permissions and onRead when a call arrives, so changes made
 * after serve still count, and the object must outlive the calls.
 */
#pragma once

#include "core/json/canonical_json.h"

#include "fake_ledgra_transport.h"

#include <QMap>
#include <QString>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ledgra::payments_testing {

using namespace Qt::Literals::StringLiterals;
using test::FakeLedgraTransport;

// serve registers only these names, so a table missing here gets no handler even if rows holds
// data for it.
inline const char *const kFinancialTables[] = {"invoices",        "payment_allocations", "payments",
                                               "payment_refund_allocations", "payment_refunds",
                                               "payment_schedules", "payment_schedule_plans"};

// A UUID of a recognisable family: the prefix, then n.
inline QString id(const char *prefix, int n) {
    // Pads n with zeros to twelve decimal digits, so 7 ends in 000000000007. For one prefix and n
    // of 0 or more, text order then equals number order, which the sorting and the "gt" filter in
    // select rely on.
    return QString::fromLatin1(prefix) + u"-0000-4000-8000-"_s + QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0'));
}

inline std::string s(const QString &text) {
    return text.toStdString();
}

// The backend's tables as the fake transport answers them: rows filtered by
// every "eq"/"gt" filter, ascending by id, at most `limit`.
class FinancialTables {
public:
    // Keyed by the bare table name, without the "ledgra." prefix that serve adds.
    QMap<QString, std::vector<Json>> rows;
    QMap<QString, bool> permissions{{u"record_payment"_s, true},
                                    {u"refund_payment"_s, true},
                                    {u"void_invoice"_s, false},
                                    {u"issue_invoice"_s, true}};
    // Changes made to a row the n-th time its table is read (1-based).
    std::function<void(const QString &table, int read, Json &row)> onRead;

    void serve(FakeLedgraTransport &transport) {
        for (const char *table : kFinancialTables) {
            const QString name = QString::fromLatin1(table);
            // The name is captured by value because it ends with the loop pass, while the handler
            // runs later.
            transport.answerWith(u"ledgra."_s + name, [this, name](const FakeLedgraTransport::Call &call) {
                return FakeLedgraTransport::Reply::text(QByteArray::fromStdString(select(name, *call.request).dump()));
            });
        }
        transport.answerWith(u"ledgra.has_permission_v1"_s, [this](const FakeLedgraTransport::Call &call) {
            const QString permission = jsonToQString(call.parameters.at("p_permission"));
            // A permission that is not in the map reads as false.
            return FakeLedgraTransport::Reply::text(permissions.value(permission) ? "true" : "false");
        });
    }

    Json select(const QString &table, const RemoteSelectRequest &request) {
        // Counts each select on the table, so a second page is read 2 for onRead.
        const int read = ++m_reads[table];
        // Points into rows[table] to avoid copies while filtering. onRead must therefore not add
        // or remove rows of that table.
        std::vector<const Json *> found;
        for (const Json &stored : rows[table]) {
            bool keep = true;
            for (const RemoteFilter &filter : request.filters) {
                const auto value = stored.find(s(filter.column));
                // A missing column compares as empty text and a value that isn't a string as its
                // JSON text, so the number 4 matches the filter "4".
                const std::string text = value == stored.end() ? std::string()
                                         : value->is_string()  ? value->get<std::string>()
                                                               : value->dump();
                // Both operators compare text: "10" is not greater than "9".
                keep = keep && (filter.op == RemoteFilterOperator::equal ? text == s(filter.value) : text > s(filter.value));
            }
            if (keep) {
                found.push_back(&stored);
            }
        }
        std::stable_sort(found.begin(), found.end(), [](const Json *a, const Json *b) {
            return a->at("id").get<std::string>() < b->at("id").get<std::string>();
        });
        Json page = Json::array();
        // The cut comes after the sort, so a caller can ask for the next page with ids greater
        // than the last one received.
        for (std::size_t i = 0; i < found.size() && i < std::size_t(request.limit); ++i) {
            // onRead changes this copy, after filtering and sorting. The stored row stays as it
            // was, and the next read starts from it again.
            Json row = *found[i];
            if (onRead) {
                onRead(table, read, row);
            }
            page.push_back(std::move(row));
        }
        return page;
    }

private:
    QMap<QString, int> m_reads;
};

} // namespace ledgra::payments_testing
