/*
 * Checks how start-up errors are turned into short diagnostic codes, and how the runner reports a
 * phase while it executes a task. Errors of many types go through fromError, which joins the phase
 * and a category, plus a backend code in some cases. The runner writes a started line, then either
 * a ready line or the code of the failure, and passes the result or an exception on to its caller.
 */
#include "app/runtime/ledgra_bootstrap_diagnostics.h"

#include "await_task.h"
#include "failure_text.h"
#include "core/persistence/repository_errors.h"
#include "integrations/supabase/ledgra_backend_client.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ledgra::test {
namespace {

using Phase = LedgraBootstrapPhase;

TEST(BootstrapDiagnosticsTest, ClassifiesErrorsIntoDiagnosticCodes) {
    struct Case {
        std::exception_ptr error;
        const char *code;
    };
    // Status and message stay the same in each of these errors, so only the code can make a
    // difference. The exact comparison below also proves that the message text does not reach the
    // diagnostic code.
    const auto rest = [](const char *code) {
        return std::make_exception_ptr(
            BackendRestException(400, QString::fromLatin1(code), QStringLiteral("secret detail")));
    };
    // Not every backend code is passed on: 42501, PGRST116 and 504 are appended, while XX000 and
    // the lower-case pgrst116 leave just "postgrest". The thrown int covers values that are not
    // exceptions at all.
    const std::vector<Case> cases{
        {rest("42501"), "bootstrap.invoices.postgrest.42501"},
        {rest("PGRST116"), "bootstrap.invoices.postgrest.PGRST116"},
        {rest("504"), "bootstrap.invoices.postgrest.504"},
        {rest("XX000"), "bootstrap.invoices.postgrest"},
        {rest("pgrst116"), "bootstrap.invoices.postgrest"},
        {std::make_exception_ptr(RepositoryUnavailable(QStringLiteral("m"))), "bootstrap.invoices.unavailable"},
        {std::make_exception_ptr(RepositoryValidationFailure(QStringLiteral("m"))), "bootstrap.invoices.validation"},
        {std::make_exception_ptr(RepositoryNotFound(QStringLiteral("m"))), "bootstrap.invoices.not_found"},
        {std::make_exception_ptr(RepositoryScopeViolation(QStringLiteral("m"))), "bootstrap.invoices.scope"},
        {std::make_exception_ptr(RepositoryWriteConflict(QStringLiteral("m"))), "bootstrap.invoices.conflict"},
        {std::make_exception_ptr(BackendAuthException(401, QStringLiteral("bad_jwt"), QStringLiteral("m"))),
         "bootstrap.invoices.auth"},
        {std::make_exception_ptr(TimeoutException(QStringLiteral("m"), std::chrono::seconds(45))),
         "bootstrap.invoices.timeout"},
        {std::make_exception_ptr(FormatException(QStringLiteral("m"))), "bootstrap.invoices.format"},
        {std::make_exception_ptr(ArgumentException(QStringLiteral("m"))), "bootstrap.invoices.argument"},
        {std::make_exception_ptr(std::out_of_range("i")), "bootstrap.invoices.argument"},
        {std::make_exception_ptr(StateException(QStringLiteral("m"))), "bootstrap.invoices.state"},
        {std::make_exception_ptr(TypeException(QStringLiteral("m"))), "bootstrap.invoices.type"},
        {std::make_exception_ptr(std::runtime_error("boom")), "bootstrap.invoices.unexpected"},
        {std::make_exception_ptr(42), "bootstrap.invoices.unexpected"},
        // Already classified: keeps its own phase.
        {std::make_exception_ptr(LedgraBootstrapFailure(Phase::imports, QStringLiteral("state"))),
         "bootstrap.imports.state"},
    };
    // Each error is offered under the invoices phase, which is what makes the last row telling: it
    // still comes out as imports.
    for (const Case &c : cases) {
        EXPECT_EQ(LedgraBootstrapFailure::fromError(Phase::invoices, c.error).diagnosticCode(),
                  QString::fromLatin1(c.code));
    }
    // The exception's message is the diagnostic code itself, with the phase spelled as in the
    // enumerator.
    EXPECT_EQ(LedgraBootstrapFailure(Phase::sessionRecheck, QStringLiteral("state")).message(),
              QStringLiteral("bootstrap.sessionRecheck.state"));
}

TEST(BootstrapDiagnosticsTest, RunnerWritesPhaseLinesAndRethrows) {
    QStringList lines;
    // The sink keeps a reference to lines, which is declared first and therefore outlives the
    // runner.
    const LedgraBootstrapDiagnostics diagnostics([&](const QString &line) { lines << line; });

    // The task's value, 7, comes back through the runner unchanged.
    EXPECT_EQ(awaitTask(diagnostics.run<int>(Phase::initialization, []() -> QCoro::Task<int> { co_return 7; })), 7);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ledgra.bootstrap.initialization.started"),
                                  QStringLiteral("ledgra.bootstrap.initialization.ready")}));

    lines.clear();
    // The co_return is never reached, but it makes the lambda a coroutine. Without it the throw
    // would happen in the call itself, before there was a task.
    const std::function<QCoro::Task<void>()> refused = []() -> QCoro::Task<void> {
        throw BackendRestException(403, QStringLiteral("42501"), QStringLiteral("permission denied"));
        co_return;
    };
    EXPECT_EQ(failureOf<LedgraBootstrapFailure>([&] { awaitTask(diagnostics.run<void>(Phase::imports, refused)); },
                                                [](const LedgraBootstrapFailure &f) { return f.diagnosticCode(); }),
              QStringLiteral("bootstrap.imports.postgrest.42501"));
    // The failure's code takes the place of the ready line, with "ledgra." in front of it.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ledgra.bootstrap.imports.started"),
                                  QStringLiteral("ledgra.bootstrap.imports.postgrest.42501")}));

    // A time-out stays a time-out, so that the gate offers its retry; an error
    // thrown before the task starts counts like a failed result.
    lines.clear();
    // This lambda has no co_return, so it is an ordinary function that throws when called. The
    // exception keeps its type, yet the phase still gets its timeout line.
    EXPECT_THROW(awaitTask(diagnostics.run<void>(Phase::invoices, []() -> QCoro::Task<void> {
                     throw TimeoutException(QStringLiteral("m"), std::chrono::seconds(45));
                 })),
                 TimeoutException);
    EXPECT_EQ(lines.last(), QStringLiteral("ledgra.bootstrap.invoices.timeout"));
    // Also thrown by the call itself, but this one is wrapped in a LedgraBootstrapFailure. A plain
    // logic_error is classed as unexpected, unlike the out_of_range above, which counts as an
    // argument error.
    EXPECT_THROW(awaitTask(diagnostics.run<void>(Phase::session,
                                                 []() -> QCoro::Task<void> { throw std::logic_error("now"); })),
                 LedgraBootstrapFailure);
    EXPECT_EQ(lines.last(), QStringLiteral("ledgra.bootstrap.session.unexpected"));
}

} // namespace
} // namespace ledgra::test
