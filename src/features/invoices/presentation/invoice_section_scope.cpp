/*
 * Creates the section controller first, then lets the builder make the content around it.
 */
#include "features/invoices/presentation/invoice_section_scope.h"

#include <QVBoxLayout>

namespace ledgra {

InvoiceSectionScope::InvoiceSectionScope(InvoiceSection initial, const Builder &builder, QWidget *parent)
    : QWidget(parent), m_controller(std::make_unique<InvoiceSectionController>(initial)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (builder) {
        m_content = builder(*m_controller, this);
        if (m_content != nullptr) {
            layout->addWidget(m_content);
        }
    }
}

InvoiceSectionScope::~InvoiceSectionScope() {
    // ~QWidget would delete the content only after m_controller is gone. If it was deleted
    // earlier, the QPointer is null and this does nothing.
    delete m_content.data();
}

} // namespace ledgra
