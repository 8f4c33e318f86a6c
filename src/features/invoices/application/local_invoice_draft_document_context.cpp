/*
 * Builds the identity under which an unissued draft is laid out as a document. One clock reading
 * and one draw of random bytes form a local key, which the invoice id, the snapshot id and, when
 * no number is proposed, the document number share. The scope ids and the seller's name come from
 * the draft's target, with fixed fallbacks without one.
 */
#include "features/invoices/application/local_invoice_draft_document_context.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString twoDigits(int value) {
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}

// Tries the legal name, then the business profile name, skipping a blank one; the chosen name goes
// on untrimmed. A refusal by BillDocumentParty becomes invalidContext, so callers see a document
// failure rather than an argument error.
BillDocumentParty sellerOf(const InvoiceDraft &draft) {
    QString name = u"VOTRE ENTREPRISE"_s;
    if (const std::optional<InvoiceDraftTarget> &target = draft.target()) {
        if (target->legalName() && !target->legalName()->trimmed().isEmpty()) {
            name = *target->legalName();
        } else if (!target->businessProfileName().trimmed().isEmpty()) {
            name = target->businessProfileName();
        }
    }
    try {
        return BillDocumentParty({.displayName = name});
    } catch (const ArgumentException &) {
        throw InvoiceDraftDocumentFailure::invalidContext();
    }
}

} // namespace

LocalInvoiceDraftDocumentContextProvider::LocalInvoiceDraftDocumentContextProvider(
    LedgraClock &clock, std::shared_ptr<SecureRandomSource> random)
    : m_clock(clock), m_random(std::move(random)) {}

// Padding keeps the parts after the year at a fixed width: 7 March 2026, 09:05:03.004 UTC gives
// "20260307T090503004Z".
QString LocalInvoiceDraftDocumentContextProvider::localKeyTime(const Instant &now) {
    const QDateTime utc = now.toDateTime(QTimeZone::utc());
    const QDate date = utc.date();
    const QTime time = utc.time();
    return QString::number(date.year()) + twoDigits(date.month()) + twoDigits(date.day()) + u'T' +
           twoDigits(time.hour()) + twoDigits(time.minute()) + twoDigits(time.second()) +
           u"%1"_s.arg(time.msec(), 3, 10, QLatin1Char('0')) + u'Z';
}

InvoiceDraftDocumentContext LocalInvoiceDraftDocumentContextProvider::operator()(
    const InvoiceDraft &draft, const std::optional<QString> &proposedNumber) const {
    // \A and \z anchor the whole text; a closing $ would also accept a trailing line break. The
    // number is checked before the clock or the random source is used, so a refusal consumes
    // neither.
    static const QRegularExpression number(u"\\A[A-Z0-9][A-Z0-9-]{0,39}\\z"_s);
    static const QRegularExpression token(u"\\A[a-z0-9]{8,24}\\z"_s);
    if (proposedNumber && !number.match(*proposedNumber).hasMatch()) {
        throw StateException(u"Numéro proposé invalide"_s);
    }
    const Instant now = m_clock.now();
    // Eight bytes give 16 hex characters, within the 8 to 24 the token pattern takes; fewer than
    // four bytes would be refused below.
    const QString random = QString::fromLatin1(m_random->bytes(8).toHex()).trimmed().toLower();
    if (!token.match(random).hasMatch()) {
        throw StateException(u"Identifiant local de préparation invalide"_s);
    }
    const QString key = localKeyTime(now) + u'-' + random;
    const std::optional<InvoiceDraftTarget> &target = draft.target();
    const QString templateName = invoiceTemplateTypeName(draft.templateType());
    return InvoiceDraftDocumentContext{
        .workspaceId = target ? target->workspaceId() : WorkspaceId(u"local-preview-workspace"_s),
        .businessProfileId = target ? target->businessProfileId() : BusinessProfileId(u"local-preview-profile"_s),
        .storeId = target ? target->storeId() : StoreId(u"local-preview-store"_s),
        .invoiceId = InvoiceId(u"draft-invoice-"_s + key),
        .snapshotId = u"draft-snapshot-"_s + key,
        .templateId = u"draft-template-"_s + templateName,
        .documentNumber = proposedNumber ? u"BROUILLON-PROPOSE-"_s + *proposedNumber : u"BROUILLON-NON-EMIS-"_s + key,
        .seller = sellerOf(draft),
        .issuedAt = now,
    };
}

} // namespace ledgra
