/*
 * Gives import tests their fixed building blocks: a shop target, an article, a submission row,
 * predictable random bytes and local times. An article takes its workspace, brand and currency
 * from the target it is given, so the two agree by construction. A submission is built as a JSON
 * row first and then passed through the real decoder, so a test changes the wire data and not the
 * decoded object. Nothing here keeps shared state, apart from the draw counter inside each random
 * source.
 */
#pragma once

#include "await_task.h"
#include "fake_clock.h"
#include "failure_text.h"

#include "core/domain/secure_random.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace ledgra::imports_testing {

using namespace Qt::Literals::StringLiterals;

using test::messageOf;

inline const QString kWorkspace = u"aaaaaaaa-0000-4000-8000-000000000001"_s;
inline const QString kOtherWorkspace = u"dddddddd-0000-4000-8000-000000000004"_s;

inline InvoiceDraftTarget shop(const QString &currency = u"XAF"_s,
                               const QString &brand = u"bbbbbbbb-0000-4000-8000-000000000002"_s) {
    return InvoiceDraftTarget(WorkspaceId(kWorkspace), BusinessProfileId(brand),
                              StoreId(u"cccccccc-0000-4000-8000-000000000003"_s), u"Maison Kora"_s,
                              u"Kora Cosmétiques"_s, u"Kora Akwa"_s, currency, std::nullopt);
}

// The id and the SKU are constants, so articles made for two shops differ in brand, currency or
// price but share one id.
inline ConnectedImportCatalogItem article(const InvoiceDraftTarget &of, qint64 price) {
    return ConnectedImportCatalogItem({.id = CatalogItemId(u"22222222-2222-4222-8222-222222222222"_s),
                                       .workspaceId = of.workspaceId(),
                                       .businessProfileId = of.businessProfileId(),
                                       .name = u"Formation maquillage"_s,
                                       .unitPriceMinor = price,
                                       .currencyCode = of.currencyCode(),
                                       .sku = u"FORM-MAQ"_s});
}

// A submission row as the search function answers it; a null change removes the key.
inline Json submissionRow(const Json &changes = Json::object()) {
    Json row{{"id", "sub-1"},
             {"form_id", "form-9"},
             {"template_key", "service_request"},
             {"status", "submitted"},
             {"answers", Json::object()},
             {"form_title", "Demande de service"},
             {"created_at", "2026-03-01T09:00:00Z"},
             {"workspace_id", kWorkspace.toStdString()}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // Since null means removal, a row with an explicit JSON null cannot be made here.
        // {"status": null} yields a row with no status key, while {"status": "draft"} replaces the
        // value.
        if (it->is_null()) {
            row.erase(it.key());
        } else {
            row[it.key()] = *it;
        }
    }
    return row;
}

inline ConnectedImportSubmission submissionOf(const Json &changes = Json::object()) {
    return decodeConnectedImportSubmission(submissionRow(changes));
}

// Predictable bytes for the operation ids a draft controller draws.
class CountingRandom final : public SecureRandomSource {
public:
    // The counter rises before it is used: the first draw is filled with byte 1, the second with
    // byte 2. Successive draws therefore differ, until the byte wraps after 256 of them.
    QByteArray bytes(int count) override { return QByteArray(count, char(++m_draws)); }

private:
    int m_draws = 0;
};

// A zone without summer time (UTC+1), so that local times read the same everywhere.
inline QTimeZone douala() { return QTimeZone("Africa/Douala"); }

// The defaults give midnight in the UTC+1 zone, so localTime(2026, 3, 1) is 23:00 UTC on the last
// day of February.
inline QDateTime localTime(int year, int month, int day, int hour = 0, int minute = 0,
                           const QTimeZone &zone = douala()) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), zone);
}

} // namespace ledgra::imports_testing
