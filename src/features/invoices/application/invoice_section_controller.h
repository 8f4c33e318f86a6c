#pragma once

#include "features/invoices/application/invoice_section.h"

#include <QObject>

namespace ledgra {

// The selected invoice section of one route, shared by the shell and the
// invoice screens. While busy (an invoice operation under way) selections are
// ignored and the shell disables its navigation, refresh and workspace picker.
class InvoiceSectionController : public QObject {
    Q_OBJECT
public:
    explicit InvoiceSectionController(InvoiceSection initial = InvoiceSection::history, QObject *parent = nullptr);

    InvoiceSection section() const noexcept { return m_section; }
    bool isBusy() const noexcept { return m_busy; }
    // Raised by every accepted selection, so that listeners can tell a repeated
    // choice of the same section from no choice at all.
    quint64 selectionCount() const noexcept { return m_selectionCount; }

    // Ignored while busy; otherwise notifies even when the section is unchanged.
    void select(InvoiceSection section);
    // Notifies only when the flag changes.
    void setBusy(bool busy);

signals:
    void changed();

private:
    InvoiceSection m_section;
    bool m_busy = false;
    quint64 m_selectionCount = 0;
};

} // namespace ledgra
