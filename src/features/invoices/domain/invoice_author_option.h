/*
 * Declares an invoice author as a value without setters: a plain struct carries the fields in, the
 * constructor checks them, and const accessors read them afterwards.
 */
#pragma once

#include "core/domain/entity_id.h"

#include <QString>

#include <optional>

namespace ledgra {

// Checks nothing itself; a bad membershipId or authorCode shows up only when an
// InvoiceAuthorOption is built from it.
struct InvoiceAuthorOptionFields {
    QString membershipId{};
    WorkspaceId workspaceId;
    QString displayName{};
    QString role{};
    std::optional<QString> avatarUrl{};
    std::optional<QString> authorCode{};
    bool canEditCode = false;
};

// A workspace member who may sign invoices.
class InvoiceAuthorOption {
public:
    explicit InvoiceAuthorOption(InvoiceAuthorOptionFields fields);

    const QString &membershipId() const noexcept { return m.membershipId; }
    const WorkspaceId &workspaceId() const noexcept { return m.workspaceId; }
    const QString &displayName() const noexcept { return m.displayName; }
    const QString &role() const noexcept { return m.role; }
    const std::optional<QString> &avatarUrl() const noexcept { return m.avatarUrl; }
    const std::optional<QString> &authorCode() const noexcept { return m.authorCode; }
    bool canEditCode() const noexcept { return m.canEditCode; }

    // Leaves this object unchanged; std::nullopt removes the code. Throws as the constructor does,
    // and does not consult canEditCode.
    InvoiceAuthorOption withCode(std::optional<QString> code) const;

    // ^[A-Za-z0-9][A-Za-z0-9_-]{0,31}$
    static bool isValidAuthorCode(const QString &code);

    // Written out because the fields struct has no operator== of its own. A new field must be
    // added here too, or options that differ only in it compare equal.
    friend bool operator==(const InvoiceAuthorOption &a, const InvoiceAuthorOption &b) {
        return a.m.membershipId == b.m.membershipId && a.m.workspaceId == b.m.workspaceId &&
               a.m.displayName == b.m.displayName && a.m.role == b.m.role && a.m.avatarUrl == b.m.avatarUrl &&
               a.m.authorCode == b.m.authorCode && a.m.canEditCode == b.m.canEditCode;
    }

private:
    InvoiceAuthorOptionFields m;
};

} // namespace ledgra
