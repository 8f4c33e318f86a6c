/*
 * Guards both ends of PDF rendering: what may be asked for and what may be handed back. A render
 * request checks its snapshot against the template and the settlement rules before storing
 * anything. A rendered document checks its identifiers, bytes, digest, page count and page size,
 * in that order, and the first breach throws. Render failures take their fixed French text from
 * one table keyed by kind.
 */
#include "features/documents/application/document_rendering_ports.h"

#include <QRegularExpression>

#include <cmath>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

struct FailureText {
    QString kindName;
    QString message;
};

// The messages are constants, so no document content can reach a log or the screen through them.
FailureText failureText(BillDocumentRenderFailureKind kind) {
    switch (kind) {
    case BillDocumentRenderFailureKind::pdfGenerationFailed:
        return {u"pdfGenerationFailed"_s, u"La génération PDF a échoué sans exposer de donnée du document."_s};
    case BillDocumentRenderFailureKind::fontUnavailable:
        return {u"fontUnavailable"_s, u"Les polices du document ne sont pas disponibles."_s};
    case BillDocumentRenderFailureKind::assetLoaderMissing:
        return {u"assetLoaderMissing"_s, u"Un chargeur privé est requis pour les assets du document."_s};
    }
    return {};
}

// Returns the snapshot it was given, so that the check can run inside a member initialiser. The
// reference is valid only as long as the caller's argument.
const BillDocumentSnapshot &checkedRequest(const BillDocumentSnapshot &snapshot,
                                           const BillDocumentTemplate &documentTemplate, const QString &locale,
                                           bool isSettlementStatement) {
    if (!documentTemplate.supports(snapshot)) {
        throw ArgumentException(u"Le template ne peut pas rendre ce snapshot"_s);
    }
    // Accepts "fr" or "fr_CM", but not "FR" or "fr-CM". The \z anchor also refuses a trailing line
    // break, which $ would let through.
    static const QRegularExpression localePattern(u"\\A[a-z]{2}(?:_[A-Z]{2})?\\z"_s);
    if (!localePattern.match(locale).hasMatch()) {
        throw ArgumentException(u"Locale invalide"_s, u"locale"_s, locale);
    }
    // A settlement statement must be a receipt that names its original document and whose own
    // number is not a draft one, that is, does not start with "BROUILLON-".
    if (isSettlementStatement &&
        (snapshot.kind() != BillDocumentKind::receipt || !snapshot.originalDocumentNumber() ||
         snapshot.documentNumber().startsWith(u"BROUILLON-"_s))) {
        throw ArgumentException(u"Une situation de règlement exige une facture émise"_s);
    }
    return snapshot;
}

} // namespace

// Members are initialised in declaration order, so m_snapshot must stay declared before
// m_template: the check reads documentTemplate, which is moved from afterwards.
BillDocumentRenderRequest::BillDocumentRenderRequest(BillDocumentSnapshot snapshot,
                                                     BillDocumentTemplate documentTemplate,
                                                     bool isSettlementStatement)
    : m_snapshot(checkedRequest(snapshot, documentTemplate, u"fr_CM"_s, isSettlementStatement)),
      m_template(std::move(documentTemplate)), m_locale(u"fr_CM"_s), m_isSettlementStatement(isSettlementStatement) {}

RenderedPdfDocument::RenderedPdfDocument(Fields fields) : m_fields(std::move(fields)) {
    auto &f = m_fields;
    if (!isDocumentIdentifier(f.snapshotId) || !isDocumentIdentifier(f.templateId)) {
        throw ArgumentException(u"Provenance PDF invalide"_s);
    }
    // Eight bytes is the length of a bare header such as "%PDF-1.7"; an empty or shorter result is
    // refused. This looks at the start only and does not parse the file.
    if (f.bytes.size() < 8 || !f.bytes.startsWith("%PDF-")) {
        throw ArgumentException(u"Le rendu ne possède pas une signature PDF"_s);
    }
    static const QRegularExpression shaPattern(u"\\A[0-9a-f]{64}\\z"_s);
    // The normalised digest replaces the given one once it matches, while the exception carries
    // the text as received.
    const QString sha = f.sha256Hex.trimmed().toLower();
    if (!shaPattern.match(sha).hasMatch()) {
        throw ArgumentException(u"Empreinte SHA-256 invalide"_s, u"sha256Hex"_s, f.sha256Hex);
    }
    f.sha256Hex = sha;
    if (f.pageCount < 1 || f.pageCount > kMaxPageCount) {
        throw ArgumentException(u"Nombre de pages invalide"_s, u"pageCount"_s, QString::number(f.pageCount));
    }
    // The finiteness test is needed besides the sign test, because NaN <= 0 is false and infinity
    // is positive.
    if (!std::isfinite(f.pageWidthPoints) || f.pageWidthPoints <= 0 || !std::isfinite(f.pageHeightPoints) ||
        f.pageHeightPoints <= 0) {
        throw ArgumentException(u"Dimensions PDF invalides"_s);
    }
}

// The base class is initialised before m_kind, so the text is looked up from the parameter.
BillDocumentRenderFailure::BillDocumentRenderFailure(BillDocumentRenderFailureKind kind)
    : LedgraException(failureText(kind).message), m_kind(kind) {}

// Adds the kind's name to the message, so that a log line tells the failures apart without relying
// on the French text.
QString BillDocumentRenderFailure::toString() const {
    return u"BillDocumentRenderFailure(BillDocumentRenderFailureKind."_s + failureText(m_kind).kindName + u", "_s + message() +
           u")"_s;
}

} // namespace ledgra
