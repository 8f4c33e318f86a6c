/*
 * Builds the navigation entries once, in the constructor, and afterwards only updates their state.
 * Clicks leave through the callbacks in Actions, while refresh() pulls the busy flag, the current
 * section and the group's open state back into the entries. It runs at the end of construction, on
 * every change of the section controller and after a press on the group's head. The current
 * destination is fixed for the lifetime of the list.
 */
#include "features/shell/presentation/ledgra_navigation_list.h"

#include "features/shell/presentation/ledgra_navigation_entry.h"
#include "features/stock/presentation/kelvro_brand.h"

#include <QVBoxLayout>

namespace ledgra {

// The controller is held by reference and must outlive the list. The group state is shared, so a
// toggle made here is seen by other lists holding the same pointer once they refresh.
LedgraNavigationList::LedgraNavigationList(Mode mode, LedgraDestination current, InvoiceSectionController &sections,
                                           std::shared_ptr<LedgraInvoiceGroupState> groupState, Actions actions,
                                           QWidget *parent)
    : QWidget(parent), m_mode(mode), m_current(current), m_sections(sections), m_group(std::move(groupState)),
      m_actions(std::move(actions)), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("ledgra-navigation"));
    m_layout->setContentsMargins(mode == Mode::collapsed ? 8 : 12, 10, mode == Mode::collapsed ? 8 : 12, 10);
    m_layout->setSpacing(1);
    for (const LedgraDestination destination : kLedgraDestinations) {
        if (destination == LedgraDestination::imports) {
            continue;
        }
        if (destination == LedgraDestination::invoices) {
            addInvoiceGroup();
        } else {
            addEntry(destination);
        }
    }
    // Takes up the spare height, so the entries stay packed at the top.
    m_layout->addStretch(1);
    connect(&m_sections, &InvoiceSectionController::changed, this, &LedgraNavigationList::refresh);
    // Must come after the loop: refresh() uses the invoice head and the section entries built
    // there.
    refresh();
}

LedgraNavigationEntry *LedgraNavigationList::addEntry(LedgraDestination destination) {
    const auto shape =
        m_mode == Mode::collapsed ? LedgraNavigationEntry::Shape::icon : LedgraNavigationEntry::Shape::row;
    auto *entry = new LedgraNavigationEntry(shape, ledgraDestinationIconName(destination),
                                            ledgraDestinationLabel(destination), this);
    entry->setObjectName(QStringLiteral("ledgra-nav-") + ledgraDestinationName(destination));
    if (destination == LedgraDestination::stock && m_mode == Mode::open) {
        entry->setIconReplaced(true);
        auto *mark = new KelvroBrand(true, 24, entry);
        mark->setObjectName(QStringLiteral("ledgra-nav-stock-mark"));
        const QRect box = entry->iconRect();
        // Centres the 24 mark on the 22 icon box: left 12 - 1 = 11, top (38 - 24) / 2 = 7. This
        // can be set once because the entry's height is fixed and the icon's place does not depend
        // on the width.
        mark->setGeometry(QRect(box.left() - 1, (entry->height() - 24) / 2, 24, 24));
    }
    connect(entry, &QAbstractButton::clicked, this, [this, destination] {
        // Callbacks may be left empty, and calling an empty std::function throws, hence the check
        // before each call.
        if (m_actions.selectDestination) {
            m_actions.selectDestination(destination);
        }
    });
    // Icon entries have a fixed size and are centred; an empty alignment lets rows fill the whole
    // width.
    m_layout->addWidget(entry, 0, m_mode == Mode::collapsed ? Qt::AlignHCenter : Qt::Alignment());
    m_destinations.append({destination, entry});
    return entry;
}

