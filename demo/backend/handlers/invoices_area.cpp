// Issued invoices: the one table that issuing writes and the money, document
// and history reads see; the three create-and-issue functions, idempotent per
// key; the history pages and the commercial origin of an invoice.
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "core/domain/instant.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QRegularExpression>

#include <algorithm>

namespace ledgra::sample {

namespace {

using namespace Qt::Literals::StringLiterals;

// The invoice rows are the state shared by the functions below: issue appends them, originSave
// changes the origin fields in place, and the history and origin reads derive their figures from
// them on each call.
const QString kInvoices = QString::fromLatin1(kInvoicesRelation);
// Internal: numbers an issue drew and found taken (never read over REST).
const QString kSkippedNumbers = u"ledgra.invoice_number_skips"_s;
const QString kStores = u"ledgra.stores"_s;

// Which sources a function accepts.
enum class IssueFunction { invoice, veyra, shopOrder };

// One list serves all three issue functions, which differ only in their name and in the sources
// they accept.
const QStringList &issueParameters() {
    static const QStringList names{u"p_workspace_id"_s,        u"p_business_profile_id"_s, u"p_store_id"_s,
                                   u"p_invoice_id"_s,          u"p_idempotency_key"_s,     u"p_author_membership_id"_s,
                                   u"p_customer"_s,            u"p_lines"_s,               u"p_currency_code"_s,
                                   u"p_discount_minor"_s,      u"p_due_at"_s,              u"p_operating_terms"_s,
                                   u"p_source_reference"_s,    u"p_expected_source_sha256"_s,
                                   u"p_price_adjustment_reason"_s, u"p_presentation"_s};
    return names;
}

SampleError refused(const char *token) {
    return SampleError::rest(400, u"P0001"_s, QString::fromLatin1(token));
}

// The prefix alone decides, and each reference fits exactly one function: "shop_order:12" goes to
// shopOrder, "tellura:7" to veyra, and an empty reference or one with another prefix to invoice.
bool sourceFits(IssueFunction function, const QString &source) {
    const bool shop = source.startsWith("shop_order:"_L1) || source.startsWith("vantro:"_L1);
    const bool historical = source.startsWith("tellura:"_L1);
    switch (function) {
    case IssueFunction::shopOrder:
        return shop;
    case IssueFunction::veyra:
        return historical;
    case IssueFunction::invoice:
        return !shop && !historical;
    }
    return false;
}

// The store's next number in the sample's own compact series: "F", a digit, a
// letter, a digit, counted over the invoices it numbered (the seeded ones
// carry numbers of their own).
QString nextNumber(const SampleState &state, const QString &store) {
    static const QRegularExpression series(u"\\AF[0-9][A-Z][0-9]\\z"_s);
    // The position in the series is a count, not the highest number found, so removing a numbered
    // invoice would make the series step back. The pattern must match the whole number, which
    // keeps differently shaped ones out of the count.
    qint64 issued = 0;
    for (const Json &invoice : state.rows(kInvoices)) {
        if (valueText(invoice.value("store_id", Json())) == store &&
            series.match(valueText(invoice.value("invoice_number", Json()))).hasMatch()) {
            ++issued;
        }
    }
    // Numbers drawn for an attempt that found them taken are not drawn again.
    for (const Json &skipped : state.rows(kSkippedNumbers)) {
        if (valueText(skipped.value("store_id", Json())) == store) {
            ++issued;
        }
    }
    const qint64 n = issued + 1;
    // The last digit counts units, the letter tens and the first digit groups of 260. So n = 1
    // gives F0A1, n = 10 gives F0B0, n = 27 gives F0C7 and n = 260 gives F1A0. The series holds
    // 2600 values, and n = 2601 comes round to F0A1.
    return u"F%1%2%3"_s.arg((n / 260) % 10).arg(QChar(u'A' + int((n / 10) % 26))).arg(n % 10);
}

qint64 subtotalOf(const Json &lines) {
    // An invoice needs between 1 and 100 lines; a missing p_lines arrives here as null and is
    // refused as well.
    if (!lines.is_array() || lines.empty() || lines.size() > 100) {
        throw SampleError::invalidParameter(u"invalid p_lines"_s);
    }
    qint64 subtotal = 0;
    for (const Json &line : lines) {
        if (!line.is_object() || line.value("catalog_item_id", Json()).is_null()) {
            throw refused("ledgra_catalog_item_required");
        }
        const qint64 quantity = integerArgument(line, "quantity", 1, 999'999);
        // 2^53 - 1 is the largest bound up to which a double holds every integer exactly, so the
        // amounts survive JSON readers that keep numbers as doubles.
        const qint64 price = integerArgument(line, "unit_price_minor", 0, (qint64(1) << 53) - 1);
        // Tests the sum before computing it, by dividing the room left. With a limit of 100, a
        // subtotal of 40 and a quantity of 7, the room is 60 / 7 = 8: a price of 8 adds 56 and
        // fits, a price of 9 would add 63 and is refused. The quantity is at least 1, so the
        // division is defined.
        if (price > (((qint64(1) << 53) - 1) - subtotal) / quantity) {
            throw SampleError::invalidParameter(u"invalid p_lines"_s);
        }
        subtotal += quantity * price;
    }
    return subtotal;
}

// Runs every check before it appends the invoice, so a refused attempt leaves no invoice behind;
// the one trace it can leave is a skipped number. The idempotency key is not read in this body:
// addIssueFunction gives its name to the registry along with the function.
Json issue(SampleCall &call, const Json &arguments, IssueFunction function, const QString &name) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString brand = uuidArgument(arguments, "p_business_profile_id");
    const QString store = uuidArgument(arguments, "p_store_id");
    call.requirePermission(workspace, u"issueInvoice"_s);
    // A member kept to one shop issues there only.
    const Json keptTo = call.membership(workspace).value("store_id", Json());
    if (!keptTo.is_null() && valueText(keptTo) != store) {
        throw SampleError::permissionDenied();
    }
    // The shop must match on id, workspace and brand in one row and also be active; a row without
    // is_active counts as inactive.
    bool shopFound = false;
    for (const Json &row : call.state.rows(kStores)) {
        shopFound = shopFound || (valueText(row.value("id", Json())) == store &&
                                  valueText(row.value("workspace_id", Json())) == workspace &&
                                  valueText(row.value("business_profile_id", Json())) == brand &&
                                  row.value("is_active", false));
    }
    if (!shopFound) {
        throw SampleError::rest(404, u"P0001"_s, u"ledgra_store_not_found"_s);
    }
    const QString author = uuidArgument(arguments, "p_author_membership_id");
    // The author is an active member of the same workspace and need not be the caller, whose own
    // right to issue was checked above.
    const Json *authorRow = nullptr;
    for (const Json &member : call.state.rows(QString::fromLatin1(kMembersRelation))) {
        if (valueText(member.value("id", Json())) == author &&
            valueText(member.value("workspace_id", Json())) == workspace && member.value("is_active", false)) {
            authorRow = &member;
        }
    }
    if (!authorRow) {
        throw SampleError::invalidParameter(u"ledgra_invoice_author_invalid"_s);
    }
    const QString source = textArgument(arguments, "p_source_reference", true);
    if (!sourceFits(function, source)) {
        throw SampleError::invalidParameter(u"ledgra_invoice_source_mismatch"_s);
    }
    const qint64 subtotal = subtotalOf(arguments.value("p_lines", Json()));
    // The subtotal is the upper bound, so the total computed below cannot fall under zero. A
    // subtotal of 5000 allows discounts from 0 to 5000.
    const qint64 discount = integerArgument(arguments, "p_discount_minor", 0, subtotal);
    const QString currency = textArgument(arguments, "p_currency_code");
    if (currency.size() != 3) {
        throw SampleError::invalidParameter(u"invalid p_currency_code"_s);
    }
    const QString invoiceId = uuidArgument(arguments, "p_invoice_id");
    // The caller chooses the invoice id, so it may already be in use. All invoices are searched,
    // whatever their workspace, and this happens before a number is drawn, so a repeated id does
    // not touch the series.
    for (const Json &invoice : call.state.rows(kInvoices)) {
        if (valueText(invoice.value("id", Json())) == invoiceId) {
            throw SampleError::rest(409, u"23505"_s,
                                    u"duplicate key value violates unique constraint \"invoices_pkey\""_s,
                                    u"Key (id)=(%1) already exists."_s.arg(invoiceId));
        }
    }

    const QString number = nextNumber(call.state, store);
    // A clash arises when a stored invoice already holds a number further along the series. If the
    // shop's only invoice is a seeded F0A2, the count is 1 and the draw is F0A2 again: it is
    // refused and recorded as skipped. The next attempt counts 2 and gets F0A3.
    for (const Json &invoice : call.state.rows(kInvoices)) {
        if (valueText(invoice.value("store_id", Json())) == store &&
            valueText(invoice.value("invoice_number", Json())) == number) {
            // Like a sequence, the number stays drawn although the attempt is refused:
            // the next attempt takes the following one.
            call.state.rows(kSkippedNumbers).append(Json{{"store_id", store.toStdString()},
                                                          {"invoice_number", number.toStdString()}});
            call.console(u"%1 : le numéro %2 existe déjà, émission refusée."_s.arg(name, number));
            throw SampleError::rest(409, u"23505"_s, u"ledgra_invoice_number_already_exists"_s);
        }
    }
    // Two items at 1500 and one at 500 make a subtotal of 3500; a discount of 300 leaves a total
    // of 3200.
    const qint64 total = subtotal - discount;
    // Paid, refunded and credited start at zero, so remainingOf gives the full total and the
    // invoice reads as unpaid, or as paid at once if its total is 0. Reading p_lines with at()
    // cannot fail here, because subtotalOf has already required it.
    call.state.rows(kInvoices)
        .append(Json{{"id", invoiceId.toStdString()},
                     {"workspace_id", workspace.toStdString()},
                     {"business_profile_id", brand.toStdString()},
                     {"store_id", store.toStdString()},
                     {"invoice_number", number.toStdString()},
                     {"document_type", "invoice"},
                     {"document_status", "issued"},
                     {"paid_minor", 0},
                     {"refunded_minor", 0},
                     {"credited_minor", 0},
                     {"revision", 1},
                     {"origin_revision", 1},
                     {"author_membership_id", author.toStdString()},
                     {"customer", arguments.value("p_customer", Json::object())},
                     {"lines", arguments.at("p_lines")},
                     {"currency_code", currency.toStdString()},
                     {"discount_minor", discount},
                     {"total_minor", total},
                     {"due_at", arguments.value("p_due_at", Json())},
                     {"operating_terms", arguments.value("p_operating_terms", Json())},
                     {"source_reference", arguments.value("p_source_reference", Json())},
                     // The document is printed later with the presentation it was issued with.
                     {"presentation", arguments.value("p_presentation", Json())},
                     {"issued_at", call.clock.now().toIso8601().toStdString()}});
    call.console(u"%1 : facture %2 émise (%3 %4)."_s.arg(name, number).arg(total).arg(currency));
    return Json::array({Json{{"issued_invoice_id", invoiceId.toStdString()},
                             {"invoice_number", number.toStdString()},
                             {"invoice_revision", 1},
                             {"was_replayed", false}}});
}

void addIssueFunction(SampleRegistry &registry, const QString &name, IssueFunction function) {
    // The lambda copies function and name, since it is called long after this function has
    // returned and its reference parameters are gone.
    registry.addRpc({u"ledgra"_s, name, issueParameters(),
                     [function, name](SampleCall &call, const Json &arguments) {
                         return issue(call, arguments, function, name);
                     },
                     u"p_idempotency_key"_s});
}

// The workspace's invoices the caller may read: a member kept to one shop
// sees that shop's only. Newest first.
QList<Json> visibleInvoices(SampleCall &call, const QString &workspace) {
    // The permission is checked here, so both the plain and the searched history are covered by
    // it.
    call.requirePermission(workspace, u"readBilling"_s);
    const Json keptTo = call.membership(workspace).value("store_id", Json());
    // The rows are copies, which lets historyPage erase from the list without touching the stored
    // invoices.
    QList<Json> rows;
    for (const Json &row : call.state.rows(kInvoices)) {
        if (valueText(row.value("workspace_id", Json())) == workspace &&
            (keptTo.is_null() || valueText(row.value("store_id", Json())) == valueText(keptTo))) {
            rows.append(row);
        }
    }
    // Invoices issued at the same time are ordered by id, descending. Without this second key
    // their order would depend on storage, and paging by the last id seen relies on the same order
    // from one call to the next.
    std::stable_sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) {
        const QString left = valueText(a.value("issued_at", Json()));
        const QString right = valueText(b.value("issued_at", Json()));
        return left != right ? right < left : valueText(b.value("id", Json())) < valueText(a.value("id", Json()));
    });
    return rows;
}

