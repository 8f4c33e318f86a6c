/*
 * Checks the parts of a printable bill while they are built, so that an object that exists
 * satisfies the rules below. Each constructor moves its fields in, replaces texts by their trimmed
 * form and throws ArgumentException at the first broken rule. Parties, lines, amounts and payments
 * check themselves; BillDocumentSnapshot then checks what ties them together, such as lines
 * against subtotal. All sums of money are compared exactly, in minor units.
 */
#include "features/documents/domain/bill_document_snapshot.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// For rules that concern several values at once; the text and identifier checks throw by
// themselves so that they can name the field and its value.
[[noreturn]] void refuse(const QString &message) { throw ArgumentException(message); }

// Tab (0x09), line feed (0x0A) and carriage return (0x0D) are let through, so a text may span
// several lines.
bool isForbiddenControl(char16_t c) {
    return c <= 0x08 || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || c == 0x7F;
}

// The text rule of every printed text.
QString requiredText(const QString &value, const QString &field, qsizetype maxLength) {
    // Length and characters are judged after trimming: a form feed at the end is removed, one in
    // the middle is refused. The length counts UTF-16 units, so an emoji outside the 16-bit range
    // counts as two.
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        throw ArgumentException(u"Texte documentaire manquant"_s, field, value);
    }
    if (trimmed.size() > maxLength) {
        throw ArgumentException(u"Texte documentaire trop long"_s, field, value);
    }
    for (const QChar c : trimmed) {
        if (isForbiddenControl(c.unicode())) {
            throw ArgumentException(u"Caractère de contrôle interdit"_s, field, value);
        }
    }
    return trimmed;
}

// An absent value passes; an empty or blank text is not absent.
std::optional<QString> optionalText(const std::optional<QString> &value, const QString &field, qsizetype maxLength) {
    if (!value) {
        return std::nullopt;
    }
    return requiredText(*value, field, maxLength);
}

void requireIdentifier(const QString &value, const QString &field) {
    // Identifiers are tested as given, without trimming, so a surrounding space is enough to
    // refuse one.
    if (!isDocumentIdentifier(value)) {
        throw ArgumentException(u"Identifiant documentaire invalide"_s, field, value);
    }
}

} // namespace

bool isDocumentIdentifier(const QString &text) {
    // \A and \z bind the whole text, whereas $ would also accept a trailing line break. The
    // pattern is static so that it is built once.
    static const QRegularExpression pattern(u"\\A[A-Za-z0-9_-]{1,128}\\z"_s);
    return pattern.match(text).hasMatch();
}

BillDocumentParty::BillDocumentParty(Fields fields) : m_fields(std::move(fields)) {
    m_fields.displayName = requiredText(m_fields.displayName, u"displayName"_s, 180);
    m_fields.taxIdentifier = optionalText(m_fields.taxIdentifier, u"taxIdentifier"_s, 100);
    m_fields.phone = optionalText(m_fields.phone, u"phone"_s, 80);
    m_fields.email = optionalText(m_fields.email, u"email"_s, 254);
    // The lines are rewritten in place, and a blank one is refused, not dropped. The number of
    // lines is tested afterwards, so a bad line is reported before an excess of lines.
    for (QString &line : m_fields.addressLines) {
        line = requiredText(line, u"addressLine"_s, 180);
    }
    if (m_fields.addressLines.size() > kMaxAddressLines) {
        refuse(u"Adresse trop longue"_s);
    }
}

BillDocumentLineSnapshot::BillDocumentLineSnapshot(Fields fields) : m_fields(std::move(fields)) {
    m_fields.description = requiredText(m_fields.description, u"description"_s, 500);
    m_fields.quantityLabel = requiredText(m_fields.quantityLabel, u"quantityLabel"_s, 40);
    m_fields.sku = optionalText(m_fields.sku, u"sku"_s, 100);
    requireIdentifier(m_fields.id, u"id"_s);
    // Zero is accepted, for instance for a free item. The quantity is a printed label, so the
    // total is not recomputed from the unit price.
    if (m_fields.unitPrice.minorUnits() < 0 || m_fields.total.minorUnits() < 0) {
        refuse(u"Les montants de ligne doivent être positifs"_s);
    }
    if (!(m_fields.unitPrice.currency() == m_fields.total.currency())) {
        refuse(u"Devise de ligne incohérente"_s);
    }
}

