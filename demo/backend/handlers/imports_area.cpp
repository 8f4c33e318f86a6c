// Form submissions and earlier-product records searched by an e-mail address,
// a phone number or a record number, for the fast form-invoice flow.
#include "handlers/sample_areas.h"

#include "core/domain/clock.h"
#include "core/json/canonical_json.h"
#include "sample_registry.h"
#include "sample_state.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace ledgra::sample {

namespace {

const QString kSubmissions = QStringLiteral("ledgra.quorel_submissions");
const QString kHistory = QStringLiteral("ledgra.tellura_history");
const QString kStores = QStringLiteral("ledgra.stores");

Json text(const QString &value) { return Json(value.toStdString()); }

// The shop must be the workspace's and brand's; a member kept to one shop
// searches only there.
void requireShop(SampleCall &call, const QString &workspaceId, const QString &brandId, const QString &storeId) {
    const Json &member = call.membership(workspaceId);
    const Json keptTo = member.value("store_id", Json());
    // A null or absent store_id leaves the member free to search any shop of the workspace;
    // otherwise only that one id passes.
    if (!keptTo.is_null() && valueText(keptTo) != storeId) {
        throw SampleError::permissionDenied();
    }
    const QList<Json> stores = call.state.rows(kStores);
    const bool known = std::any_of(stores.cbegin(), stores.cend(), [&](const Json &store) {
        return valueText(store.value("id", Json())) == storeId &&
               valueText(store.value("workspace_id", Json())) == workspaceId &&
               valueText(store.value("business_profile_id", Json())) == brandId;
    });
    // An unknown shop gets the same error as a forbidden one, so the answer does not tell which of
    // the two it was.
    if (!known) {
        throw SampleError::permissionDenied();
    }
}

// An earlier-product record as this search returns it: its form fields carry
// the old product's keys to the canonical ones.
Json historicalRecord(const Json &row, const QDate &today) {
    // A copy, so the fields added below never reach the stored row.
    Json answers = row.value("answers", Json::object());
    // Payment dates are stored relative to today: with today at 2025-03-10, a value of 3 gives
    // 2025-03-07. An absent value counts as 0, which is today.
    const qint64 daysAgo = row.value("paid_days_ago", Json(0)).get<qint64>();
    const QString paidOn = today.addDays(-daysAgo).toString(Qt::ISODate);
    answers["payment_date"] = text(paidOn);
    answers["training_name"] = answers.value("legacy_product_1", Json());
    const Json fields = Json::array({Json{{"key", "Tellura:Phone"}, {"semanticKey", "customer.phone"}},
                                     Json{{"key", "history.paid"}, {"mappingTarget", "payment.amount_paid"}},
                                     Json{{"key", "history.left"}, {"mappingTarget", "payment.remaining_balance"}}});
    return Json{{"id", row.value("id", Json())},
                {"form_id", "tellura"},
                {"template_key", "legacy_tellura"},
                {"status", "imported"},
                {"answers", answers},
                {"form_fields", fields},
                {"form_title", "Historique Tellura"},
                {"created_at", text(paidOn + QStringLiteral("T08:00:00Z"))},
                {"workspace_id", row.value("workspace_id", Json())},
                {"source_kind", "tellura"}};
}

// Works on a copy and drops the brand id from what is returned. searchSources therefore has to
// filter by brand on the stored row, before calling this.
Json formRecord(const Json &row) {
    Json record = row;
    record.erase("business_profile_id");
    record["source_kind"] = "quorel";
    return record;
}

QString digitsOf(const QString &value) {
    QString digits;
    for (const QChar c : value) {
        if (c.isDigit()) {
            digits += c;
        }
    }
    // Drops an international 00 prefix so that "0033 6 12" and "+33 6 12" both become 33612.
    return digits.startsWith(QStringLiteral("00")) ? digits.mid(2) : digits;
}

// The search lists exact matches ahead of suggestions and leaves out records that match nothing.
enum class Match { none, suggestion, exact };

// E-mail addresses match whole (any case); phone numbers by their digits,
// only their last digits for a suggestion; anything else a record's number.
Match matchOf(const Json &record, const QString &identifier) {
    static const QRegularExpression phoneText(QStringLiteral("\\A[+0-9 ().-]+\\z"));
    const Json &answers = record.at("answers");
    // An @ settles the kind of search: the text is never tried as a phone or record number
    // afterwards. String answers are compared whatever their key, trimmed here because the
    // identifier was already trimmed by searchSources.
    if (identifier.contains(u'@')) {
        for (const auto &answer : answers.items()) {
            if (answer.value().is_string() && valueText(answer.value()).trimmed().toLower() == identifier.toLower()) {
                return Match::exact;
            }
        }
        return Match::none;
    }
    const QString digits = digitsOf(identifier);
    // Both conditions are needed. "1234" has too few digits and "AB-12345" has letters, so both
    // are compared as record numbers instead.
    if (phoneText.match(identifier).hasMatch() && digits.size() >= 5) {
        Match best = Match::none;
        for (const auto &answer : answers.items()) {
            const QString key = QString::fromStdString(answer.key()).toLower();
            // Only answers whose key speaks of a phone or WhatsApp count, so digits in another
            // answer, such as an amount, cannot match.
            if (!answer.value().is_string() || (!key.contains(u"phone") && !key.contains(u"whatsapp"))) {
                continue;
            }
            const QString number = digitsOf(valueText(answer.value()));
            if (number == digits) {
                return Match::exact;
            }
            // With "+33 6 12 34 56 78" stored, "45678" is a suggestion and "0033 6 12 34 56 78" is
            // exact. The loop goes on after a suggestion because a later answer may still match
            // exactly.
            if (number.endsWith(digits)) {
                best = Match::suggestion;
            }
        }
        return best;
    }
    // A record number matches whole, ignoring case, and never gives a suggestion.
    return valueText(record.at("id")).compare(identifier, Qt::CaseInsensitive) == 0 ? Match::exact : Match::none;
}

Json searchSources(SampleCall &call, const Json &arguments) {
    const QString workspaceId = uuidArgument(arguments, "p_workspace_id");
    const QString brandId = uuidArgument(arguments, "p_business_profile_id");
    const QString storeId = uuidArgument(arguments, "p_store_id");
    // Runs before any submission or history row is read, so a refused member learns nothing from
    // them.
    requireShop(call, workspaceId, brandId, storeId);
    const QString identifier = textArgument(arguments, "p_identifier").trimmed();
    const QString formId = textArgument(arguments, "p_form_id", true);
    const qint64 offset = integerArgument(arguments, "p_offset", 0, 1'000'000);
    const qint64 limit = integerArgument(arguments, "p_limit", 1, 100);

    // The workspace's own form submissions, newest first, and, once something
    // is asked for, the earlier product's records of this shop.
    QList<Json> candidates;
    for (const Json &row : call.state.rows(kSubmissions)) {
        const Json brand = row.value("business_profile_id", Json());
        // A submission without a brand belongs to the whole workspace and shows up under each of
        // its brands.
        if (valueText(row.value("workspace_id", Json())) == workspaceId &&
            (brand.is_null() || valueText(brand) == brandId)) {
            candidates.append(formRecord(row));
        }
    }
    // Dates are compared as text, which follows time only while they share one layout and time
    // zone. The stable sort keeps stored order for equal dates, so pages do not shift between
    // calls.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Json &a, const Json &b) {
        return valueText(a.value("created_at", Json())) > valueText(b.value("created_at", Json()));
    });
    // Built before history is added and before the identifier or form filter applies, so the
    // choice of forms stays the same whatever is searched. As candidates are sorted, each form
    // takes the title of its newest submission.
    Json forms = Json::array();
    QStringList seenForms;
    for (const Json &record : candidates) {
        const QString id = valueText(record.at("form_id"));
        if (!seenForms.contains(id)) {
            seenForms.append(id);
            forms.push_back(Json{{"id", record.at("form_id")}, {"title", record.value("form_title", Json())}});
        }
    }
    if (!identifier.isEmpty()) {
        // Taken once, in UTC, so all history records of one search count back from the same day.
        const QDate today = call.clock.now().localDate(QTimeZone::utc());
        for (const Json &row : call.state.rows(kHistory)) {
            if (valueText(row.value("store_id", Json())) == storeId) {
                // Added after the sort, so history follows the submissions in stored order instead
                // of being mixed in by date.
                candidates.append(historicalRecord(row, today));
            }
        }
    }

    QList<Json> exact;
    QList<Json> suggestions;
    // Not const, because a suggestion is marked on the record itself below.
    for (Json &record : candidates) {
        if (!formId.isEmpty() && valueText(record.at("form_id")) != formId) {
            continue;
        }
        // Without an identifier each remaining record is a suggestion, which turns the search into
        // a plain list, newest first, with an exact_count of 0.
        const Match match = identifier.isEmpty() ? Match::suggestion : matchOf(record, identifier);
        if (match == Match::exact) {
            exact.append(record);
        } else if (match == Match::suggestion) {
            // The mark is set only for a real search; records that are merely listed carry none.
            if (!identifier.isEmpty()) {
                record["match_kind"] = "suggestion";
            }
            suggestions.append(record);
        }
    }
    // Joined before paging, so exact matches fill the first pages and suggestions follow.
    const QList<Json> found = exact + suggestions;
    Json items = Json::array();
    for (const Json &record : found.mid(offset, limit)) {
        items.push_back(record);
    }
    // With 45 found and a limit of 20, offset 20 gives a next_offset of 40; offset 40 returns the
    // last 5 and a null next_offset, which ends the paging.
    const bool more = offset + limit < found.size();
    // The exact_count covers the whole result, not just this page, so a caller can tell where
    // suggestions begin.
    return Json{{"version", 1},
                {"items", items},
                {"forms", forms},
                {"exact_count", exact.size()},
                {"next_offset", more ? Json(offset + limit) : Json()}};
}

} // namespace

void registerImportsArea(SampleRegistry &registry) {
    // Read through the search function only.
    registry.addTable({QStringLiteral("ledgra"), QStringLiteral("quorel_submissions"),
                       {QStringLiteral("id"), QStringLiteral("workspace_id"), QStringLiteral("business_profile_id"),
                        QStringLiteral("form_id"), QStringLiteral("form_title"), QStringLiteral("template_key"),
                        QStringLiteral("status"), QStringLiteral("created_at"), QStringLiteral("answers"),
                        QStringLiteral("form_fields")}});
    registry.addRpc({QStringLiteral("ledgra"), QStringLiteral("search_invoice_sources_v1"),
                     {QStringLiteral("p_workspace_id"), QStringLiteral("p_business_profile_id"),
                      QStringLiteral("p_store_id"), QStringLiteral("p_identifier"), QStringLiteral("p_form_id"),
                      QStringLiteral("p_offset"), QStringLiteral("p_limit")},
                     searchSources, {}});
}

} // namespace ledgra::sample