// A missing, null or non-integer column counts as 0, so rows that lack some of the amounts can
// still be added up.
qint64 amount(const Json &row, const char *column) {
    const Json value = row.value(column, Json());
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

// What is left to collect: never below zero, nothing on a voided invoice.
qint64 remainingOf(const Json &row) {
    if (valueText(row.value("document_status", Json())) == u"voided") {
        return 0;
    }
    // Refunds add to what is due, credits and payments reduce it. A total of 10000 with 4000 paid
    // leaves 6000; paid in full with 2000 refunded, it leaves 2000, and a credit of 2000 brings
    // that to 0. An overpayment of 2000 would give -2000 and is shown as 0.
    return std::max<qint64>(0, amount(row, "total_minor") + amount(row, "refunded_minor") -
                                   amount(row, "credited_minor") - amount(row, "paid_minor"));
}

// The order of the tests matters. A voided invoice has nothing remaining and would read as paid if
// that test came first, and a credit note is "credited" even when voided. An invoice whose total
// is 0 reads as paid, not unpaid.
QString paymentStatusOf(const Json &row) {
    if (valueText(row.value("document_type", Json())) == u"credit_note") {
        return u"credited"_s;
    }
    if (valueText(row.value("document_status", Json())) == u"voided") {
        return u"void"_s;
    }
    if (remainingOf(row) == 0) {
        return u"paid"_s;
    }
    return amount(row, "paid_minor") > 0 ? u"partial"_s : u"unpaid"_s;
}

// The customer column wins over the one frozen in the snapshot, which serves invoices taken over
// whole. A candidate counts only if its display_name is a string; with none, the name is null.
Json customerNameOf(const Json &row) {
    const Json snapshot = row.value("snapshot", Json());
    const Json frozen = snapshot.is_object() ? snapshot.value("customer", Json()) : Json();
    for (const Json &customer : {row.value("customer", Json()), frozen}) {
        if (customer.is_object() && customer.value("display_name", Json()).is_string()) {
            return customer.at("display_name");
        }
    }
    return nullptr;
}

// Remaining amount and payment status are worked out on each read and not stored, so they follow
// the amounts on the row. A row without a type or status is shown as an issued invoice.
Json historyRow(const Json &row) {
    return Json{{"workspace_id", row.value("workspace_id", Json())},
                {"invoice_id", row.value("id", Json())},
                {"number", row.value("invoice_number", Json())},
                {"customer_display_name", customerNameOf(row)},
                {"currency_code", row.value("currency_code", Json())},
                {"total_minor", amount(row, "total_minor")},
                {"remaining_minor", remainingOf(row)},
                {"document_type", row.value("document_type", Json("invoice"))},
                {"document_status", row.value("document_status", Json("issued"))},
                {"payment_status", paymentStatusOf(row).toStdString()},
                {"issued_at", row.value("issued_at", Json())}};
}

// An empty text means no bound. A text that cannot be parsed is refused with 22007, the PostgreSQL
// code for an invalid date or time, rather than being taken as no bound.
std::optional<Instant> instantArgument(const Json &arguments, const char *name) {
    const QString text = textArgument(arguments, name, true);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<Instant> instant = Instant::parseIso8601(text);
    if (!instant) {
        throw SampleError::rest(400, u"22007"_s, u"invalid input syntax for type timestamp with time zone"_s);
    }
    return instant;
}

// One page after the given invoice, in the order of visibleInvoices.
Json historyPage(SampleCall &call, const Json &arguments, bool search) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const std::optional<QString> after = optionalUuidArgument(arguments, "p_after_id");
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 100);
    QString query;
    std::optional<Instant> from;
    std::optional<Instant> until;
    // For the plain listing the query stays empty and both bounds unset, so the filter below lets
    // every row through.
    if (search) {
        query = textArgument(arguments, "p_query").trimmed().toLower();
        from = instantArgument(arguments, "p_from");
        until = instantArgument(arguments, "p_until");
    }
    QList<Json> rows = visibleInvoices(call, workspace);
    // The starting invoice is looked for before the filter runs, so it need not match the query
    // itself. With rows A, B, C and B given, only C remains. An id that is unknown or not visible
    // to the caller empties the list, giving an empty page instead of the first one again.
    if (after) {
        const auto position = std::find_if(rows.begin(), rows.end(), [&](const Json &row) {
            return valueText(row.value("id", Json())) == *after;
        });
        rows.erase(rows.begin(), position == rows.end() ? rows.end() : position + 1);
    }
    Json page = Json::array();
    for (const Json &row : rows) {
        const Json customer = customerNameOf(row);
        const QString number = valueText(row.value("invoice_number", Json())).toLower();
        const QString name = customer.is_string() ? valueText(customer).toLower() : QString();
        const std::optional<Instant> issuedAt = Instant::parseIso8601(valueText(row.value("issued_at", Json())));
        // The query may match the number or the customer name, and both sides are in lower case.
        // The period includes its start and excludes its end: from 10:00 until 11:00 keeps 10:00
        // and drops 11:00. An invoice without a readable issue time passes only if neither bound
        // is set.
        if ((!query.isEmpty() && !number.contains(query) && !name.contains(query)) ||
            (from && (!issuedAt || *issuedAt < *from)) || (until && (!issuedAt || !(*issuedAt < *until)))) {
            continue;
        }
        // Tested after the filter, so the limit counts matching invoices and not rows looked at.
        if (qint64(page.size()) == limit) {
            break;
        }
        page.push_back(historyRow(row));
    }
    return page;
}

