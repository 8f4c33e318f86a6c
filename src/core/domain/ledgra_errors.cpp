/*
 * Builds the exceptions and turns a captured one into text for the user.
 */
#include "core/domain/ledgra_errors.h"

namespace ledgra {

// m_utf8 is converted from the member, as the parameter has been moved from; m_message must
// therefore stay declared first.
LedgraException::LedgraException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}

ArgumentException::ArgumentException(QString message, QString name,
                                     std::optional<QString> invalidValue)
    : LedgraException(std::move(message)), m_name(std::move(name)),
      m_invalidValue(std::move(invalidValue)) {}

TimeoutException::TimeoutException(QString message, std::chrono::milliseconds limit)
    : LedgraException(std::move(message)), m_limit(limit) {}

QString frenchMessageOf(const std::exception_ptr &error) {
    if (!error) {
        return {};
    }
    try {
        // An exception_ptr reveals its type only by being rethrown and caught.
        std::rethrow_exception(error);
    } catch (const LedgraException &e) {
        return e.message();
    } catch (...) {
        return QStringLiteral("Une erreur inattendue est survenue.");
    }
}

} // namespace ledgra
