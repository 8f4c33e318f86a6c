/*
 * Reads the financial rows of one workspace through the remote transport and refuses any answer
 * that does not fit the question. The three public reads hand copies of the transport and
 * workspace id to static coroutines, so a running read does not depend on the object that started
 * it. Single-row reads go through the paged read, which checks the scope of each row. integer then
 * turns a cell of such a row into an exact amount, and a doubtful value raises an exception
 * instead of becoming zero.
 */
#include "features/payments/data/invoice_financial_rows.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"

namespace ledgra {

namespace {

using Codec = LedgraRemoteValueCodec;

[[noreturn]] void fail(const char *message) {
    throw FormatException(QString::fromUtf8(message));
}

// A missing column or a value that is not text counts as a mismatch. The column list given to a
// read must therefore include workspace_id and the filter column, or its first row fails the scope
// check.
bool carries(const Json &row, const QString &column, const QString &value) {
    if (!row.is_object()) {
        return false;
    }
    const auto found = row.find(column.toStdString());
    return found != row.end() && found->is_string() && jsonToQString(*found) == value;
}

} // namespace

InvoiceFinancialRows::InvoiceFinancialRows(std::shared_ptr<LedgraRemoteTransport> transport, QString workspaceId)
    : m_transport(std::move(transport)), m_workspaceId(std::move(workspaceId)) {}

QCoro::Task<RemoteRows> InvoiceFinancialRows::all(QString table, QString columns, QString filterColumn,
                                                  QString filterValue) const {
    return readAll(m_transport, m_workspaceId, std::move(table), std::move(columns), std::move(filterColumn),
                   std::move(filterValue));
}

QCoro::Task<Json> InvoiceFinancialRows::one(QString table, QString columns, QString id) const {
    return readOne(m_transport, m_workspaceId, std::move(table), std::move(columns), std::move(id));
}

QCoro::Task<bool> InvoiceFinancialRows::allowed(StoreId storeId, QString permission) const {
    return readAllowed(m_transport, m_workspaceId, storeId.value(), std::move(permission));
}

QCoro::Task<RemoteRows> InvoiceFinancialRows::readAll(std::shared_ptr<LedgraRemoteTransport> transport,
                                                      QString workspaceId, QString table, QString columns,
                                                      QString filterColumn, QString filterValue) {
    RemoteRows result;
    std::optional<QString> cursor;
    // Each page starts after the last id of the one before, so rows are not skipped or repeated
    // through shifting offsets. 250 rows take three reads of 100, 100 and 50; 200 rows also take
    // three, the last one empty.
    for (int page = 0; page < kMaxPages; ++page) {
        RemoteSelectRequest request;
        request.schema = QStringLiteral("ledgra");
        request.table = table;
        request.columns = columns;
        request.orderBy = QStringLiteral("id");
        request.limit = kPageLimit;
        request.filters = {RemoteFilter{QStringLiteral("workspace_id"), workspaceId, RemoteFilterOperator::equal},
                           RemoteFilter{filterColumn, filterValue, RemoteFilterOperator::equal}};
        // The first page has no lower bound; later ones ask only for ids above the cursor.
        if (cursor) {
            request.filters.append(RemoteFilter{QStringLiteral("id"), *cursor, RemoteFilterOperator::greaterThan});
        }
        QCoro::Task<RemoteRows> read = transport->select(std::move(request));
        const RemoteRows rows = co_await std::move(read);
        // The filters were already sent, but the answer is checked again before a row joins the
        // result: a single foreign row fails the whole read.
        for (const Json &row : rows) {
            if (!carries(row, QStringLiteral("workspace_id"), workspaceId) ||
                !carries(row, filterColumn, filterValue)) {
                fail("Portée financière incohérente");
            }
        }
        result.insert(result.end(), rows.begin(), rows.end());
        // A page below the limit is the only way to succeed. With 100 pages of 100 rows, at most
        // 9,999 rows can be returned.
        if (rows.size() < std::size_t(kPageLimit)) {
            co_return result;
        }
        // A full page needs an id to go on from, so the column list must include id as well.
        const QString last = Codec::rowUuid(rows.back(), "id");
        // The same last id twice means that the cursor did not advance; going on would add the
        // same rows again until the page bound.
        if (cursor == last) {
            fail("Pagination bloquée");
        }
        cursor = last;
    }
    // Even a 100th full page that nothing follows: the bound is on what was read.
    fail("Historique financier trop volumineux");
}

QCoro::Task<Json> InvoiceFinancialRows::readOne(std::shared_ptr<LedgraRemoteTransport> transport, QString workspaceId,
                                                QString table, QString columns, QString id) {
    QCoro::Task<RemoteRows> read =
        readAll(std::move(transport), std::move(workspaceId), std::move(table), std::move(columns),
                QStringLiteral("id"), std::move(id));
    const RemoteRows rows = co_await std::move(read);
    // The id is the filter value, so no row and several rows are both failures, and front() is
    // reached with exactly one.
    if (rows.size() != 1) {
        fail("État financier absent");
    }
    co_return rows.front();
}

QCoro::Task<bool> InvoiceFinancialRows::readAllowed(std::shared_ptr<LedgraRemoteTransport> transport,
                                                    QString workspaceId, QString storeId, QString permission) {
    const Json parameters{{"p_workspace_id", qStringToJson(workspaceId)},
                          {"p_store_id", qStringToJson(storeId)},
                          {"p_permission", qStringToJson(permission)}};
    QCoro::Task<Json> call = transport->rpc(RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("has_permission_v1")}, parameters);
    const Json answer = co_await std::move(call);
    // Null, a number or a text is an error rather than a refusal, so a malformed answer is not
    // mistaken for a missing permission.
    if (!answer.is_boolean()) {
        fail("Permission invalide");
    }
    co_return answer.get<bool>();
}

qint64 InvoiceFinancialRows::integer(const Json &row, std::string_view key) {
    const auto found = row.is_object() ? row.find(std::string(key)) : row.end();
    if (!row.is_object() || found == row.end()) {
        fail("Montant financier invalide");
    }
    const Json &value = *found;
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        // Compared while still unsigned: a value above the signed range would turn negative if it
        // were converted first.
        if (number > std::uint64_t(kMaxExactInteger)) {
            fail("Montant financier invalide");
        }
        return qint64(number);
    }
    // Reached by integers held as signed, which can be negative. A number with a fraction part,
    // even 12.0, matches neither integer form nor the text form and fails below.
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if (number < 0 || number > kMaxExactInteger) {
            fail("Montant financier invalide");
        }
        return number;
    }
    if (!value.is_string()) {
        fail("Montant financier invalide");
    }
    const std::string text = value.get<std::string>();
    if (text.empty()) {
        fail("Montant financier invalide");
    }
    qint64 number = 0;
    // "150" goes through 1, 15 and 150, and "007" gives 7. A sign, a space or a decimal point is
    // refused, so "-5" and "1.0" fail.
    for (const char c : text) {
        if (c < '0' || c > '9') {
            fail("Montant financier invalide");
        }
        number = number * 10 + (c - '0');
        // Checked after each digit: number is at most 2^53 − 1 before it is multiplied by ten, so
        // the product stays well inside 64 bits however long the text is.
        if (number > kMaxExactInteger) {
            fail("Montant financier invalide");
        }
    }
    return number;
}

Currency InvoiceFinancialRows::currency(const QString &code) {
    return currencyForCode(code);
}

} // namespace ledgra