// The lead sources a seller may name as an invoice's commercial origin.
const Json &leadSourceCatalogue() {
    // originRead sends this list to the client and inCatalogue checks saves against it, so a key
    // added here is offered and accepted at once. It must stay one static object returned by
    // reference, as inCatalogue takes begin() and end() from two separate calls.
    static const Json catalogue = Json::array({Json{{"key", "whatsapp"}, {"label", "WhatsApp"}},
                                               Json{{"key", "facebook"}, {"label", "Facebook"}},
                                               Json{{"key", "instagram"}, {"label", "Instagram"}},
                                               Json{{"key", "boutique"}, {"label", "Passage en boutique"}},
                                               Json{{"key", "recommandation"}, {"label", "Recommandation"}},
                                               Json{{"key", "autre"}, {"label", "Autre"}}});
    return catalogue;
}

// Seeded invoices start at revision 1.
qint64 originRevisionOf(const Json &row) {
    const Json revision = row.value("origin_revision", Json());
    return revision.is_number_integer() ? revision.get<qint64>() : 1;
}

bool inCatalogue(const QString &key) {
    return std::any_of(leadSourceCatalogue().begin(), leadSourceCatalogue().end(),
                       [&](const Json &entry) { return valueText(entry.at("key")) == key; });
}

// Returns the stored row itself, so originSave can write through it. An invoice of another
// workspace, or of a shop the member is not kept to, gives the same 404 as one that does not
// exist.
Json &originInvoice(SampleCall &call, const Json &arguments) {
    const QString workspace = uuidArgument(arguments, "p_workspace_id");
    const QString invoice = uuidArgument(arguments, "p_invoice_id");
    const Json keptTo = call.membership(workspace).value("store_id", Json());
    for (Json &row : call.state.rows(kInvoices)) {
        if (valueText(row.value("id", Json())) == invoice && valueText(row.value("workspace_id", Json())) == workspace &&
            (keptTo.is_null() || valueText(row.value("store_id", Json())) == valueText(keptTo))) {
            return row;
        }
    }
    throw SampleError::rest(404, u"P0002"_s, u"ledgra_invoice_not_found"_s);
}

