#pragma once

#include "features/documents/domain/document_layout.h"

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

// The activity template; its name is also a document presentation's model.
enum class InvoiceTemplateType { retail, service, training, fitness, subscription };

enum class InvoiceDocumentFormat { a4, pos80, pos58 };

const QList<InvoiceTemplateType> &invoiceTemplateTypes();
// "Produits", "Services", "Formation", "Fitness", "Abonnement".
QString invoiceTemplateTypeLabel(InvoiceTemplateType type);
// "retail", "service", "training", "fitness", "subscription".
QString invoiceTemplateTypeName(InvoiceTemplateType type);
std::optional<InvoiceTemplateType> invoiceTemplateTypeFromName(const QString &name);

const QList<InvoiceDocumentFormat> &invoiceDocumentFormats();
// "A4", "POS 80 mm", "POS 58 mm".
QString invoiceDocumentFormatLabel(InvoiceDocumentFormat format);
// "a4", "pos80", "pos58".
QString invoiceDocumentFormatName(InvoiceDocumentFormat format);
std::optional<InvoiceDocumentFormat> invoiceDocumentFormatFromName(const QString &name);
// The page surface of the format: an A4 sheet or a roll of 80 or 58 mm.
BillDocumentLayout invoiceDocumentLayout(InvoiceDocumentFormat format);

} // namespace ledgra