BillDocumentAmounts::BillDocumentAmounts(Fields fields) : m_fields(std::move(fields)) {
    const auto &f = m_fields;
    const Currency &currency = f.subtotal.currency();
    // The adjustment is left out of this list because it may be negative; its currency is checked
    // separately below.
    const Money *printed[] = {&f.subtotal, &f.discount, &f.tax, &f.shipping, &f.total, &f.paid, &f.balance};
    for (const Money *money : printed) {
        if (!(money->currency() == currency)) {
            refuse(u"Les totaux doivent utiliser une seule devise"_s);
        }
    }
    if (!(f.adjustment.currency() == currency)) {
        refuse(u"Devise de régularisation incohérente"_s);
    }
    for (const Money *money : printed) {
        if (money->minorUnits() < 0) {
            refuse(u"Un total affiché ne peut pas être négatif"_s);
        }
    }
    // The sum is made in a wider type so that large amounts cannot overflow. With subtotal 10000,
    // tax 1925, shipping 500, adjustment -25 and discount 400, the components give 12400 - 400 =
    // 12000, which must be the total. The currency check has to come before, since minor units of
    // different currencies cannot be added.
    const Int128 components =
        wideSum({f.subtotal.minorUnits(), f.tax.minorUnits(), f.shipping.minorUnits(), f.adjustment.minorUnits()}) -
        f.discount.minorUnits();
    if (components != f.total.minorUnits()) {
        refuse(u"Le total ne correspond pas à ses composantes"_s);
    }
    // For a total of 12000, 5000 paid requires a balance of 7000. As neither may be negative, the
    // paid amount cannot exceed the total.
    if (wideSum({f.paid.minorUnits(), f.balance.minorUnits()}) != f.total.minorUnits()) {
        refuse(u"Le paiement et le solde ne reconstituent pas le total"_s);
    }
}

BillDocumentPaymentSnapshot::BillDocumentPaymentSnapshot(Fields fields) : m_fields(std::move(fields)) {
    m_fields.methodLabel = requiredText(m_fields.methodLabel, u"methodLabel"_s, 100);
}

BillDocumentSnapshot::BillDocumentSnapshot(Fields fields) : m_fields(std::move(fields)) {
    auto &f = m_fields;
    f.documentNumber = requiredText(f.documentNumber, u"documentNumber"_s, 120);
    f.originalDocumentNumber = optionalText(f.originalDocumentNumber, u"originalDocumentNumber"_s, 120);
    f.notes = optionalText(f.notes, u"notes"_s, 2000);
    f.authorDisplayName = optionalText(f.authorDisplayName, u"authorDisplayName"_s, 180);
    f.storeName = optionalText(f.storeName, u"storeName"_s, 180);
    f.authorCode = optionalText(f.authorCode, u"authorCode"_s, 32);
    if (f.authorCode) {
        // Runs on the trimmed code and requires a letter or digit first: "A-1" passes and "-A1"
        // does not.
        static const QRegularExpression authorPattern(u"\\A[A-Za-z0-9][A-Za-z0-9_-]{0,31}\\z"_s);
        if (!authorPattern.match(*f.authorCode).hasMatch()) {
            throw ArgumentException(u"Code auteur invalide"_s, u"authorCode"_s, *f.authorCode);
        }
    }
    requireIdentifier(f.snapshotId, u"snapshotId"_s);
    // Revision 0 is valid, but at least one line is required even when the amounts are zero.
    if (f.lines.isEmpty() || f.revision < 0) {
        refuse(u"Snapshot incomplet"_s);
    }
    // The amounts already share one currency, so comparing each line with the total covers the
    // whole document and makes the sum below meaningful.
    for (const auto &line : f.lines) {
        if (!(line.total().currency() == f.amounts.total().currency())) {
            refuse(u"Devise des lignes incohérente avec les totaux"_s);
        }
    }
    const auto lineTotal = [](const BillDocumentLineSnapshot &line) { return line.total().minorUnits(); };
    // Lines of 6000 and 4000 need a subtotal of 10000; discount, tax, shipping and adjustment play
    // no part here.
    if (wideSum(f.lines, lineTotal) != f.amounts.subtotal().minorUnits()) {
        refuse(u"Les lignes ne reconstituent pas le sous-total"_s);
    }
    // Testing for presence is enough, since a blank number was already refused by optionalText
    // above.
    if (f.kind == BillDocumentKind::creditNote && !f.originalDocumentNumber) {
        refuse(u"Un avoir doit référencer le document initial"_s);
    }
    // The rule goes one way: a payment on another kind of document is not refused here.
    if (f.kind == BillDocumentKind::receipt && !f.payment) {
        refuse(u"Un reçu doit contenir le paiement"_s);
    }
}

} // namespace ledgra
