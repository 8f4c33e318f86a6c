#pragma once

// A signed-in run against the sample backend behind a loopback server that can
// drop a connection once the backend has acted: the real client, transport,
// pending journal on an SQLite file and financial repository.
#include "features/payments/application/invoice_financial_controller.h"
#include "features/payments/data/pending_financial_journal.h"
#include "features/payments/data/sqlite_financial_journal_storage.h"
#include "features/payments/data/supabase_invoice_financial_repository.h"
#include "integrations/supabase/backend_session_store.h"
#include "integrations/supabase/supabase_backend_client.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include "await_task.h"
#include "loopback_http_server.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace ledgra::test {

using namespace Qt::Literals::StringLiterals;

inline const QString kOwnerId = u"5e1c0a2b-7d3f-4a6e-9b10-2c4d6e8fa001"_s;
inline const QString kPaidInPart = u"c0ffee01-2026-4a00-8a00-000000000001"_s; // 150,000 XAF, 50,000 paid
inline const QString kVoidable = u"c0ffee01-2026-4a00-8a00-000000000003"_s;   // 45,000 XAF, nothing paid
inline const QString kRecordPayment = u"record_confirmed_payment_v1"_s;
inline const QString kUnconfirmed =
    u"Résultat non confirmé. Réessayez la même opération pour vérifier son enregistrement sans doublon."_s;

// One signed-in run: client, transport, journal and repository. A second run
// over the same journal file is what a restart of the program sees.
struct SignedInRun {
    SignedInRun(const QUrl &base, const QString &journalFile)
        : client(base, QString::fromLatin1(kSamplePublicKey), std::make_shared<InMemorySessionStore>()) {
        awaitTask(client.start());
        const std::optional<BackendSession> session = awaitTask(
            client.signInWithPassword(QString::fromLatin1(kOwnerEmail), QString::fromLatin1(kOwnerPassword)));
        EXPECT_TRUE(session.has_value());
        transport = std::make_shared<SupabaseLedgraTransport>(client);
        storage = std::make_shared<SqliteFinancialJournalStorage>(journalFile);
        journal = std::make_shared<PendingFinancialJournal>(transport, kOwnerId, storage);
        repository = std::make_shared<SupabaseInvoiceFinancialRepository>(transport, journal);
    }

    std::unique_ptr<InvoiceFinancialController> controllerFor(const QString &invoiceId) {
        auto controller = std::make_unique<InvoiceFinancialController>(
            repository, repository, WorkspaceId(QString::fromLatin1(kKora)), InvoiceId(invoiceId), random);
        awaitTask(controller->load());
        return controller;
    }

    bool journalHolds(const QString &invoiceId) {
        return storage->readFinancialJournal(journal->keyFor(WorkspaceId(QString::fromLatin1(kKora)),
                                                             InvoiceId(invoiceId)))
            .has_value();
    }

    SupabaseBackendClient client;
    SystemSecureRandom random;
    std::shared_ptr<SupabaseLedgraTransport> transport;
    std::shared_ptr<SqliteFinancialJournalStorage> storage;
    std::shared_ptr<PendingFinancialJournal> journal;
    std::shared_ptr<SupabaseInvoiceFinancialRepository> repository;
};

class PaymentsScenarios : public ::testing::Test {
protected:
    PaymentsScenarios() {
        sample::SampleBackendOptions options;
        options.seed = sampleSeed();
        options.publicKey = QString::fromLatin1(kSamplePublicKey);
        backend = std::make_unique<sample::SampleBackend>(std::move(options));
        // The backend answers every request; a dropped one was acted on
        // before its answer was lost.
        server.setHandler([this](const RecordedRequest &request) -> std::optional<ScriptedReply> {
            const loopback::HttpResponse response = backend->dispatch(request);
            if (!dropped.isEmpty() && request.path.endsWith(dropped.toUtf8())) {
                return ScriptedReply::dropped();
            }
            ScriptedReply reply;
            reply.status = response.status;
            reply.reason = response.reason;
            reply.headers = response.headers;
            reply.body = response.body;
            return reply;
        });
        EXPECT_TRUE(folder.isValid());
    }

    QString journalFile() const { return folder.filePath(u"financial_journal.sqlite"_s); }

    // The bodies of the calls of a function, in order, as the backend got them.
    QList<Json> callsOf(const QString &function) const {
        QList<Json> bodies;
        for (const RecordedRequest &request : server.requests()) {
            if (request.path == "/rest/v1/rpc/" + function.toUtf8()) {
                bodies.append(Json::parse(request.body.toStdString()));
            }
        }
        return bodies;
    }

    int requestsTo(const QByteArray &path) const {
        int count = 0;
        for (const RecordedRequest &request : server.requests()) {
            count += request.path == path ? 1 : 0;
        }
        return count;
    }

    QList<Json> rowsOf(const char *relation, const char *column, const QString &value) {
        QList<Json> rows;
        for (const Json &row : backend->state().rows(QString::fromLatin1(relation))) {
            if (sample::valueText(row.value(column, Json())) == value) {
                rows.append(row);
            }
        }
        return rows;
    }

    std::unique_ptr<sample::SampleBackend> backend;
    LoopbackHttpServer server;
    QTemporaryDir folder;
    QString dropped; // the function whose calls lose their answer
};

} // namespace ledgra::test
