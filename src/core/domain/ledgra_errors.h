#pragma once

#include <QString>

#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace ledgra {

// Every failure carries a French message that a screen may show as it stands.
class LedgraException : public std::exception {
public:
    explicit LedgraException(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// An invalid argument; names the argument and the rejected value where known.
class ArgumentException : public LedgraException {
public:
    explicit ArgumentException(QString message, QString name = {},
                               std::optional<QString> invalidValue = std::nullopt);
    const QString &name() const noexcept { return m_name; }
    const std::optional<QString> &invalidValue() const noexcept { return m_invalidValue; }

private:
    QString m_name;
    std::optional<QString> m_invalidValue;
};

// Malformed data (remote replies, JSON, stored text).
class FormatException : public LedgraException {
public:
    using LedgraException::LedgraException;
};

// An operation called in a state that does not allow it (no session, disposed).
class StateException : public LedgraException {
public:
    using LedgraException::LedgraException;
};

// An awaited operation that did not answer within its limit.
class TimeoutException : public LedgraException {
public:
    explicit TimeoutException(QString message, std::chrono::milliseconds limit = {});
    std::chrono::milliseconds limit() const noexcept { return m_limit; }

private:
    std::chrono::milliseconds m_limit;
};

// A feature this build does not offer.
class UnsupportedException : public LedgraException {
public:
    using LedgraException::LedgraException;
};

// A value of the wrong type where a typed value was expected.
class TypeException : public LedgraException {
public:
    using LedgraException::LedgraException;
};

// The French message of any exception; a generic sentence for foreign ones so
// that no internal text reaches a screen.
QString frenchMessageOf(const std::exception_ptr &error);

} // namespace ledgra