Json originRead(SampleCall &call, const Json &arguments) {
    const Json &row = originInvoice(call, arguments);
    const QString workspace = valueText(row.at("workspace_id"));
    // Used when the invoice's shop is not found or has no timezone text of its own.
    QString timezone = u"Africa/Douala"_s;
    for (const Json &store : call.state.rows(kStores)) {
        if (valueText(store.value("id", Json())) == valueText(row.value("store_id", Json())) &&
            store.value("timezone", Json()).is_string()) {
            timezone = valueText(store.at("timezone"));
        }
    }
    const QString source = valueText(row.value("source_reference", Json()));
    const Json due = row.value("due_at", Json());
    // A due date that is missing or cannot be parsed is reported as null, so it does not make the
    // read fail.
    const std::optional<Instant> dueAt = due.is_string() ? Instant::parseIso8601(valueText(due)) : std::nullopt;
    const Json role = call.membership(workspace).value("role", Json());
    // The source application is the part of the reference before its first colon: "shop_order:12"
    // gives "shop_order", and an empty reference gives "ledgra". Collected is paid less refunded,
    // so 5000 and 1200 give "3800", with zero as the floor. Both amounts are sent as text here,
    // unlike in historyRow. can_manage reflects the same permission that originSave demands.
    return Json{{"workspace_id", row.at("workspace_id")},
                {"invoice_id", row.at("id")},
                {"source_application", source.isEmpty() ? "ledgra" : source.section(u':', 0, 0).toStdString()},
                {"timezone", timezone.toStdString()},
                {"lead_source", row.value("lead_source", Json())},
                {"source_reference", row.value("source_reference", Json())},
                {"order_id", nullptr},
                {"origin_revision", originRevisionOf(row)},
                {"can_manage", call.state.roleAllows(valueText(role), u"manageCustomers"_s)},
                {"lead_sources", leadSourceCatalogue()},
                {"currency_code", row.value("currency_code", Json())},
                {"collected_minor",
                 std::to_string(std::max<qint64>(0, amount(row, "paid_minor") - amount(row, "refunded_minor")))},
                {"remaining_minor", std::to_string(remainingOf(row))},
                {"payment_due_at", dueAt ? Json(dueAt->toIso8601().toStdString()) : Json(nullptr)},
                {"delivery_due_at", nullptr}};
}