void LedgraNavigationList::addInvoiceGroup() {
    const auto shape =
        m_mode == Mode::collapsed ? LedgraNavigationEntry::Shape::icon : LedgraNavigationEntry::Shape::row;
    auto *head = new LedgraNavigationEntry(shape, m_mode == Mode::collapsed ? QStringLiteral("receipt_long")
                                                                            : QStringLiteral("receipt"),
                                           ledgraDestinationLabel(LedgraDestination::invoices), this);
    head->setObjectName(QStringLiteral("ledgra-nav-invoices"));
    m_layout->addWidget(head, 0, m_mode == Mode::collapsed ? Qt::AlignHCenter : Qt::Alignment());
    m_destinations.append({LedgraDestination::invoices, head});
    if (m_mode == Mode::collapsed) {
        connect(head, &QAbstractButton::clicked, this, [this] {
            if (m_actions.selectDestination) {
                m_actions.selectDestination(LedgraDestination::invoices);
            }
        });
    } else {
        // In the open list the head also toggles the group, whereas the collapsed head only
        // navigates.
        connect(head, &QAbstractButton::clicked, this, &LedgraNavigationList::pressGroup);
    }
    // Collapsed, the sections show only on the invoices destination.
    if (m_mode == Mode::collapsed && m_current != LedgraDestination::invoices) {
        // Without section entries here, sectionEntry() returns null for every section.
        return;
    }
    for (const InvoiceSection section : kInvoiceSections) {
        auto *entry = new LedgraNavigationEntry(m_mode == Mode::collapsed ? LedgraNavigationEntry::Shape::icon
                                                                          : LedgraNavigationEntry::Shape::section,
                                                invoiceSectionIconName(section), invoiceSectionLabel(section), this);
        entry->setObjectName(QStringLiteral("invoice-nav-") + invoiceSectionName(section));
        connect(entry, &QAbstractButton::clicked, this, [this, section] {
            if (m_actions.selectSection) {
                m_actions.selectSection(section);
            }
        });
        m_layout->addWidget(entry, 0, m_mode == Mode::collapsed ? Qt::AlignHCenter : Qt::Alignment());
        m_sectionEntries.append({section, entry});
    }
}

// Stores the opposite of what is shown now. On another destination with no toggle yet, the group
// is closed, so a press stores true and then asks for invoices. On invoices the group starts open,
// so the first press stores false and no navigation follows.
void LedgraNavigationList::pressGroup() {
    m_group->toggled = !m_group->isOpen(m_current);
    // The new state is shown and reported before navigation is requested, since the callback for
    // that may lead to this list being replaced.
    refresh();
    if (m_actions.groupToggled) {
        m_actions.groupToggled();
    }
    if (m_current != LedgraDestination::invoices && m_actions.selectDestination) {
        m_actions.selectDestination(LedgraDestination::invoices);
    }
}

// Only reads shared state and writes it to the entries, so repeated calls do no harm; after a
// toggle it may run twice on this list, once directly and once through groupToggled.
void LedgraNavigationList::refresh() {
    const bool enabled = !m_sections.isBusy();
    const bool onInvoices = m_current == LedgraDestination::invoices;
    for (const auto &[destination, entry] : std::as_const(m_destinations)) {
        entry->setEnabled(enabled);
        // If the current destination has no entry, as with imports, nothing is highlighted.
        entry->setHighlighted(destination == m_current);
    }
    // The collapsed list ignores the toggle: whatever section icons it was built with stay
    // visible.
    const bool open = m_mode == Mode::collapsed || m_group->isOpen(m_current);
    if (m_mode == Mode::open) {
        destinationEntry(LedgraDestination::invoices)
            ->setTrailingIcon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    }
    for (const auto &[section, entry] : std::as_const(m_sectionEntries)) {
        entry->setEnabled(enabled);
        entry->setVisible(open);
        // The controller keeps a section even while another destination is shown, so the section
        // alone is not enough to highlight it.
        entry->setHighlighted(onInvoices && section == m_sections.section());
    }
}

LedgraNavigationEntry *LedgraNavigationList::destinationEntry(LedgraDestination destination) const {
    for (const auto &[candidate, entry] : m_destinations) {
        if (candidate == destination) {
            return entry;
        }
    }
    return nullptr;
}

LedgraNavigationEntry *LedgraNavigationList::sectionEntry(InvoiceSection section) const {
    for (const auto &[candidate, entry] : m_sectionEntries) {
        if (candidate == section) {
            return entry;
        }
    }
    return nullptr;
}

} // namespace ledgra
