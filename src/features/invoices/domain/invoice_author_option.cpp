/*
 * Checks the membership id and the author code whenever an option is built from its fields.
 * withCode goes through the same constructor, so a changed code meets the same checks as a first
 * one.
 */
#include "features/invoices/domain/invoice_author_option.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

namespace {

bool isUuid(const QString &text) {
    // Ends with \z because $ would also accept a line feed after the last digit.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
    return pattern.match(text).hasMatch();
}

void checkCode(const std::optional<QString> &code) {
    // Having no code is accepted, but an empty code is not: the pattern needs at least one
    // character.
    if (code && !InvoiceAuthorOption::isValidAuthorCode(*code)) {
        throw ArgumentException(QStringLiteral("Code auteur invalide"), QStringLiteral("authorCode"), *code);
    }
}

} // namespace

InvoiceAuthorOption::InvoiceAuthorOption(InvoiceAuthorOptionFields fields) : m(std::move(fields)) {
    if (!isUuid(m.membershipId)) {
        throw ArgumentException(QStringLiteral("Identifiant de membre invalide"), QStringLiteral("membershipId"),
                                m.membershipId);
    }
    checkCode(m.authorCode);
}

InvoiceAuthorOption InvoiceAuthorOption::withCode(std::optional<QString> code) const {
    InvoiceAuthorOptionFields next = m;
    next.authorCode = std::move(code);
    return InvoiceAuthorOption(std::move(next));
}

bool InvoiceAuthorOption::isValidAuthorCode(const QString &code) {
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9][A-Za-z0-9_-]{0,31}\\z"));
    return pattern.match(code).hasMatch();
}

} // namespace ledgra