Json originSave(SampleCall &call, const Json &arguments) {
    Json &row = originInvoice(call, arguments);
    // Reading needs no more than reach of the invoice, while changing its origin needs this
    // permission too. It is checked after the lookup, so an invoice out of reach answers 404
    // first.
    call.requirePermission(valueText(row.at("workspace_id")), u"manageCustomers"_s);
    const qint64 revision = originRevisionOf(row);
    // The origin has a revision of its own, apart from the invoice's revision column. If two
    // members both read revision 1, the first save makes it 2 and the second, still sending 1,
    // gets the 409 instead of overwriting it.
    if (integerArgument(arguments, "p_expected_revision", 0, (qint64(1) << 53) - 1) != revision) {
        throw SampleError::rest(409, u"P0001"_s, u"ledgra_invoice_origin_revision_conflict"_s);
    }
    // An empty lead source is allowed and clears the origin; any other value must be a key of the
    // catalogue.
    const QString lead = textArgument(arguments, "p_lead_source", true);
    if (!lead.isEmpty() && !inCatalogue(lead)) {
        throw SampleError::invalidParameter(u"ledgra_invoice_lead_source_unknown"_s);
    }
    // The reason is trimmed before it is measured, so three spaces do not count as one.
    if (textArgument(arguments, "p_reason").trimmed().size() < 3) {
        throw SampleError::invalidParameter(u"ledgra_invoice_origin_reason_required"_s);
    }
    // Both fields are written after the last check, so a refused save changes nothing. The new
    // revision is returned for the caller's next save.
    row["lead_source"] = lead.isEmpty() ? Json(nullptr) : Json(lead.toStdString());
    row["origin_revision"] = revision + 1;
    call.console(u"Origine de la facture %1 : %2."_s.arg(valueText(row.value("invoice_number", Json())),
                                                          lead.isEmpty() ? u"aucune"_s : lead));
    return Json{{"origin_revision", revision + 1}};
}

} // namespace

