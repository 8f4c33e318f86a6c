/*
 * Holds an invoice being composed as a value and derives its amounts on demand. An edit goes
 * through copyWith, which copies the fields, lays the given changes over them and builds the
 * result through the checking constructor, so line limit and unique ids are tested again each
 * time. Amounts flow from line totals to subtotal, less the clamped discount, plus shipping, to
 * the total; nothing is cached, so each call sums the lines again and may throw. The installment
 * getters choose between the declared amounts and that total.
 */
#include "features/invoices/domain/invoice_draft.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"

#include <QSet>

#include <algorithm>

namespace ledgra {

namespace {

// For fields that are always present: an omitted value leaves the field alone, so emptying a text
// takes an explicit empty string.
template <typename T>
void replaceIfGiven(T &field, const std::optional<T> &value) {
    if (value) {
        field = *value;
    }
}

template <typename T>
void replaceOptionalIfGiven(std::optional<T> &field, const std::optional<T> &value, bool clear = false) {
    if (value) {
        field = value;
    }
    // Tested after the value so that the flag wins when both are given.
    if (clear) {
        field.reset();
    }
}

} // namespace

// The checks read m because the parameter has already been moved from. A throw here means no draft
// comes into being, so a failed edit leaves its source untouched.
InvoiceDraft::InvoiceDraft(InvoiceDraftFields fields) : m(std::move(fields)) {
    if (m.lines.size() > kMaxLines) {
        throw ArgumentException(QStringLiteral("100 articles maximum par facture."), QStringLiteral("lines"),
                                QString::number(m.lines.size()));
    }
    // Lines are edited and removed by id; two with one id would move together.
    QSet<qint64> ids;
    for (const auto &line : m.lines) {
        if (ids.contains(line.id())) {
            throw ArgumentException(QStringLiteral("Identifiant de ligne en double"), QStringLiteral("lines"),
                                    QString::number(line.id()));
        }
        ids.insert(line.id());
    }
}

InvoiceDraft InvoiceDraft::defaultDraft() {
    InvoiceDraftFields fields;
    fields.lines = {InvoiceLineDraft({.id = 1})};
    return InvoiceDraft(std::move(fields));
}

// Starts from all current fields, so a field without a line below is carried over silently; a new
// field that should be editable needs one here and a member in InvoiceDraftChanges.
InvoiceDraft InvoiceDraft::copyWith(const InvoiceDraftChanges &c) const {
    InvoiceDraftFields next = m;
    replaceOptionalIfGiven(next.author, c.author, c.clearAuthor);
    replaceIfGiven(next.customerEmail, c.customerEmail);
    replaceIfGiven(next.customerName, c.customerName);
    replaceIfGiven(next.customerPhone, c.customerPhone);
    replaceIfGiven(next.customerProfile, c.customerProfile);
    replaceOptionalIfGiven(next.declaredInstallmentCount, c.declaredInstallmentCount,
                           c.clearDeclaredInstallmentCount);
    replaceIfGiven(next.declaredPaidMinor, c.declaredPaidMinor);
    replaceIfGiven(next.declaredRemainingMinor, c.declaredRemainingMinor);
    replaceIfGiven(next.discountMinor, c.discountMinor);
    replaceIfGiven(next.documentFormat, c.documentFormat);
    replaceOptionalIfGiven(next.expectedSourceSha256, c.expectedSourceSha256, c.clearExpectedSourceSha256);
    replaceOptionalIfGiven(next.issueOperationId, c.issueOperationId);
    replaceIfGiven(next.lines, c.lines);
    // Even a copy without changes can therefore differ from its source: a draft built with
    // paidMinor 500 does not equal its own copy.
    next.paidMinor = 0;
    replaceIfGiven(next.paymentTerms, c.paymentTerms);
    replaceOptionalIfGiven(next.presentation, c.presentation, c.clearPresentation);
    replaceOptionalIfGiven(next.priceAdjustmentReason, c.priceAdjustmentReason, c.clearPriceAdjustmentReason);
    replaceIfGiven(next.remainingMinor, c.remainingMinor);
    replaceOptionalIfGiven(next.replacementSourceShape, c.replacementSourceShape);
    replaceOptionalIfGiven(next.shopDraftRevision, c.shopDraftRevision);
    replaceIfGiven(next.sourceAnswers, c.sourceAnswers);
    replaceOptionalIfGiven(next.sourceReference, c.sourceReference, c.clearSourceReference);
    replaceOptionalIfGiven(next.target, c.target);
    replaceIfGiven(next.templateType, c.templateType);
    return InvoiceDraft(std::move(next));
}

QString InvoiceDraft::currencyCode() const {
    return m.target ? m.target->currencyCode() : QStringLiteral("XAF");
}

// False without a source reference; the comparison is case-sensitive.
bool InvoiceDraft::hasSourcePrefix(QLatin1String prefix) const {
    return m.sourceReference && m.sourceReference->startsWith(prefix);
}

// A draft without lines gives 0.
qint64 InvoiceDraft::subtotalMinor() const {
    qint64 sum = 0;
    for (const auto &line : m.lines) {
        // Line by line: a later line's own failure does not hide this one.
        sum = exactSum({sum, line.totalMinor()}, QStringLiteral("Sous-total hors précision exacte."));
    }
    return sum;
}

// The stored discount may lie outside the range and discountMinor returns it raw. On a subtotal of
// 5 000, a discount of 7 000 counts as 5 000 and a negative one as 0.
qint64 InvoiceDraft::effectiveDiscountMinor() const {
    return std::clamp<qint64>(m.discountMinor, 0, subtotalMinor());
}

qint64 InvoiceDraft::totalMinor() const {
    const qint64 subtotal = subtotalMinor();
    // Clamps against the subtotal at hand instead of calling effectiveDiscountMinor, which would
    // sum the lines a second time.
    const qint64 net = subtotal - std::clamp<qint64>(m.discountMinor, 0, subtotal);
    const QString outOfRange = QStringLiteral("Frais de livraison hors précision exacte.");
    // Refused before the sum, where a negative charge could pass unnoticed: 5 000 with -1 000
    // would give a valid 4 000.
    if (m.shippingMinor < 0) {
        throw StateException(outOfRange);
    }
    // Shipping is added after the discount, which thus never reduces it: subtotal 5 000, discount
    // 7 000 and shipping 1 000 give 1 000.
    return exactSum({net, m.shippingMinor}, outOfRange);
}

// Without a source reference, two zero amounts mean that nothing is declared, and the remainder
// then reads as the whole total. With one, the same zeros are taken literally.
bool InvoiceDraft::isDeclaredMode() const noexcept {
    return m.sourceReference.has_value() || m.declaredPaidMinor != 0 || m.declaredRemainingMinor != 0;
}

qint64 InvoiceDraft::installmentPaidMinor() const noexcept {
    return isDeclaredMode() ? m.declaredPaidMinor : 0;
}

// Unlike the advance, this can throw, because outside declared mode it computes the total.
qint64 InvoiceDraft::installmentRemainingMinor() const {
    return isDeclaredMode() ? m.declaredRemainingMinor : totalMinor();
}

// A declared count is returned as it stands, without bounds, so callers that need a range clamp
// it. Otherwise a single training line of quantity 3 counts as 3 payments, while two lines, or a
// template outside the three below, count as 1.
qint64 InvoiceDraft::installmentCount() const noexcept {
    if (m.declaredInstallmentCount) {
        return *m.declaredInstallmentCount;
    }
    const bool countsPayments = m.templateType == InvoiceTemplateType::training ||
                                m.templateType == InvoiceTemplateType::fitness ||
                                m.templateType == InvoiceTemplateType::subscription;
    if (countsPayments && m.lines.size() == 1) {
        return m.lines.first().quantity();
    }
    return 1;
}

// Compares field by field, so a field added to InvoiceDraftFields must be added here or
// differences in it go unseen.
bool operator==(const InvoiceDraft &a, const InvoiceDraft &b) {
    const auto sameTarget = [](const std::optional<InvoiceDraftTarget> &x, const std::optional<InvoiceDraftTarget> &y) {
        // Presence is compared first, so both targets exist by the time their keys are read; two
        // absent targets are equal.
        return x.has_value() == y.has_value() && (!x || x->key() == y->key());
    };
    const InvoiceDraftFields &x = a.m;
    const InvoiceDraftFields &y = b.m;
    return x.customerName == y.customerName && x.customerPhone == y.customerPhone &&
           x.customerEmail == y.customerEmail && x.sourceReference == y.sourceReference &&
           x.sourceAnswers == y.sourceAnswers && x.customerProfile == y.customerProfile && x.author == y.author &&
           x.presentation == y.presentation && x.paymentTerms == y.paymentTerms && sameTarget(x.target, y.target) &&
           x.expectedSourceSha256 == y.expectedSourceSha256 && x.priceAdjustmentReason == y.priceAdjustmentReason &&
           x.replacementSourceShape == y.replacementSourceShape && x.shopDraftRevision == y.shopDraftRevision &&
           x.preparationStamp == y.preparationStamp && x.declaredInstallmentCount == y.declaredInstallmentCount &&
           x.issueOperationId == y.issueOperationId && x.declaredPaidMinor == y.declaredPaidMinor &&
           x.declaredRemainingMinor == y.declaredRemainingMinor && x.lines == y.lines &&
           x.templateType == y.templateType && x.documentFormat == y.documentFormat && x.paidMinor == y.paidMinor &&
           x.remainingMinor == y.remainingMinor && x.discountMinor == y.discountMinor &&
           x.shippingMinor == y.shippingMinor;
}

} // namespace ledgra
