/*
 * Holds payment terms as a value that changes only by building another. Each copy goes back
 * through the constructor, so its dates, display currency and exchange rate are checked again. The
 * JSON form carries the end of the due day and the amount set by hand, while nextAmount falls back
 * to the instalment rules when there is none. The two functions at the end build times in the zone
 * of a given date.
 */
#include "features/invoices/domain/invoice_payment_terms.h"

#include "core/domain/instant.h"
#include "core/domain/ledgra_errors.h"
#include "features/documents/domain/document_operating_terms.h"
#include "features/invoices/domain/invoice_installment_rules.h"

#include <algorithm>

namespace ledgra {

namespace {

void checkDate(const std::optional<QDateTime> &value, const char *name) {
    // An absent date is allowed; one that is present must be valid.
    if (value && !value->isValid()) {
        throw ArgumentException(QStringLiteral("Date invalide"), QString::fromLatin1(name));
    }
}

bool sameLocal(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    // QDateTime equality compares instants, so 10:00+01:00 equals 09:00 UTC. The offset is
    // compared as well because it decides the local day and the offset written to JSON.
    return *a == *b && a->offsetFromUtc() == b->offsetFromUtc();
}

Json utcText(const std::optional<QDateTime> &value) {
    if (!value) {
        return nullptr;
    }
    return qStringToJson(Instant::fromDateTime(*value).toIso8601());
}

} // namespace

InvoicePaymentTerms::InvoicePaymentTerms(InvoicePaymentTermsFields fields) : m(std::move(fields)) {
    checkDate(m.paymentAt, "paymentAt");
    checkDate(m.documentAt, "documentAt");
    checkDate(m.dueAt, "dueAt");
    if (m.displayCurrency != QLatin1String("XAF") && m.displayCurrency != QLatin1String("USD")) {
        throw ArgumentException(QStringLiteral("Devise d’affichage invalide"), QStringLiteral("displayCurrency"),
                                m.displayCurrency);
    }
    // Documents divide by the rate and refuse one outside this range.
    if (m.xafPerUsd < 1 || m.xafPerUsd > DocumentOperatingTerms::kMaxXafPerUsd) {
        throw ArgumentException(QStringLiteral("Taux de change invalide"), QStringLiteral("xafPerUsd"),
                                QString::number(m.xafPerUsd));
    }
}

InvoicePaymentTerms InvoicePaymentTerms::copyWith(const InvoicePaymentTermsChanges &changes) const {
    InvoicePaymentTermsFields next = m;
    // An empty change means "keep", so it cannot erase a value; clearDue and resetNext exist for
    // that.
    if (changes.paymentAt) {
        next.paymentAt = changes.paymentAt;
    }
    if (changes.documentAt) {
        next.documentAt = changes.documentAt;
    }
    if (changes.dueAt) {
        next.dueAt = changes.dueAt;
    }
    // Tested after the new date is set, so clearing wins when both are given. The next amount
    // follows the same order.
    if (changes.clearDue) {
        next.dueAt.reset();
    }
    if (changes.nextAmountMinor) {
        next.nextAmountMinor = changes.nextAmountMinor;
    }
    if (changes.resetNext) {
        next.nextAmountMinor.reset();
    }
    if (changes.noDeadline) {
        next.noDeadline = *changes.noDeadline;
    }
    if (changes.displayCurrency) {
        next.displayCurrency = *changes.displayCurrency;
    }
    if (changes.xafPerUsd) {
        next.xafPerUsd = *changes.xafPerUsd;
    }
    // A change that breaks a rule throws here and leaves the current terms untouched.
    return InvoicePaymentTerms(std::move(next));
}

std::optional<QDateTime> InvoicePaymentTerms::collectionDueAt() const {
    if (m.noDeadline || !m.dueAt) {
        return std::nullopt;
    }
    // A due date stored at the start of 10 March runs to 23:59:59.999 that day, in its own zone,
    // so the whole day counts.
    return atLocalTime(m.dueAt->date(), QTime(23, 59, 59, 999), *m.dueAt);
}

qint64 InvoicePaymentTerms::nextAmount(qint64 paidMinor, qint64 remainingMinor, qint64 installmentCount) const {
    if (m.nextAmountMinor) {
        // An amount set by hand is held between 0 and the remainder: 50,000 with 30,000 left gives
        // 30,000. This path does not look at the number of payments.
        return std::max<qint64>(0, std::min(*m.nextAmountMinor, remainingMinor));
    }
    return InvoiceInstallmentRules::nextAmount(installmentCount, paidMinor, remainingMinor);
}

Json InvoicePaymentTerms::toJson() const {
    Json json = Json::object();
    json["version"] = 1;
    json["payment_at"] = utcText(m.paymentAt);
    // The UTC text loses the local offset, so it is kept apart: +01:00 is 3600 seconds, written as
    // 60. Without a payment date it is 0.
    json["utc_offset_minutes"] = m.paymentAt ? m.paymentAt->offsetFromUtc() / 60 : 0;
    json["document_at"] = utcText(m.documentAt);
    // Uses the collection date, so terms without a deadline write null even when a due date is
    // stored.
    json["due_at"] = utcText(collectionDueAt());
    // Null means the amount was not set by hand; nothing is computed here.
    json["next_amount_minor"] =
        m.nextAmountMinor ? qStringToJson(QString::number(*m.nextAmountMinor)) : Json(nullptr);
    json["no_deadline"] = m.noDeadline;
    json["display_currency"] = qStringToJson(m.displayCurrency);
    json["xaf_per_usd"] = qStringToJson(QString::number(m.xafPerUsd));
    return json;
}

bool operator==(const InvoicePaymentTerms &a, const InvoicePaymentTerms &b) {
    return sameLocal(a.m.paymentAt, b.m.paymentAt) && sameLocal(a.m.documentAt, b.m.documentAt) &&
           sameLocal(a.m.dueAt, b.m.dueAt) && a.m.nextAmountMinor == b.m.nextAmountMinor &&
           a.m.noDeadline == b.m.noDeadline && a.m.displayCurrency == b.m.displayCurrency &&
           a.m.xafPerUsd == b.m.xafPerUsd;
}

// Qt gives the first moment that exists on the day, which matters where a clock change skips
// midnight.
QDateTime startOfLocalDay(const QDate &date, const QDateTime &zoneOf) {
    switch (zoneOf.timeSpec()) {
    case Qt::TimeZone:
        return date.startOfDay(zoneOf.timeZone());
    case Qt::OffsetFromUTC:
        return date.startOfDay(Qt::OffsetFromUTC, zoneOf.offsetFromUtc());
    default:
        return date.startOfDay(zoneOf.timeSpec());
    }
}

QDateTime atLocalTime(const QDate &date, const QTime &time, const QDateTime &zoneOf) {
    // A named zone and a fixed offset need their zone data passed along; the time spec alone is
    // enough for local time and UTC.
    switch (zoneOf.timeSpec()) {
    case Qt::TimeZone:
        return QDateTime(date, time, zoneOf.timeZone());
    case Qt::OffsetFromUTC:
        return QDateTime(date, time, Qt::OffsetFromUTC, zoneOf.offsetFromUtc());
    default:
        return QDateTime(date, time, zoneOf.timeSpec());
    }
}

} // namespace ledgra
