/*
 * Gives the client tests a fixture that wires a SupabaseBackendClient to a loopback server, a fake
 * clock and an in-memory store, with helpers that turn a failed task into a typed exception to
 * inspect. A test seeds the store or scripts replies, calls makeClient(), then makes calls and
 * reads back the session, the store and the recorded requests. Store, clock and options outlive
 * the client, so a second makeClient() behaves like a restart over the same stored session.
 */
#pragma once

#include "integrations/supabase/supabase_backend_client.h"

#include "await_task.h"
#include "fake_clock.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace ledgra::test {

inline const QString kPublicKey = QStringLiteral("sb_publishable_PUBLICKEY123");
inline const QString kUserId = QStringLiteral("6f1c2d3e-0000-4000-8000-00000000abcd");

// A client against the loopback server, with a fake clock and an in-memory store.
class SupabaseClientTest : public ::testing::Test {
protected:
    LoopbackHttpServer server;
    FakeClock clock;
    std::shared_ptr<InMemorySessionStore> store = std::make_shared<InMemorySessionStore>();
    SupabaseClientOptions options;
    // Declared last so that it is destroyed first, while the server, clock and store it works with
    // still exist.
    std::unique_ptr<SupabaseBackendClient> client;

    SupabaseBackendClient &makeClient(QUrl base = {}) {
        // The new client is constructed before the assignment destroys the old one, so a test that
        // must not have both at once calls client.reset() first.
        client = std::make_unique<SupabaseBackendClient>(base.isEmpty() ? server.baseUrl() : base, kPublicKey,
                                                         store, clock, options);
        awaitTask(client->start());
        return *client;
    }

    qint64 nowSeconds() const { return clock.now().secondsSinceEpoch(); }

    BackendSession session(const QString &tag, qint64 expiresIn = 3600) const {
        return BackendSession{kUserId, QStringLiteral("access-") + tag, QStringLiteral("refresh-") + tag,
                              nowSeconds() + expiresIn};
    }

    // The service's answer carrying a session.
    QByteArray sessionReply(const BackendSession &value) const {
        // The value must have an expiry, as it is dereferenced below; `expires_in` stays 3600
        // whatever that expiry is.
        Json reply = {{"access_token", value.accessToken.toStdString()},
                      {"token_type", "bearer"},
                      {"expires_in", 3600},
                      {"expires_at", *value.expiresAt},
                      {"refresh_token", value.refreshToken.toStdString()},
                      {"user", {{"id", value.userId.toStdString()}, {"aud", "authenticated"}}}};
        return QByteArray::fromStdString(reply.dump());
    }

    // Seeds the store as an earlier run would have left it.
    void storeSession(const BackendSession &value) {
        Json stored = {{"version", 1},
                       {"user_id", value.userId.toStdString()},
                       {"access_token", value.accessToken.toStdString()},
                       {"refresh_token", value.refreshToken.toStdString()},
                       {"expires_at", *value.expiresAt}};
        store->setStored(QByteArray::fromStdString(stored.dump()));
    }

    // Signs in with a password through the server.
    BackendSession signIn(const QString &tag = QStringLiteral("1")) {
        const BackendSession value = session(tag);
        server.enqueue(ScriptedReply::json(200, sessionReply(value)));
        awaitTask(client->signInWithPassword(QStringLiteral("ada@example.com"), QStringLiteral("pw")));
        // Forgets the sign-in request, so a test's own request counts start at zero.
        server.clearRequests();
        return value;
    }

    // Runs the task to its end and returns its failure (none when it succeeded).
    template <typename T>
    std::exception_ptr failureOf(QCoro::Task<T> task) {
        try {
            awaitTask(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

template <typename E>
E expectFailure(const std::exception_ptr &error) {
    // Rethrowing is the way to get at the type behind the pointer. A different exception is
    // reported and passed on; a null pointer also ends in a throw, because there is no E to
    // return.
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const E &e) {
        return e;
    } catch (const std::exception &other) {
        ADD_FAILURE() << "unexpected failure type: " << other.what();
        throw;
    }
    ADD_FAILURE() << "the call did not fail";
    throw std::runtime_error("no failure");
}

} // namespace ledgra::test
