#pragma once

#include "core/domain/clock.h"
#include "features/invoices/domain/connected_import_submission.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace ledgra {

// The display texts of one record of the earlier product's history. Dates are
// shown in the local zone; "now" is the clock's.
class TelluraHistoryView {
public:
    explicit TelluraHistoryView(const ConnectedImportSubmission &record, const LedgraClock &clock = systemClock(),
                                const QTimeZone &zone = QTimeZone::systemTimeZone());

    const ConnectedImportSubmission &record() const noexcept { return m_record; }

    // First and last name, joined by a space; empty when both are absent.
    QString name() const;
    // Whole years since the birth date when 0 to 120, else the declared age, else "—".
    QString age() const;
    // "05/03/2021 (3 jour(s))", or "—".
    QString activity() const;
    // The earlier products 1 to 4 that are set (not "0"), joined by " • ".
    QString products() const;
    QString statusLabel() const;
    // "***" stays masked; an amount in FCFA; "—" when absent or unreadable.
    QString money(const QString &key) const;
    // An ISO 8601 date-time, else a historical date; none when neither reads.
    std::optional<QDateTime> date(const QString &key) const;
    QString text(const QString &key, const QString &fallback = QStringLiteral("—")) const;

    // dd/MM/yyyy, or "—".
    static QString displayDate(const std::optional<QDateTime> &date);
    // "12 minute(s)", "3 heure(s)", "4 jour(s)", "1 mois 15 jour(s)", "1 an(s) 1 mois";
    // "—" for no date or a date after now.
    static QString relativeDuration(const std::optional<QDateTime> &date, const QDateTime &now);
    QString relativeDuration(const std::optional<QDateTime> &date) const;

private:
    QDateTime now() const;

    ConnectedImportSubmission m_record;
    const LedgraClock &m_clock;
    QTimeZone m_zone;
};

} // namespace ledgra
