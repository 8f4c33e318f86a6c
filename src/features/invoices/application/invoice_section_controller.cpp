/*
 * Keeps the selected section and the busy flag and announces a change of either through the same
 * signal.
 */
#include "features/invoices/application/invoice_section_controller.h"

namespace ledgra {

InvoiceSectionController::InvoiceSectionController(InvoiceSection initial, QObject *parent)
    : QObject(parent), m_section(initial) {}

void InvoiceSectionController::select(InvoiceSection section) {
    if (m_busy) {
        return;
    }
    // Updated before the signal, so that slots already read the new state.
    ++m_selectionCount;
    m_section = section;
    emit changed();
}

void InvoiceSectionController::setBusy(bool busy) {
    if (m_busy == busy) {
        return;
    }
    m_busy = busy;
    emit changed();
}

} // namespace ledgra
