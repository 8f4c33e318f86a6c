// Issued invoices: the three create-and-issue functions, idempotent per key.
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "sample_registry.h"
#include "sample_state.h"

namespace ledgra::sample {

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kInvoices = u"ledgra.issued_invoices"_s;
const QString kStores = u"ledgra.stores"_s;

// Which sources a function accepts.
enum class IssueFunction { invoice, veyra, shopOrder };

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

// The store's next number in the compact form: "F", a digit, a letter, a digit.
QString nextNumber(const SampleState &state, const QString &store) {
    qint64 issued = 0;
    for (const Json &invoice : state.rows(kInvoices)) {
        if (valueText(invoice.value("store_id", Json())) == store) {
            ++issued;
        }
    }
    const qint64 n = issued + 1;
    return u"F%1%2%3"_s.arg((n / 260) % 10).arg(QChar(u'A' + int((n / 10) % 26))).arg(n % 10);
}

qint64 subtotalOf(const Json &lines) {
    if (!lines.is_array() || lines.empty() || lines.size() > 100) {
        throw SampleError::invalidParameter(u"invalid p_lines"_s);
    }
    qint64 subtotal = 0;
    for (const Json &line : lines) {
        if (!line.is_object() || line.value("catalog_item_id", Json()).is_null()) {
            throw refused("ledgra_catalog_item_required");
        }
        const qint64 quantity = integerArgument(line, "quantity", 1, 999'999);
        const qint64 price = integerArgument(line, "unit_price_minor", 0, (qint64(1) << 53) - 1);
        if (price > (((qint64(1) << 53) - 1) - subtotal) / quantity) {
            throw SampleError::invalidParameter(u"invalid p_lines"_s);
        }
        subtotal += quantity * price;
    }
    return subtotal;
}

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
    const qint64 discount = integerArgument(arguments, "p_discount_minor", 0, subtotal);
    const QString currency = textArgument(arguments, "p_currency_code");
    if (currency.size() != 3) {
        throw SampleError::invalidParameter(u"invalid p_currency_code"_s);
    }
    const QString invoiceId = uuidArgument(arguments, "p_invoice_id");
    for (const Json &invoice : call.state.rows(kInvoices)) {
        if (valueText(invoice.value("id", Json())) == invoiceId) {
            throw SampleError::rest(409, u"23505"_s,
                                    u"duplicate key value violates unique constraint \"issued_invoices_pkey\""_s,
                                    u"Key (id)=(%1) already exists."_s.arg(invoiceId));
        }
    }

    const QString number = nextNumber(call.state, store);
    const qint64 total = subtotal - discount;
    call.state.rows(kInvoices)
        .append(Json{{"id", invoiceId.toStdString()},
                     {"workspace_id", workspace.toStdString()},
                     {"business_profile_id", brand.toStdString()},
                     {"store_id", store.toStdString()},
                     {"invoice_number", number.toStdString()},
                     {"revision", 1},
                     {"author_membership_id", author.toStdString()},
                     {"customer", arguments.value("p_customer", Json::object())},
                     {"lines", arguments.at("p_lines")},
                     {"currency_code", currency.toStdString()},
                     {"discount_minor", discount},
                     {"total_minor", total},
                     {"due_at", arguments.value("p_due_at", Json())},
                     {"operating_terms", arguments.value("p_operating_terms", Json())},
                     {"source_reference", arguments.value("p_source_reference", Json())},
                     {"issued_at", call.clock.now().toIso8601().toStdString()}});
    call.console(u"%1 : facture %2 émise (%3 %4)."_s.arg(name, number).arg(total).arg(currency));
    return Json::array({Json{{"issued_invoice_id", invoiceId.toStdString()},
                             {"invoice_number", number.toStdString()},
                             {"invoice_revision", 1},
                             {"was_replayed", false}}});
}

void addIssueFunction(SampleRegistry &registry, const QString &name, IssueFunction function) {
    registry.addRpc({u"ledgra"_s, name, issueParameters(),
                     [function, name](SampleCall &call, const Json &arguments) {
                         return issue(call, arguments, function, name);
                     },
                     u"p_idempotency_key"_s});
}

} // namespace

void registerInvoicesArea(SampleRegistry &registry) {
    // The sample's own record of what it issued (the program reads issued
    // invoices through remote functions, never this table).
    SampleTable invoices{u"ledgra"_s,
                         u"issued_invoices"_s,
                         {u"id"_s, u"workspace_id"_s, u"business_profile_id"_s, u"store_id"_s, u"invoice_number"_s,
                          u"revision"_s, u"author_membership_id"_s, u"customer"_s, u"lines"_s, u"currency_code"_s,
                          u"discount_minor"_s, u"total_minor"_s, u"due_at"_s, u"operating_terms"_s,
                          u"source_reference"_s, u"issued_at"_s}};
    invoices.uniqueKeys = {{u"store_id"_s, u"invoice_number"_s}};
    invoices.workspaceColumn = u"workspace_id"_s;
    invoices.storeColumn = u"store_id"_s;
    registry.addTable(invoices);

    addIssueFunction(registry, u"create_and_issue_invoice_v5"_s, IssueFunction::invoice);
    addIssueFunction(registry, u"create_and_issue_veyra_invoice_v6"_s, IssueFunction::veyra);
    addIssueFunction(registry, u"create_and_issue_shop_order_v1"_s, IssueFunction::shopOrder);
}

} // namespace ledgra::sample
