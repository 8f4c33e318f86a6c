/*
 * Runs the form search with a real repository, read-only transport and controller, over a scripted
 * transport, a fake session probe, a fixed clock and a counting random source. A test scripts
 * replies on inner under kSearch, with searchReply() and personRow() to build them, then drives
 * the controller and reads back what was sent through searchCalls(). Catalogue loads take a
 * separate path, answered at once from catalogs or held for the test to finish.
 */
#pragma once

#include "features/imports/imports_test_support.h"

#include "deferred.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"

#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/imports/application/connected_import_controller.h"
#include "features/imports/application/quorel_import_composition.h"
#include "features/imports/data/quorel_connected_import_repository.h"

#include <QHash>

#include <memory>

namespace ledgra::imports_testing {

inline const QString kSearch = u"ledgra.search_invoice_sources_v1"_s;
inline const QString kOtherBrand = u"eeeeeeee-0000-4000-8000-000000000005"_s;

// A search reply: the rows, the backend's exact count, the next offset and the forms.
inline QByteArray searchReply(const QList<Json> &rows, qint64 exactCount = 0,
                              std::optional<qint64> nextOffset = std::nullopt,
                              const Json &forms = Json::array({Json{{"id", "form-9"}, {"title", "Demande de service"}}})) {
    Json items = Json::array();
    for (const Json &row : rows) {
        items.push_back(row);
    }
    // exactCount is not taken from the number of rows: it stays 0 unless given, so a test can
    // announce more results than the page holds. An absent nextOffset is sent as null, with the
    // key still present.
    const Json reply{{"version", 1},
                     {"items", items},
                     {"forms", forms},
                     {"exact_count", exactCount},
                     {"next_offset", nextOffset ? Json(*nextOffset) : Json(nullptr)}};
    return QByteArray::fromStdString(reply.dump());
}

// A person's submission row.
inline Json personRow(const QString &id, const Json &answers, const Json &changes = Json::object()) {
    Json row = submissionRow({{"id", id.toStdString()}, {"answers", answers}});
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        row[it.key()] = *it;
    }
    return row;
}

inline Json awaRow() {
    return personRow(u"sub-awa"_s, {{"first_name", "Awa"},
                                    {"last_name", "Ndongo"},
                                    {"email", "awa.ndongo@example.com"},
                                    {"whatsapp_number", "+237 699 12 34 56"},
                                    {"price_paid", "10000"},
                                    {"remaining_balance", "5000"},
                                    {"service_name", "Maquillage de mariée"}});
}

// The form search through the real repository and read-only transport over
// the scripted one; a catalogue per target, answered at once or held.
struct ImportSession {
    test::FakeLedgraTransport inner;
    test::FakeSessionProbe probe;
    // Members are initialised in this order: the transport needs inner and probe, and the
    // repository needs the transport. Moving one up would use an object that is not yet built.
    ReadOnlyLedgraRemoteTransport readOnly{inner, probe};
    std::shared_ptr<const QuorelConnectedImportRepository> repository =
        std::make_shared<QuorelConnectedImportRepository>(readOnly);
    test::FakeClock clock{Instant::parseIso8601OrThrow(u"2026-03-10T10:00:00Z"_s, u"test"_s)};
    CountingRandom random;
    QList<InvoiceDraftTarget> targets{shop()};
    // Answered at once from here (by target key; one article of the target when absent)…
    QHash<QString, QList<ConnectedImportCatalogItem>> catalogs;
    // …or, when holding, left to the test.
    bool holdCatalog = false;
    test::Deferred<QList<ConnectedImportCatalogItem>, InvoiceDraftTarget> heldCatalog;

    // The lambda captures this, so the session has to outlive the controller that uses it.
    // holdCatalog is read at each load, which lets a test switch it between two loads.
    InvoiceCatalogLoader catalogLoader() {
        return [this](InvoiceDraftTarget target) -> QCoro::Task<QList<ConnectedImportCatalogItem>> {
            if (holdCatalog) {
                return heldCatalog.operation()(std::move(target));
            }
            // An entry holding an empty list gives an empty catalogue; the article at 15000 is the
            // fallback for a target with no entry.
            return immediateCatalog(catalogs.value(target.key(), {article(target, 15000)}));
        };
    }

    // Calls still held end as failures, so that no coroutine is left suspended.
    ~ImportSession() {
        // Holding is switched off first, so that a search started by a released caller is not held
        // in its turn, which would keep the loop below going.
        inner.hold(kSearch, false);
        while (inner.heldCount() > 0) {
            inner.releaseFailure(0, std::make_exception_ptr(StateException(u"fin du test"_s)));
        }
    }

    ImportPageComposition composition() {
        return quorelReadOnlyImportComposition(catalogLoader(), repository, nullptr, targets, clock, random);
    }

    std::unique_ptr<ConnectedImportController> controller() { return composition().createQuorelImportController(); }

    QList<Json> searchCalls() const {
        QList<Json> found;
        for (const auto &call : inner.callsTo(kSearch)) {
            found << call.parameters;
        }
        return found;
    }
    QStringList searchedIdentifiers() const {
        QStringList found;
        for (const Json &parameters : searchCalls()) {
            found << QString::fromStdString(parameters.at("p_identifier").get<std::string>());
        }
        return found;
    }

private:
    // A plain lambda returns this coroutine's task; the list is taken by value so that it lives in
    // the coroutine frame after the caller's temporary is gone.
    static QCoro::Task<QList<ConnectedImportCatalogItem>> immediateCatalog(QList<ConnectedImportCatalogItem> items) {
        co_return items;
    }
};

} // namespace ledgra::imports_testing
