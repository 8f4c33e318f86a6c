/*
 * Wraps source answers in a shared constant JSON object, refusing anything but an object, and
 * looks up keys without inserting them.
 */
#include "features/invoices/domain/invoice_source_answers.h"

#include "core/domain/ledgra_errors.h"

namespace ledgra {

InvoiceSourceAnswers::InvoiceSourceAnswers() : m_object(std::make_shared<const Json>(Json::object())) {}

InvoiceSourceAnswers::InvoiceSourceAnswers(Json object) {
    if (!object.is_object()) {
        throw ArgumentException(QStringLiteral("Réponses de source invalides"), QStringLiteral("sourceAnswers"));
    }
    m_object = std::make_shared<const Json>(std::move(object));
}

const Json &InvoiceSourceAnswers::value(const std::string &key) const {
    // Static because the result is a reference, which must outlive the call for a missing key.
    static const Json null;
    const auto found = m_object->find(key);
    return found == m_object->end() ? null : *found;
}

} // namespace ledgra
