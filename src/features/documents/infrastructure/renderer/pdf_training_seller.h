#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace ledgra {

// The seller's coordinates of the identity band: the brand's values, else
// the seller's own, one line each.
class PdfTrainingSeller {
public:
    explicit PdfTrainingSeller(const PdfRenderContext &context);

    // The brand logo when "logo" is printed on A4 (checked PNG bytes).
    std::optional<QByteArray> logoBytes() const;
    // Legal name, the brand name when no logo stands for it, address, tax,
    // phones, country, e-mail, then the websites that the address does not
    // already hold.
    QStringList lines() const;

private:
    const PdfRenderContext &m_context;
};

} // namespace ledgra
