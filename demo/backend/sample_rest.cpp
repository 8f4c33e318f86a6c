/*
 * Serves table requests and remote function calls on rows held in memory. serveTable turns the
 * query string into columns, filters, order and paging, then hands them to the step for the
 * method. Each step works on the rows the caller may see, and writes check the permission for each
 * row touched. New contents are prepared aside and stored only after the checks have passed, so a
 * refusal leaves the table as it was. serveRpc runs a function's handler and, where the function
 * names an idempotency key, answers a repeated call from the ledger.
 */
#include "sample_rest.h"

#include "core/domain/clock.h"
#include "sample_state.h"

#include <QRegularExpression>

#include <algorithm>

namespace ledgra::sample {

namespace {

// These are the accepted schemas and also the list printed in the 406 message, in this order.
const QStringList kSchemas{QStringLiteral("ledgra"), QStringLiteral("kelvro"), QStringLiteral("public")};
// Names that are never taken as column filters. Those that parseQuery does not use, such as
// "columns", are skipped; without this list they would be refused as unknown columns.
const QStringList kReservedParameters{QStringLiteral("select"), QStringLiteral("order"), QStringLiteral("limit"),
                                      QStringLiteral("offset"), QStringLiteral("columns"),
                                      QStringLiteral("on_conflict")};

// One condition from the query: "age=not.gt.5" becomes column "age", op "gt", value "5" and
// negated.
struct Filter {
    QString column;
    QString op;
    QString value;
    bool negated = false;
};

// One sort term; in a list of them, a later term only decides between rows that the earlier ones
// leave equal.
struct Order {
    QString column;
    bool descending = false;
    bool nullsFirst = false;
};

struct TableQuery {
    std::optional<QStringList> columns; // none: every column
    QList<Filter> filters;
    QList<Order> order;
    std::optional<qint64> limit;
    qint64 offset = 0;
};

[[noreturn]] void unknownColumn(const SampleTable &table, const QString &column) {
    throw SampleError::rest(400, QStringLiteral("42703"),
                            QStringLiteral("column %1.%2 does not exist").arg(table.name, column));
}

// Column names are checked while the query is parsed, so a wrong name is refused even when the
// table has no rows.
void checkColumn(const SampleTable &table, const QString &column) {
    if (!table.columns.contains(column)) {
        unknownColumn(table, column);
    }
}

qint64 nonNegative(const QString &text, const char *what) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Besides negative numbers this refuses an empty text, text that is not a number, and a number
    // too large for 64 bits.
    if (!ok || value < 0) {
        throw SampleError::rest(400, QStringLiteral("PGRST100"),
                                QStringLiteral("\"failed to parse %1 parameter (%2)\"").arg(QLatin1String(what), text));
    }
    return value;
}

// Repeated parameters are allowed. Filters add up and must all hold, so "age=gte.5&age=lt.9"
// selects 5 to 8 for whole numbers; order terms are appended, and for limit, offset and select the
// last one counts.
TableQuery parseQuery(const SampleTable &table, const loopback::HttpRequest &request) {
    static const QStringList operators{QStringLiteral("eq"),  QStringLiteral("neq"),  QStringLiteral("gt"),
                                       QStringLiteral("gte"), QStringLiteral("lt"),   QStringLiteral("lte"),
                                       QStringLiteral("like"), QStringLiteral("ilike"), QStringLiteral("is"),
                                       QStringLiteral("in")};
    TableQuery query;
    for (const auto &[name, value] : request.queryItems()) {
        if (name == u"select") {
            // A star or an empty list clears the selection, which project reads as "the whole
            // row".
            if (value.trimmed() == u"*" || value.trimmed().isEmpty()) {
                query.columns.reset();
                continue;
            }
            QStringList columns;
            for (const QString &column : value.split(u',')) {
                checkColumn(table, column.trimmed());
                columns << column.trimmed();
            }
            query.columns = columns;
        } else if (name == u"order") {
            for (const QString &term : value.split(u',')) {
                const QStringList parts = term.split(u'.');
                Order order;
                order.column = parts.value(0);
                checkColumn(table, order.column);
                // Words after the column may come in any order. "age" sorts ascending with nulls
                // last, "age.desc" descending with nulls first, and "age.desc.nullslast"
                // descending with nulls last.
                order.descending = parts.contains(QStringLiteral("desc"));
                // Ascending puts nulls last and descending first, unless told.
                order.nullsFirst = parts.contains(QStringLiteral("nullsfirst")) ||
                                   (order.descending && !parts.contains(QStringLiteral("nullslast")));
                query.order << order;
            }
        } else if (name == u"limit") {
            query.limit = nonNegative(value, "limit");
        } else if (name == u"offset") {
            query.offset = nonNegative(value, "offset");
        } else if (kReservedParameters.contains(name)) {
            continue;
        } else {
            checkColumn(table, name);
            Filter filter;
            filter.column = name;
            QString rest = value;
            // The negation is taken off first, so that what follows has the same form with or
            // without it.
            if (rest.startsWith(u"not.")) {
                filter.negated = true;
                rest = rest.mid(4);
            }
            // Only the first dot separates, so the value may contain more of them: "eq.1.5" gives
            // "eq" and "1.5".
            const qsizetype dot = rest.indexOf(u'.');
            filter.op = dot < 0 ? rest : rest.left(dot);
            filter.value = dot < 0 ? QString() : rest.mid(dot + 1);
            // Refusing unknown operators here is what lets matches treat its last branch as "lte"
            // without a test.
            if (dot < 0 || !operators.contains(filter.op)) {
                throw SampleError::rest(400, QStringLiteral("PGRST100"),
                                        QStringLiteral("\"failed to parse filter (%1)\"").arg(value));
            }
            query.filters << filter;
        }
    }
    return query;
}

// How a text from the query compares to a stored value: <0, 0, >0, or none for
// a null (which matches no comparison, as in SQL).
std::optional<int> compareCell(const Json &cell, const QString &text) {
    if (cell.is_null()) {
        return std::nullopt;
    }
    // Numbers are compared by value, so 10 is greater than "9"; as texts the order would be the
    // reverse. The type of the stored cell decides, not the look of the query text.
    if (cell.is_number()) {
        bool ok = false;
        const double wanted = text.toDouble(&ok);
        if (!ok) {
            throw SampleError::rest(400, QStringLiteral("22P02"),
                                    QStringLiteral("invalid input syntax for type numeric: \"%1\"").arg(text));
        }
        const double stored = cell.get<double>();
        return stored < wanted ? -1 : (stored > wanted ? 1 : 0);
    }
    if (cell.is_boolean()) {
        if (text != u"true" && text != u"false") {
            throw SampleError::rest(400, QStringLiteral("22P02"),
                                    QStringLiteral("invalid input syntax for type boolean: \"%1\"").arg(text));
        }
        // False counts as 0 and true as 1: a stored true against "false" gives 1, so false sorts
        // below true.
        return int(cell.get<bool>()) - int(text == u"true");
    }
    // All other cells compare as text, and the result is reduced to -1, 0 or 1 like in the
    // branches above.
    const int order = valueText(cell).compare(text);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The pattern is escaped as a whole first and then only the two wildcards are opened again: "a.b*"
// becomes "a\.b\*" and then "a\.b.*". Without the escape, the dot would match any character.
bool likeMatches(const QString &pattern, const QString &text, bool caseless) {
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    expression.replace(QStringLiteral("\\%"), QStringLiteral(".*"));
    // Anchoring makes the pattern cover the whole text, so "ab*" finds "abc" but not "xabc".
    const QRegularExpression matcher(QRegularExpression::anchoredPattern(expression),
                                     caseless ? QRegularExpression::CaseInsensitiveOption
                                              : QRegularExpression::NoPatternOption);
    return matcher.match(text).hasMatch();
}

// Takes the list with its parentheses: "(1, 2)" gives "1" and "2", with the spaces around each
// value removed.
QStringList inValues(const QString &list) {
    QString inner = list.trimmed();
    if (!inner.startsWith(u'(') || !inner.endsWith(u')')) {
        throw SampleError::rest(400, QStringLiteral("PGRST100"),
                                QStringLiteral("\"failed to parse filter (in.%1)\"").arg(list));
    }
    inner = inner.mid(1, inner.size() - 2);
    QStringList values;
    for (QString value : inner.split(u',')) {
        value = value.trimmed();
        // The length test keeps a lone quote mark as it is, since that one character both starts
        // and ends the text.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
            value = value.mid(1, value.size() - 2);
        }
        values << value;
    }
    return values;
}

bool matches(const Json &row, const Filter &filter) {
    // A column absent from the row reads as null, the same as a stored null.
    const Json cell = row.value(filter.column.toStdString(), Json());
    bool result = false;
    // Handled apart from the comparisons because it is the operator that asks about null itself,
    // and "not.is.null" must be able to select the cells that have a value.
    if (filter.op == u"is") {
        if (filter.value == u"null") {
            result = cell.is_null();
        } else if (filter.value == u"true" || filter.value == u"false") {
            // A cell that is not a boolean is neither true nor false, so both tests fail on it
            // without a refusal.
            result = cell.is_boolean() && cell.get<bool>() == (filter.value == u"true");
        } else {
            throw SampleError::rest(400, QStringLiteral("PGRST100"),
                                    QStringLiteral("\"failed to parse filter (is.%1)\"").arg(filter.value));
        }
    } else if (filter.op == u"in") {
        const QStringList values = inValues(filter.value);
        // Each value goes through compareCell, so the list follows the type of the cell: a stored
        // 2 is found in "(1,2)", and a list with a word in it can be refused for a numeric column.
        result = std::any_of(values.begin(), values.end(),
                             [&](const QString &value) { return compareCell(cell, value) == 0; });
    } else if (filter.op == u"like" || filter.op == u"ilike") {
        result = !cell.is_null() && likeMatches(filter.value, valueText(cell), filter.op == u"ilike");
    } else {
        const std::optional<int> order = compareCell(cell, filter.value);
        if (!order) {
            return false; // null compares to nothing, negated or not
        }
        if (filter.op == u"eq") result = *order == 0;
        else if (filter.op == u"neq") result = *order != 0;
        else if (filter.op == u"gt") result = *order > 0;
        else if (filter.op == u"gte") result = *order >= 0;
        else if (filter.op == u"lt") result = *order < 0;
        else result = *order <= 0;
    }
    return filter.negated ? !result : result;
}

// Gives a negative result when left goes first, a positive one when right does, and 0 when this
// term cannot decide.
int compareRows(const Json &left, const Json &right, const Order &order) {
    const Json a = left.value(order.column.toStdString(), Json());
    const Json b = right.value(order.column.toStdString(), Json());
    if (a.is_null() || b.is_null()) {
        if (a.is_null() && b.is_null()) {
            return 0;
        }
        // Returns before the direction is applied, since nullsFirst already takes it into account.
        // With nullsFirst, a null on the left gives -1 and a null on the right gives 1; without it
        // the two are swapped.
        return (a.is_null() == order.nullsFirst) ? -1 : 1;
    }
    int result = 0;
    if (a.is_number() && b.is_number()) {
        result = a.get<double>() < b.get<double>() ? -1 : (a.get<double>() > b.get<double>() ? 1 : 0);
    } else {
        result = valueText(a).compare(valueText(b));
        result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    // Only comparisons of two present values are turned around for a descending order.
    return order.descending ? -result : result;
}

QStringList preferences(const loopback::HttpRequest &request) {
    QStringList values;
    // The header may carry several preferences at once: "return=representation, count=exact" gives
    // two entries, trimmed so that they can be looked up by exact text.
    for (const QString &part : QString::fromUtf8(request.header("prefer")).split(u',', Qt::SkipEmptyParts)) {
        values << part.trimmed();
    }
    return values;
}

// Tests for the same three rules that visible applies. It lets read refuse a table that has none
// of them, where filtering alone would return an empty list.
bool readable(const SampleTable &table) {
    return !table.workspaceColumn.isEmpty() || !table.userColumn.isEmpty() || table.readableBySignedIn;
}

bool visible(const SampleCall &call, const SampleTable &table, const Json &row) {
    const SampleUser &user = call.signedInUser();
    // The first rule that is set decides alone: a table with a workspace column does not fall back
    // to its user column when the membership is missing.
    if (!table.workspaceColumn.isEmpty()) {
        const Json *member =
            call.state.activeMembership(user.id, valueText(row.value(table.workspaceColumn.toStdString(), Json())));
        if (!member) {
            return false;
        }
        // A membership without a store_id sees each shop of the workspace. With one, only rows
        // naming that same shop pass, so a row whose shop is null stays hidden from that member.
        const Json shop = member->value("store_id", Json());
        return table.storeColumn.isEmpty() || shop.is_null() ||
               row.value(table.storeColumn.toStdString(), Json()) == shop;
    }
    if (!table.userColumn.isEmpty()) {
        return valueText(row.value(table.userColumn.toStdString(), Json())) == user.id;
    }
    return table.readableBySignedIn;
}

Json project(const Json &row, const std::optional<QStringList> &columns) {
    if (!columns) {
        return row;
    }
    Json projected = Json::object();
    for (const QString &column : *columns) {
        // A missing cell is written as null, so each requested column is present in the result.
        projected[column.toStdString()] = row.value(column.toStdString(), Json());
    }
    return projected;
}

Json projectAll(const QList<Json> &rows, const std::optional<QStringList> &columns) {
    Json list = Json::array();
    for (const Json &row : rows) {
        list.push_back(project(row, columns));
    }
    return list;
}

[[noreturn]] void notWritable(const SampleTable &table) {
    throw SampleError::permissionDenied(QStringLiteral("permission denied for table %1").arg(table.name));
}

void requireWrite(const SampleCall &call, const SampleTable &table, const Json &row) {
    // Both settings are needed, because the permission is looked up in the workspace that the row
    // names; without either one the table takes no writes.
    if (table.writePermission.isEmpty() || table.workspaceColumn.isEmpty()) {
        notWritable(table);
    }
    call.requirePermission(valueText(row.value(table.workspaceColumn.toStdString(), Json())), table.writePermission);
}

// Expects the table as it would be after the write. Two new rows that clash with each other are
// therefore found as well as a clash with a stored row.
void checkUniqueKeys(const SampleTable &table, const QList<Json> &rows) {
    Json duplicate;
    const QStringList key = SampleState::duplicateKey(table, rows, &duplicate);
    if (key.isEmpty()) {
        return;
    }
    QStringList values;
    // The key is a list of columns, and its names go into the constraint name: table "shops" with
    // "workspace_id" and "code" gives "shops_workspace_id_code_key".
    for (const QString &column : key) {
        values << valueText(duplicate.value(column.toStdString(), Json()));
    }
    throw SampleError::rest(409, QStringLiteral("23505"),
                            QStringLiteral("duplicate key value violates unique constraint \"%1_%2_key\"")
                                .arg(table.name, key.join(u'_')),
                            QStringLiteral("Key (%1)=(%2) already exists.").arg(key.join(QStringLiteral(", ")),
                                                                                values.join(QStringLiteral(", "))));
}

void checkWrittenColumns(const SampleTable &table, const Json &values) {
    // Unknown names are refused before anything is written; otherwise insert would drop them
    // silently and change would store them in the row.
    for (auto field = values.begin(); field != values.end(); ++field) {
        const QString column = QString::fromStdString(field.key());
        if (!table.columns.contains(column)) {
            throw SampleError::rest(400, QStringLiteral("PGRST204"),
                                    QStringLiteral("Could not find the '%1' column of '%2' in the schema cache")
                                        .arg(column, table.name));
        }
    }
}

Json writtenBody(const loopback::HttpRequest &request) {
    Json body = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    // Unlike bodyObject, this refuses an empty body, as a write needs values, and accepts an
    // array, which insert uses for several rows.
    if (body.is_discarded() || !(body.is_object() || body.is_array())) {
        throw SampleError::rest(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    }
    return body;
}

loopback::HttpResponse writeReply(const loopback::HttpRequest &request, int status, const QList<Json> &rows,
                                  const std::optional<QStringList> &columns) {
    // Rows go back only when the caller asked for them. A 204 then has to become 200, because
    // jsonReply drops the body of a 204.
    if (preferences(request).contains(QStringLiteral("return=representation"))) {
        return jsonReply(status == 204 ? 200 : status, projectAll(rows, columns));
    }
    // Starts from the empty 204 reply to get one without a body, and relabels it for an insert,
    // which answers 201 either way.
    loopback::HttpResponse reply = jsonReply(204, Json());
    if (status == 201) {
        reply.status = 201;
        reply.reason = loopback::HttpResponse::reasonFor(201);
    }
    return reply;
}

loopback::HttpResponse read(SampleCall &call, const SampleTable &table, const TableQuery &query) {
    if (!readable(table)) {
        notWritable(table);
    }
    QList<Json> rows;
    for (const Json &row : call.state.rows(table.relation())) {
        // Visibility comes first, so filters run only on rows the caller may see, and the total
        // further down does not count hidden rows.
        if (visible(call, table, row) &&
            std::all_of(query.filters.begin(), query.filters.end(), [&](const Filter &f) { return matches(row, f); })) {
            rows.append(row);
        }
    }
    // The first term that tells two rows apart decides. Rows equal in all terms keep their stored
    // order because the sort is stable, so pages requested one after another fit together while
    // the table is unchanged.
    std::stable_sort(rows.begin(), rows.end(), [&](const Json &a, const Json &b) {
        for (const Order &order : query.order) {
            if (const int c = compareRows(a, b, order); c != 0) {
                return c < 0;
            }
        }
        return false;
    });

    // Counted after filtering but before paging: it is the total that the caller pages through.
    const qint64 total = rows.size();
    qint64 offset = query.offset;
    std::optional<qint64> limit = query.limit;
    const QByteArray range = call.request.header("range").trimmed();
    if (!range.isEmpty()) {
        // "0-9" means offset 0 and at most 10 rows, since both ends are included; "5-" means from
        // row 5 with no limit of its own; "9-5" is refused.
        static const QRegularExpression pattern(QStringLiteral("\\A(\\d+)-(\\d*)\\z"));
        const auto match = pattern.match(QString::fromLatin1(range));
        if (!match.hasMatch() || (!match.captured(2).isEmpty() && match.captured(2).toLongLong() < match.captured(1).toLongLong())) {
            throw SampleError::rest(416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable"));
        }
        // When both the query and the header set a page, the narrower one wins: the larger offset
        // and the smaller limit. With limit=5 and a range of 0-9, 5 rows are returned.
        offset = std::max(offset, match.captured(1).toLongLong());
        if (!match.captured(2).isEmpty()) {
            const qint64 span = match.captured(2).toLongLong() - match.captured(1).toLongLong() + 1;
            limit = limit ? std::min(*limit, span) : span;
        }
    }
    // An offset past the end is refused only if there are rows: with 3 rows, offset 2 gives the
    // last one and offset 3 gives 416. With no rows at all, any offset gives an empty page.
    if (offset > 0 && offset >= total && total > 0) {
        throw SampleError::rest(416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable"),
                                QStringLiteral("An offset of %1 was requested, but there are only %2 rows.")
                                    .arg(offset)
                                    .arg(total));
    }
    // A length of -1 takes the rest of the list, so a missing limit means up to the end.
    const QList<Json> page = rows.mid(offset, limit ? *limit : -1);

    const bool counted = preferences(call.request).contains(QStringLiteral("count=exact"));
    const QString totalText = counted ? QString::number(total) : QStringLiteral("*");
    const QString contentRange = page.isEmpty()
                                     ? QStringLiteral("*/") + totalText
                                     : QStringLiteral("%1-%2/").arg(offset).arg(offset + page.size() - 1) + totalText;

    loopback::HttpResponse reply;
    if (call.request.header("accept").contains("application/vnd.pgrst.object+json")) {
        // The page is tested, not the total, so limit=1 makes a query with several matches
        // acceptable here.
        if (page.size() != 1) {
            throw SampleError::rest(406, QStringLiteral("PGRST116"),
                                    QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                                    QStringLiteral("The result contains %1 rows").arg(page.size()));
        }
        reply = jsonReply(200, project(page.first(), query.columns));
    } else {
        // 206 needs a requested count, as only then is the caller told that more exists: 3 rows of
        // 10 give 206 with the count and 200 without it.
        const bool partial = counted && (offset > 0 || page.size() < total);
        reply = jsonReply(partial ? 206 : 200, projectAll(page, query.columns));
    }
    reply.headers.append({"Content-Range", contentRange.toLatin1()});
    // HEAD runs the whole read, so its status and Content-Range are those of the matching GET;
    // just the body is dropped.
    if (call.request.method == "HEAD") {
        reply.body.clear();
    }
    return reply;
}

loopback::HttpResponse insert(SampleCall &call, const SampleTable &table, const TableQuery &query) {
    const Json body = writtenBody(call.request);
    // A single object is wrapped in an array, so one row and many go through the same checks.
    const Json items = body.is_array() ? body : Json::array({body});
    QList<Json> added;
    for (const Json &item : items) {
        if (!item.is_object()) {
            throw SampleError::rest(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        }
        checkWrittenColumns(table, item);
        Json row = Json::object();
        for (const QString &column : table.columns) {
            // The row is rebuilt from the table's columns, so a stored row has every column, with
            // null for those the caller left out.
            row[column.toStdString()] = item.value(column.toStdString(), Json());
        }
        const std::string key = table.primaryKey.toStdString();
        // An identifier is made up only when the primary key is "id"; a key of another name stays
        // null if the caller did not give it.
        if (row[key].is_null() && table.primaryKey == u"id") {
            row[key] = newUuid().toStdString();
        }
        const std::string now = call.clock.now().toIso8601().toStdString();
        for (const char *stamp : {"created_at", "updated_at"}) {
            // The column test must come first: reading row[stamp] on a missing key would add that
            // key to a row whose table has no such column. A time sent by the caller is kept.
            if (table.columns.contains(QLatin1String(stamp)) && row[stamp].is_null()) {
                row[stamp] = now;
            }
        }
        // Checked for each row in the workspace that row names, after the defaults are filled in.
        // One refused row stops the whole request, since nothing has been stored yet.
        requireWrite(call, table, row);
        added.append(row);
    }
    QList<Json> &rows = call.state.rows(table.relation());
    // Checks the stored and the new rows together before the new ones are appended.
    checkUniqueKeys(table, rows + added);
    rows += added;
    return writeReply(call.request, 201, added, query.columns);
}

loopback::HttpResponse change(SampleCall &call, const SampleTable &table, const TableQuery &query) {
    const Json values = writtenBody(call.request);
    if (!values.is_object()) {
        throw SampleError::rest(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    }
    checkWrittenColumns(table, values);
    // Works on a copy: a refusal at the fifth row must not leave the first four changed.
    QList<Json> next = call.state.rows(table.relation());
    QList<Json> changed;
    for (Json &row : next) {
        // Rows that are hidden or do not match are passed over without a refusal, so a change that
        // reaches no row still succeeds with an empty result.
        if (!visible(call, table, row) ||
            !std::all_of(query.filters.begin(), query.filters.end(), [&](const Filter &f) { return matches(row, f); })) {
            continue;
        }
        // Checked with the old values first, so that a row cannot be taken out of a workspace
        // where the caller lacks the permission.
        requireWrite(call, table, row);
        // Only the columns in the body are overwritten; an explicit null clears a column, while an
        // absent one keeps its value.
        row.update(values);
        if (table.columns.contains(QStringLiteral("updated_at")) && !values.contains("updated_at")) {
            row["updated_at"] = call.clock.now().toIso8601().toStdString();
        }
        requireWrite(call, table, row); // may not move a row into a workspace out of reach
        changed.append(row);
    }
    // Looks at the whole table after the change, so giving two matched rows the same unique value
    // is refused too.
    checkUniqueKeys(table, next);
    call.state.rows(table.relation()) = next;
    return writeReply(call.request, 204, changed, query.columns);
}

loopback::HttpResponse remove(SampleCall &call, const SampleTable &table, const TableQuery &query) {
    QList<Json> &rows = call.state.rows(table.relation());
    QList<Json> kept;
    QList<Json> removed;
    for (const Json &row : rows) {
        // With no filters in the query, each row visible to the caller matches.
        if (visible(call, table, row) &&
            std::all_of(query.filters.begin(), query.filters.end(), [&](const Filter &f) { return matches(row, f); })) {
            // A refusal leaves the loop before rows is assigned, so the rows already sorted out
            // for removal stay in the table.
            requireWrite(call, table, row);
            removed.append(row);
        } else {
            kept.append(row);
        }
    }
    rows = kept;
    return writeReply(call.request, 204, removed, query.columns);
}

} // namespace

QString requestSchema(const loopback::HttpRequest &request, bool forWrite) {
    // Writes and function calls name their schema in one header and reads in another; without the
    // header that applies, the schema is "public".
    const QByteArray header = request.header(forWrite ? "content-profile" : "accept-profile");
    const QString schema = header.isEmpty() ? QStringLiteral("public") : QString::fromUtf8(header).trimmed();
    if (!kSchemas.contains(schema)) {
        throw SampleError::rest(406, QStringLiteral("PGRST106"),
                                QStringLiteral("The schema must be one of the following: ") +
                                    kSchemas.join(QStringLiteral(", ")));
    }
    return schema;
}

loopback::HttpResponse serveTable(SampleCall &call, const SampleTable &table) {
    // Parsed for all methods, as filters also choose the rows to change or remove and select
    // shapes the rows that a write returns.
    const TableQuery query = parseQuery(table, call.request);
    const QByteArray &method = call.request.method;
    if (method == "GET" || method == "HEAD") {
        return read(call, table, query);
    }
    if (method == "POST") {
        return insert(call, table, query);
    }
    if (method == "PATCH") {
        return change(call, table, query);
    }
    if (method == "DELETE") {
        return remove(call, table, query);
    }
    throw SampleError::gateway(405, QStringLiteral("Method not allowed"));
}

int SampleIdempotencyLedger::count(const QString &function, const QString &key) {
    // A pair seen for the first time starts at 0, so its first call returns 1. The line break
    // between function and key is part of the stored form, and all four ledger methods must build
    // it alike.
    return ++m_calls[function + u'\n' + key];
}

const SampleIdempotencyLedger::Entry *SampleIdempotencyLedger::find(const QString &function, const QString &key) const {
    const auto found = m_entries.constFind(function + u'\n' + key);
    return found == m_entries.constEnd() ? nullptr : &*found;
}

void SampleIdempotencyLedger::record(const QString &function, const QString &key, Entry entry) {
    // Replaces an entry already under that pair; serveRpc gets here only after find returned none.
    m_entries.insert(function + u'\n' + key, std::move(entry));
}

int SampleIdempotencyLedger::calls(const QString &function, const QString &key) const {
    // A pair that was never counted gives 0 and, unlike count, leaves no entry behind.
    return m_calls.value(function + u'\n' + key);
}

namespace {

// The stored reply again, marked as a replay where the reply says so.
Json replayed(Json reply) {
    auto mark = [](Json &row) {
        // Only rows that already have the field are marked, so the reply of a function without it
        // is repeated unchanged.
        if (row.is_object() && row.contains("was_replayed")) {
            row["was_replayed"] = true;
        }
    };
    // A function may answer with a list of rows or with one object; in a list, each row is marked.
    if (reply.is_array()) {
        for (Json &row : reply) {
            mark(row);
        }
    } else {
        mark(reply);
    }
    return reply;
}

} // namespace

loopback::HttpResponse serveRpc(SampleCall &call, const SampleRpc &rpc, const Json &arguments,
                                SampleIdempotencyLedger &ledger) {
    const QString function = rpc.schema + u'.' + rpc.name;
    // Without a key argument each call runs the handler, and nothing is counted or stored. A null
    // reply means there is nothing to return and becomes 204.
    if (rpc.idempotencyKey.isEmpty()) {
        const Json reply = rpc.handler(call, arguments);
        return reply.is_null() ? jsonReply(204, Json()) : jsonReply(200, reply);
    }

    // Surrounding spaces are not part of the key. A key that is missing, not a text or blank is
    // refused before it is counted.
    const QString key = textArgument(arguments, rpc.idempotencyKey.toLatin1().constData()).trimmed();
    if (key.isEmpty()) {
        throw SampleError::invalidParameter(QStringLiteral("%1 required").arg(rpc.idempotencyKey));
    }
    // The arguments are kept as one text, so a later call can be checked against them with a plain
    // string comparison.
    const std::string canonical = canonicalJson(arguments);
    // Counted before the lookup, so repeated and refused calls count too: after one accepted call
    // and two replays the number is 3.
    const int calls = ledger.count(function, key);
    if (const SampleIdempotencyLedger::Entry *entry = ledger.find(function, key)) {
        // Both the user and the arguments must be those of the first call. If key "k1" was used
        // with an amount of 5, sending it with 6 gets a 400, and the stored reply stays available
        // for the original request.
        if (entry->userId != call.signedInUser().id || entry->arguments != canonical) {
            call.console(QStringLiteral("%1 : clé d’idempotence reprise pour une autre demande (appel n° %2), refusée.")
                             .arg(function)
                             .arg(calls));
            throw SampleError::rest(400, QStringLiteral("P0001"), QStringLiteral("ledgra_idempotency_collision"));
        }
        call.console(QStringLiteral("%1 : même demande, même réponse (appel n° %2 de cette clé).")
                         .arg(function)
                         .arg(calls));
        // The handler is not run again, so a repeated request has no second effect on the state.
        const Json reply = replayed(entry->reply);
        return reply.is_null() ? jsonReply(204, Json()) : jsonReply(200, reply);
    }
    // Only an accepted call is kept: a refusal changed nothing and may be sent again.
    const Json reply = rpc.handler(call, arguments);
    // A handler that throws never reaches this line, so its key stays free and the next call with
    // it runs the handler again.
    ledger.record(function, key, {call.signedInUser().id, canonical, reply});
    return reply.is_null() ? jsonReply(204, Json()) : jsonReply(200, reply);
}

} // namespace ledgra::sample
