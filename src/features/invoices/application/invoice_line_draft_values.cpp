/*
 * Computes the limits of a line from two sources: fixed maxima and the room the other lines leave
 * below the largest exact integer. remainingFor supplies that room to maximumQuantity and
 * maximumUnitPrice, which divide it by the line's other factor; quantity and unitPrice apply the
 * fixed bounds alone, without looking at a draft.
 */
#include "features/invoices/application/invoice_line_draft_values.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_draft.h"

#include <algorithm>
#include <limits>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const InvoiceLineDraft &lineOf(const InvoiceDraft &draft, qint64 lineId) {
    const auto &lines = draft.lines();
    const auto found =
        std::find_if(lines.cbegin(), lines.cend(), [&](const auto &line) { return line.id() == lineId; });
    if (found == lines.cend()) {
        throw StateException(u"Ligne de facture introuvable."_s);
    }
    return *found;
}

} // namespace

qint64 InvoiceLineDraftValues::nextId(const InvoiceDraft &draft) {
    if (draft.lines().isEmpty()) {
        return 2;
    }
    // Starting from the lowest value lets negative ids count: -5 and -3 give -2.
    qint64 largest = std::numeric_limits<qint64>::min();
    for (const auto &line : draft.lines()) {
        largest = std::max(largest, line.id());
    }
    const auto next = checkedAdd(largest, 1);
    if (!next) {
        throw StateException(u"Identifiant de ligne hors limites."_s);
    }
    return *next;
}

qint64 InvoiceLineDraftValues::remainingFor(const InvoiceDraft &draft, qint64 lineId) {
    // 128 bits, so that adding up the line totals cannot overflow before the comparison with the
    // limit.
    Int128 others = 0;
    for (const auto &line : draft.lines()) {
        if (line.id() != lineId) {
            others += line.totalMinor();
        }
    }
    // The other lines alone past the limit: the draft has no exact subtotal.
    const auto room = exactFromInt128(Int128(kMaxExactInteger) - others);
    if (!room || *room < 0) {
        throw StateException(u"Sous-total hors précision exacte."_s);
    }
    return *room;
}

qint64 InvoiceLineDraftValues::maximumQuantity(const InvoiceDraft &draft, qint64 lineId) {
    const InvoiceLineDraft &line = lineOf(draft, lineId);
    // Any quantity of a free line fits, and the division below needs a price above 0. At
    // 999999999999 on a line alone in the draft, 9007199254740991 / 999999999999 gives 9007.
    if (line.unitPriceMinor() <= 0) {
        return kMaxQuantity;
    }
    return std::min(kMaxQuantity, remainingFor(draft, lineId) / line.unitPriceMinor());
}

qint64 InvoiceLineDraftValues::maximumUnitPrice(const InvoiceDraft &draft, qint64 lineId) {
    const InvoiceLineDraft &line = lineOf(draft, lineId);
    if (line.quantity() < 1) {
        throw ArgumentException(u"Quantité invalide"_s, u"quantity"_s, QString::number(line.quantity()));
    }
    return std::min(kMaxUnitPrice, remainingFor(draft, lineId) / line.quantity());
}

qint64 InvoiceLineDraftValues::quantity(qint64 value) {
    if (value > kMaxQuantity) {
        throw ArgumentException(u"Quantité trop élevée"_s, u"quantity"_s, QString::number(value));
    }
    // Too low is raised, too high is refused: 0 gives 1, 1000000 throws.
    return std::max<qint64>(value, 1);
}

qint64 InvoiceLineDraftValues::unitPrice(qint64 value) {
    if (value > kMaxUnitPrice) {
        throw ArgumentException(u"Prix unitaire trop élevé"_s, u"unitPriceMinor"_s, QString::number(value));
    }
    return std::max<qint64>(value, 0);
}

} // namespace ledgra
