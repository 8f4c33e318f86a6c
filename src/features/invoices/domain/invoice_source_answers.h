#pragma once

#include "core/json/canonical_json.h"

#include <memory>

namespace ledgra {

// The answers and data a draft was made from (a JSON object). One immutable
// object shared by every copy of a draft that does not replace it, so that
// its identity tells which drafts still hold the answers they were read with.
class InvoiceSourceAnswers {
public:
    // A new, empty object of its own.
    InvoiceSourceAnswers();
    // ArgumentException "Réponses de source invalides" unless `object` is a JSON object.
    explicit InvoiceSourceAnswers(Json object);

    const Json &json() const noexcept { return *m_object; }
    bool isEmpty() const noexcept { return m_object->empty(); }
    bool contains(const std::string &key) const { return m_object->contains(key); }
    // The value under `key`, or null.
    const Json &value(const std::string &key) const;

    // The shared object itself, for keeping track of it (a weak_ptr stays safe).
    const std::shared_ptr<const Json> &handle() const noexcept { return m_object; }
    bool isSameObject(const InvoiceSourceAnswers &other) const noexcept { return m_object == other.m_object; }

    // Content equality; identity is isSameObject.
    friend bool operator==(const InvoiceSourceAnswers &a, const InvoiceSourceAnswers &b) {
        return a.m_object == b.m_object || *a.m_object == *b.m_object;
    }

private:
    std::shared_ptr<const Json> m_object;
};

} // namespace ledgra
