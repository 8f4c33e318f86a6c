/*
 * Holds the rows of the stock page as plain values, one list for each section, with totals
 * computed from the availability rows. A loader fills a StockPageData once through the
 * constructor; afterwards the page state copies it around, and readers get const references to the
 * lists.
 */
#pragma once

#include "core/domain/exact_integer.h"

#include <QList>
#include <QString>

namespace ledgra {

enum class StockReservationViewStatus { active, released, consumed, cancelled, expired };
enum class StockInventoryViewStatus { draft, finalized, cancelled };
enum class StockAlertViewSeverity { low, stockout };

struct StockAvailabilityView {
    QString label;
    QString name;
    qint64 onHandMilliunits = 0;
    qint64 reservedMilliunits = 0;
    // Compares field by field; StockPageData's own equality relies on this operator in each row
    // type.
    friend bool operator==(const StockAvailabilityView &, const StockAvailabilityView &) = default;
};

struct StockReservationView {
    QString reference;
    QString itemName;
    qint64 quantityMilliunits = 0;
    // A reservation built without a status counts as active.
    StockReservationViewStatus status = StockReservationViewStatus::active;
    friend bool operator==(const StockReservationView &, const StockReservationView &) = default;
};

struct StockMovementView {
    QString reference;
    QString itemName;
    QString kindLabel;
    qint64 quantityDeltaMilliunits = 0;
    friend bool operator==(const StockMovementView &, const StockMovementView &) = default;
};

struct StockInventoryView {
    QString reference;
    qint64 lineCount = 0;
    StockInventoryViewStatus status = StockInventoryViewStatus::draft;
    friend bool operator==(const StockInventoryView &, const StockInventoryView &) = default;
};

struct StockAlertView {
    QString itemName;
    qint64 minimumAvailableMilliunits = 0;
    qint64 suggestedOrderMilliunits = 0;
    StockAlertViewSeverity severity = StockAlertViewSeverity::low;
    friend bool operator==(const StockAlertView &, const StockAlertView &) = default;
};

struct StockLocationView {
    QString name;
    QString code;
    QString kindLabel;
    bool isActive = true;
    friend bool operator==(const StockLocationView &, const StockLocationView &) = default;
};

// What the six-section page shows of one location. Immutable.
class StockPageData {
public:
    // Six empty lists and no summary right, so isEmpty() is true. The controller uses this value
    // for a store that has no location to load.
    StockPageData() = default;
    // The lists are taken by value and moved into place, so a caller that moves its lists in
    // avoids copying them. Leaving out the last argument withholds the summary.
    StockPageData(QList<StockAvailabilityView> availability, QList<StockReservationView> reservations,
                  QList<StockMovementView> movements, QList<StockInventoryView> inventories,
                  QList<StockAlertView> alerts, QList<StockLocationView> locations, bool canViewSummary = false);

    const QList<StockAvailabilityView> &availability() const noexcept { return m_availability; }
    const QList<StockReservationView> &reservations() const noexcept { return m_reservations; }
    const QList<StockMovementView> &movements() const noexcept { return m_movements; }
    const QList<StockInventoryView> &inventories() const noexcept { return m_inventories; }
    const QList<StockAlertView> &alerts() const noexcept { return m_alerts; }
    const QList<StockLocationView> &locations() const noexcept { return m_locations; }
    // Only carried along: the totals below are computed whatever it says, so whoever shows them
    // has to ask for it.
    bool canViewSummary() const noexcept { return m_canViewSummary; }

    // Sums over the availability rows, in 128 bits: thousands of rows near
    // the exact limit would overflow 64 bits.
    Int128 onHandMilliunits() const;
    Int128 reservedMilliunits() const;
    // On hand less reserved, negative when more is reserved than is there.
    Int128 availableMilliunits() const;
    // All six lists empty; the summary flag does not count.
    bool isEmpty() const noexcept;

    // The order of rows counts, and so does the summary flag: the same rows in another order make
    // unequal data.
    friend bool operator==(const StockPageData &, const StockPageData &) = default;

private:
    // QList shares its storage between copies until one is written to, and nothing here writes
    // after construction, so copying a whole page state stays cheap.
    QList<StockAvailabilityView> m_availability;
    QList<StockReservationView> m_reservations;
    QList<StockMovementView> m_movements;
    QList<StockInventoryView> m_inventories;
    QList<StockAlertView> m_alerts;
    QList<StockLocationView> m_locations;
    bool m_canViewSummary = false;
};

} // namespace ledgra