void registerInvoicesArea(SampleRegistry &registry) {
    // Read over REST by the money panels (members kept to one shop see its
    // rows only); written by the functions alone.
    SampleTable invoices{u"ledgra"_s,
                         u"invoices"_s,
                         {u"id"_s,
                          u"workspace_id"_s,
                          u"business_profile_id"_s,
                          u"store_id"_s,
                          u"invoice_number"_s,
                          u"document_type"_s,
                          u"document_status"_s,
                          u"currency_code"_s,
                          u"total_minor"_s,
                          u"paid_minor"_s,
                          u"refunded_minor"_s,
                          u"credited_minor"_s,
                          u"revision"_s,
                          u"issued_at"_s,
                          u"author_membership_id"_s,
                          u"customer"_s,
                          u"lines"_s,
                          u"discount_minor"_s,
                          u"due_at"_s,
                          u"operating_terms"_s,
                          u"source_reference"_s,
                          // The frozen document of an invoice taken over whole; the
                          // others' documents are made from the columns above.
                          u"snapshot"_s,
                          u"author"_s,
                          u"presentation"_s,
                          u"lead_source"_s,
                          u"origin_revision"_s}};
    // Numbers are unique within a shop only: two shops may each have an F0A1, as nextNumber counts
    // per shop.
    invoices.uniqueKeys = {{u"store_id"_s, u"invoice_number"_s}};
    invoices.workspaceColumn = u"workspace_id"_s;
    invoices.storeColumn = u"store_id"_s;
    registry.addTable(invoices);

    addIssueFunction(registry, u"create_and_issue_invoice_v5"_s, IssueFunction::invoice);
    addIssueFunction(registry, u"create_and_issue_veyra_invoice_v6"_s, IssueFunction::veyra);
    addIssueFunction(registry, u"create_and_issue_shop_order_v1"_s, IssueFunction::shopOrder);

    // The search takes the paging parameters of the plain listing plus its own three, which
    // historyPage reads only when its search flag is set.
    const QStringList page{u"p_workspace_id"_s, u"p_after_id"_s, u"p_limit"_s};
    registry.addRpc({u"ledgra"_s, u"list_invoice_history_v1"_s, page,
                     [](SampleCall &call, const Json &arguments) { return historyPage(call, arguments, false); }, {}});
    registry.addRpc({u"ledgra"_s, u"search_invoice_history_v2"_s,
                     page + QStringList{u"p_query"_s, u"p_from"_s, u"p_until"_s},
                     [](SampleCall &call, const Json &arguments) { return historyPage(call, arguments, true); }, {}});
    // The origin_revision in this function's reply is what the save registered next expects in
    // p_expected_revision.
    registry.addRpc({u"public"_s, u"ledgra_invoice_origin_read_v1"_s, {u"p_workspace_id"_s, u"p_invoice_id"_s},
                     originRead, {}});
    registry.addRpc({u"public"_s, u"ledgra_invoice_lead_source_save_v1"_s,
                     {u"p_workspace_id"_s, u"p_invoice_id"_s, u"p_lead_source"_s, u"p_expected_revision"_s,
                      u"p_reason"_s},
                     originSave, {}});
}

} // namespace ledgra::sample
