/*
 * Collects the seller's printable lines from the brand presentation, with the snapshot's seller as
 * fallback. lines() gathers entries in printing order, skips websites that the address already
 * shows, and finally cuts each entry into single lines. It asks logoBytes() whether a logo prints,
 * so the text and the picture agree on who shows the brand name.
 */
#include "features/documents/infrastructure/renderer/pdf_training_seller.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Trimmed, non-empty pieces of a text cut at its line breaks.
QStringList split(const QString &text) {
    static const QRegularExpression lineBreak(u"\r?\n"_s);
    QStringList pieces;
    for (const QString &piece : text.split(lineBreak)) {
        if (!piece.trimmed().isEmpty()) {
            pieces.append(piece.trimmed());
        }
    }
    return pieces;
}

// Makes websites comparable: letter case, an http or https prefix and closing slashes do not
// count. Lower-casing comes first because the prefix pattern matches small letters alone. The
// result serves for comparison and is not printed.
QString normalizedWebsite(const QString &text) {
    static const QRegularExpression scheme(u"\\Ahttps?://"_s);
    static const QRegularExpression trailingSlashes(u"/+\\z"_s);
    QString normalized = text.trimmed().toLower();
    normalized.remove(scheme);
    normalized.remove(trailingSlashes);
    return normalized;
}

} // namespace

PdfTrainingSeller::PdfTrainingSeller(const PdfRenderContext &context) : m_context(context) {}

std::optional<QByteArray> PdfTrainingSeller::logoBytes() const {
    const DocumentPresentation &presentation = m_context.requirePresentation();
    // A brand image that is not to be shown counts as no logo, which also brings the brand name
    // back in lines().
    return presentation.shows(u"logo"_s, false) ? presentation.image(u"logo"_s) : std::nullopt;
}

QStringList PdfTrainingSeller::lines() const {
    const DocumentPresentation &presentation = m_context.requirePresentation();
    const BillDocumentParty &seller = m_context.snapshot().seller();
    const auto brandOr = [&presentation](const QString &key, const std::optional<QString> &own) {
        const QString value = presentation.value(key);
        return value.isEmpty() ? own.value_or(QString()) : value;
    };
    QStringList address = split(presentation.value(u"address"_s));
    // Tested after splitting, so a brand address made of blank lines falls back to the seller's
    // address too.
    if (address.isEmpty()) {
        for (const QString &line : seller.addressLines()) {
            address.append(split(line));
        }
    }
    QStringList entries{brandOr(u"legal_name"_s, seller.displayName())};
    const QString name = presentation.value(u"name"_s);
    // The name is left out when it would just repeat the seller's display name.
    if (!logoBytes() && !name.isEmpty() && name != seller.displayName()) {
        entries.append(name);
    }
    entries.append(address);
    entries.append(brandOr(u"tax"_s, seller.taxIdentifier()));
    entries.append(brandOr(u"phone"_s, seller.phone()));
    entries.append(presentation.value(u"phone_secondary"_s));
    entries.append(presentation.value(u"country"_s));
    entries.append(brandOr(u"email"_s, seller.email()));
    QStringList known;
    for (const QString &line : address) {
        known.append(normalizedWebsite(line));
    }
    for (const QString &key : {u"website"_s, u"website_secondary"_s, u"website_tertiary"_s}) {
        for (const QString &site : split(presentation.value(key))) {
            // A site is dropped when it equals a whole address line after normalising; one that is
            // part of a longer line still prints.
            if (!known.contains(normalizedWebsite(site))) {
                entries.append(site);
            }
        }
    }
    QStringList lines;
    for (const QString &entry : entries) {
        // Splitting again removes the entries left empty by missing values and gives a value of
        // two lines, such as two phone numbers, a line for each.
        lines.append(split(entry));
    }
    return lines;
}

} // namespace ledgra
