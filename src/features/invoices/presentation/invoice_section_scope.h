#pragma once

#include "features/invoices/application/invoice_section_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ledgra {

// Owns the section controller of one route: made once with the initial
// section, handed to the content that the builder makes, and destroyed with
// the scope.
class InvoiceSectionScope : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(InvoiceSectionController &controller, QWidget *parent)>;

    InvoiceSectionScope(InvoiceSection initial, const Builder &builder, QWidget *parent = nullptr);
    // The content goes first, so that it never outlives the controller it holds.
    ~InvoiceSectionScope() override;

    InvoiceSectionController &controller() noexcept { return *m_controller; }
    QWidget *content() const noexcept { return m_content; }

private:
    std::unique_ptr<InvoiceSectionController> m_controller;
    QPointer<QWidget> m_content;
};

} // namespace ledgra
