#pragma once

#include "features/invoices/application/invoice_section_controller.h"
#include "navigation/ledgra_destination.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace ledgra {

class LedgraNavigationEntry;

// Whether the invoice group is open: the user's last toggle, and before any
// toggle, open exactly on the invoices destination. Shared by the rail and the
// drawer of one route.
struct LedgraInvoiceGroupState {
    std::optional<bool> toggled;

    bool isOpen(LedgraDestination current) const {
        return toggled.value_or(current == LedgraDestination::invoices);
    }
};

// The destinations in navigation order, with the invoices destination
// replaced by the invoice group and the imports destination left out (it is
// reached by its route only). Every entry is disabled while the section
// controller is busy.
class LedgraNavigationList : public QWidget {
    Q_OBJECT
public:
    enum class Mode { collapsed, open };

    struct Actions {
        std::function<void(LedgraDestination)> selectDestination;
        std::function<void(InvoiceSection)> selectSection;
        // The invoice group was opened or closed (the other list follows).
        std::function<void()> groupToggled;
    };

    LedgraNavigationList(Mode mode, LedgraDestination current, InvoiceSectionController &sections,
                         std::shared_ptr<LedgraInvoiceGroupState> groupState, Actions actions,
                         QWidget *parent = nullptr);

    Mode mode() const noexcept { return m_mode; }
    // Reads the section controller and the group state again.
    void refresh();

    // The entry of a destination (the group's head for invoices); none for imports.
    LedgraNavigationEntry *destinationEntry(LedgraDestination destination) const;
    LedgraNavigationEntry *sectionEntry(InvoiceSection section) const;

private:
    LedgraNavigationEntry *addEntry(LedgraDestination destination);
    void addInvoiceGroup();
    void pressGroup();

    Mode m_mode;
    LedgraDestination m_current;
    InvoiceSectionController &m_sections;
    std::shared_ptr<LedgraInvoiceGroupState> m_group;
    Actions m_actions;
    QVBoxLayout *m_layout;
    QList<QPair<LedgraDestination, LedgraNavigationEntry *>> m_destinations;
    QList<QPair<InvoiceSection, LedgraNavigationEntry *>> m_sectionEntries;
};

} // namespace ledgra
