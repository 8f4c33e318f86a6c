#pragma once

#include "core/domain/ledgra_errors.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace ledgra {

enum class LedgraBootstrapPhase { initialization, session, runtime, imports, invoices, sessionRecheck, reconnect };

// "initialization", "session", …, "sessionRecheck", as written in log lines and codes.
QString ledgraBootstrapPhaseName(LedgraBootstrapPhase phase);

// A start-up step that failed, reduced to what may be shown and logged: the
// phase, a category and, for a handful of known backend codes, that code. It
// never keeps the original message.
class LedgraBootstrapFailure : public LedgraException {
public:
    LedgraBootstrapFailure(LedgraBootstrapPhase phase, QString category,
                           std::optional<QString> backendCode = std::nullopt);

    // An error that is already a failure is returned unchanged, phase included.
    static LedgraBootstrapFailure fromError(LedgraBootstrapPhase phase, std::exception_ptr error);
    static bool isKeptBackendCode(const QString &code);

    LedgraBootstrapPhase phase() const noexcept { return m_phase; }
    const QString &category() const noexcept { return m_category; }
    const std::optional<QString> &backendCode() const noexcept { return m_backendCode; }
    // "bootstrap.<phase>.<category>[.<backend code>]"
    QString diagnosticCode() const;

private:
    static QString diagnosticCodeOf(LedgraBootstrapPhase phase, const QString &category,
                                    const std::optional<QString> &backendCode);

    LedgraBootstrapPhase m_phase;
    QString m_category;
    std::optional<QString> m_backendCode;
};

// Runs the start-up phases with their debug log lines. Only this runner logs
// during start-up, and only phase names and diagnostic codes.
class LedgraBootstrapDiagnostics {
public:
    using Sink = std::function<void(const QString &line)>;

    // Lines go to the "ledgra.bootstrap" debug category unless a sink is given.
    LedgraBootstrapDiagnostics() = default;
    explicit LedgraBootstrapDiagnostics(Sink sink);

    // Yields the operation's result. A time-out is rethrown unchanged (after its
    // line), every other failure as a LedgraBootstrapFailure of the phase.
    template <typename T>
    QCoro::Task<T> run(LedgraBootstrapPhase phase, std::function<QCoro::Task<T>()> operation) const {
        const Sink sink = m_sink;
        write(sink, started(phase));
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await operation();
                write(sink, ready(phase));
                co_return;
            } else {
                T result = co_await operation();
                write(sink, ready(phase));
                co_return result;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        rethrowClassified(sink, phase, failure);
    }

private:
    static QString started(LedgraBootstrapPhase phase);
    static QString ready(LedgraBootstrapPhase phase);
    static void write(const Sink &sink, const QString &line);
    [[noreturn]] static void rethrowClassified(const Sink &sink, LedgraBootstrapPhase phase,
                                               std::exception_ptr failure);

    Sink m_sink;
};

} // namespace ledgra
