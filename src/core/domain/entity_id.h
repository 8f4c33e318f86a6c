/*
 * Gives each kind of identifier its own C++ type over a shared base that holds the kind and the
 * checked text. The macro makes an empty tag per kind, and the tag selects a distinct
 * TypedEntityId, so passing one kind where another is expected does not compile. Equality and
 * hashing go together, which lets identifiers serve as keys in both Qt and standard hash
 * containers.
 */
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <string_view>

namespace ledgra {

// Base of every typed identifier: the trimmed text, 1 to 128 UTF-16 code units.
// Identifiers of different kinds never compare equal, even with the same text.
class EntityId {
public:
    static constexpr qsizetype kMaxLength = 128;

    const QString &value() const noexcept { return m_value; }
    std::string_view kind() const noexcept { return m_kind; }

    friend bool operator==(const EntityId &a, const EntityId &b) noexcept {
        return a.m_kind == b.m_kind && a.m_value == b.m_value;
    }

    // The shared check: the trimmed text, or an argument error named "rawValue".
    static QString validated(const QString &rawValue);

protected:
    EntityId(std::string_view kind, const QString &rawValue);

private:
    // A view, not a copy: the text must outlive the identifier. The tags' kName literals last for
    // the whole program.
    std::string_view m_kind;
    QString m_value;
};

// Mixes in the same two fields that operator== compares, so equal identifiers hash alike.
inline size_t qHash(const EntityId &id, size_t seed = 0) noexcept {
    return qHashMulti(seed, QByteArrayView(id.kind().data(), qsizetype(id.kind().size())), id.value());
}

// One final class per kind; the tag carries the kind's name.
template <typename Tag>
class TypedEntityId final : public EntityId {
public:
    explicit TypedEntityId(const QString &rawValue) : EntityId(Tag::kName, rawValue) {}

    // Both sides have the same tag, hence the same kind, and the text alone decides.
    friend bool operator==(const TypedEntityId &a, const TypedEntityId &b) noexcept {
        return a.value() == b.value();
    }
    // Plain code unit order, independent of the locale: fit for sorted containers, not for
    // display.
    friend bool operator<(const TypedEntityId &a, const TypedEntityId &b) noexcept {
        return a.value() < b.value();
    }
};

template <typename Tag>
size_t qHash(const TypedEntityId<Tag> &id, size_t seed = 0) noexcept {
    // The cast picks the EntityId overload; without it this template would call itself for ever.
    return qHash(static_cast<const EntityId &>(id), seed);
}

// For InvoiceId this declares InvoiceIdTag, whose kName is "InvoiceId", and the alias InvoiceId.
#define LEDGRA_DECLARE_ENTITY_ID(Name)                                                    \
    struct Name##Tag {                                                                    \
        static constexpr std::string_view kName = #Name;                                  \
    };                                                                                    \
    using Name = ::ledgra::TypedEntityId<Name##Tag>;

LEDGRA_DECLARE_ENTITY_ID(WorkspaceId)
LEDGRA_DECLARE_ENTITY_ID(BusinessProfileId)
LEDGRA_DECLARE_ENTITY_ID(StoreId)
LEDGRA_DECLARE_ENTITY_ID(UserId)
LEDGRA_DECLARE_ENTITY_ID(WorkspaceMemberId)
LEDGRA_DECLARE_ENTITY_ID(InvoiceId)
LEDGRA_DECLARE_ENTITY_ID(CatalogItemId)
LEDGRA_DECLARE_ENTITY_ID(PaymentId)
LEDGRA_DECLARE_ENTITY_ID(PaymentScheduleId)
LEDGRA_DECLARE_ENTITY_ID(StockLocationId)
LEDGRA_DECLARE_ENTITY_ID(StockMovementId)
LEDGRA_DECLARE_ENTITY_ID(StockReservationId)
LEDGRA_DECLARE_ENTITY_ID(StockValuationScopeId)
LEDGRA_DECLARE_ENTITY_ID(StockInventoryCountId)
LEDGRA_DECLARE_ENTITY_ID(StockReorderRuleId)

} // namespace ledgra

template <typename Tag>
struct std::hash<ledgra::TypedEntityId<Tag>> {
    size_t operator()(const ledgra::TypedEntityId<Tag> &id) const noexcept { return ledgra::qHash(id); }
};
