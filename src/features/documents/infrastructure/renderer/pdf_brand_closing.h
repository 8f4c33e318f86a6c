#pragma once

#include "features/documents/infrastructure/renderer/pdf_render_context.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace ledgra {

// The end of every document with a brand presentation: seals (website and
// WhatsApp QR codes, stamp, signature), the brand message, the training
// footer, the conditions and the refund and privacy policies. Sizes are
// roll / A4; training documents (A4, model "training") set their seals at
// fixed places and their conditions in contract columns on a page of their own.
class PdfBrandClosing {
public:
    // Training seals, from the top left of their box.
    static constexpr double kTrainingSealsWidth = 425;
    static constexpr double kTrainingSealsHeight = 179;
    static constexpr double kArrowShift = 12;

    explicit PdfBrandClosing(const PdfRenderContext &context);

    bool training() const { return m_training; }
    // 8 on a roll and for training, else 10.
    double size() const { return m_training || m_context.isPos ? 8 : 10; }

    QList<pdf::Element> build() const;
    QList<pdf::Element> seals() const;
    // The QR column of "website" or "whatsapp": the stored artwork, else a QR
    // code of a safe link, with its caption; nothing when neither exists.
    std::optional<pdf::Element> qrColumn(const QString &key) const;
    // A website artwork more than 1.2 times as tall as it is wide.
    bool siteHasArtwork() const;
    // "conditions_pos" on a roll when the brand holds that key, else "conditions".
    QString conditionsText() const;

    static QList<pdf::Element> retailConditions(const PdfRenderContext &context, const QString &text);
    static QList<pdf::Element> brandPolicySections(const PdfRenderContext &context);
    // https, a host, and no user information, query or fragment.
    static bool safeUrl(const QString &text);

private:
    QList<pdf::Element> trainingSeals() const;
    QList<pdf::Element> trainingConditions(const QString &text) const;
    std::optional<pdf::Element> brandImage(const QString &key, const QSizeF &box) const;

    const PdfRenderContext &m_context;
    const DocumentPresentation &m_presentation;
    bool m_training;
};

// Paints its child multiplied with what lies beneath, so that the white paper
// of a scanned signature does not cover the stamp.
pdf::Element signatureInk(const pdf::Element &child);

// The hand-drawn arrow that points from the training seals to the website's code.
pdf::Element curvedArrow();

} // namespace ledgra
