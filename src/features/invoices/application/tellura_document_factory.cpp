/*
 * Rebuilds a readable document from a historical import record without asking the user for
 * anything. The record is first tested for scope, amounts and the owner's refusal, then mapped to
 * an ordinary draft whose lines, author, presentation and payment terms are replaced by historical
 * values. That copy and a context derived from the record id go to the same factory that serves
 * current drafts. The steps run in a fixed order, so a record with several defects is reported by
 * the first one met.
 */
#include "features/invoices/application/tellura_document_factory.h"

#include "core/domain/clock.h"
#include "core/domain/ledgra_errors.h"
#include "core/domain/secure_random.h"
#include "features/documents/domain/document_answer_fields.h"
#include "features/imports/application/quorel_invoice_draft_mapper.h"
#include "features/invoices/application/invoice_draft_document_factory.h"
#include "features/invoices/application/tellura_product_labels.h"
#include "features/invoices/domain/tellura_historical_values.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kMaxInstallments = 999999;

// An explicit boolean false is what refuses; a missing answer or one of another type does not
// count as a refusal.
bool refusesPreview(const ConnectedImportSubmission &record) {
    const Json &answers = record.answers();
    const auto found = answers.find("history.can_preview");
    return found != answers.end() && found->is_boolean() && !found->get<bool>();
}

// Looks for the legacy author among the target workspace's authors, by exact code or exact display
// name, and the first match in list order wins. Without a match the legacy text itself becomes the
// display name, and also the author code when it has the shape of one.
InvoiceAuthorOption authorOf(const ConnectedImportSubmission &record, const InvoiceDraftTarget &target,
                             const QList<InvoiceAuthorOption> &authors) {
    const QString legacy = record.answerText(u"legacy_author"_s).value_or(QString());
    if (!legacy.isEmpty()) {
        for (const InvoiceAuthorOption &author : authors) {
            if (author.workspaceId() == target.workspaceId() &&
                (author.authorCode() == legacy || author.displayName() == legacy)) {
                return author;
            }
        }
    }
    // No member signed it here: the nil membership, which no workspace member has.
    return InvoiceAuthorOption({.membershipId = u"00000000-0000-0000-0000-000000000000"_s,
                                .workspaceId = target.workspaceId(),
                                .displayName = legacy.isEmpty() ? u"Auteur historique non renseigné"_s : legacy,
                                .role = u"historical"_s,
                                .authorCode = InvoiceAuthorOption::isValidAuthorCode(legacy)
                                                  ? std::optional<QString>(legacy)
                                                  : std::nullopt,
                                .canEditCode = false});
}

// The legal name is taken as stored unless it is blank, otherwise the business profile name is
// used. A refusal by BillDocumentParty is not translated here and reaches the caller.
BillDocumentParty sellerOf(const InvoiceDraftTarget &target) {
    const std::optional<QString> &legal = target.legalName();
    return BillDocumentParty({.displayName = legal && !legal->trimmed().isEmpty() ? *legal
                                                                                  : target.businessProfileName()});
}

} // namespace

// The mapping is not one-to-one: "a/b" and "a.b" both give "a_b". The document number below
// therefore keeps the raw record id, while the invoice and snapshot ids use the cleaned one.
QString telluraCleanedId(const QString &recordId) {
    static const QRegularExpression outside(u"[^A-Za-z0-9_-]"_s);
    QString cleaned = recordId;
    return cleaned.replace(outside, u"_"_s);
}

InvoiceDraftDocumentBundle telluraDocument(const ConnectedImportSubmission &record, const InvoiceDraftTarget &target,
                                           const DocumentPresentation &presentation,
                                           const QList<InvoiceAuthorOption> &authors,
                                           const QList<ConnectedImportCatalogItem> &catalogItems,
                                           const QTimeZone &zone) {
    // 1-3. Scope, amounts and the owner's refusal.
    if (!record.isHistorical() || !record.workspaceId() ||
        record.workspaceId()->toLower() != target.workspaceId().value().toLower()) {
        throw FormatException(u"Source historique hors workspace"_s);
    }
    // This tests presence alone, so an amount answered as zero is not treated as missing.
    if (!record.answerText(u"price_paid"_s) || !record.answerText(u"remaining_balance"_s)) {
        throw FormatException(u"Montants historiques non renseignés"_s);
    }
    if (refusesPreview(record)) {
        throw FormatException(u"Document historique réservé au propriétaire"_s);
    }
    // 4-5. The mapped draft; no catalogue article, so clock and random stay unused.
    SystemSecureRandom random;
    const InvoiceDraft mapped = QuorelInvoiceDraftMapper(systemClock(), random, zone).map(record, target);
    // The mapper's payment date or the record's creation date is enough to go on; with neither,
    // the record is refused before any product or author is looked up.
    if (!mapped.paymentTerms().paymentAt() && !record.createdAt()) {
        throw FormatException(u"Date historique non renseignée"_s);
    }
    // 6-7.
    const QStringList products = telluraProductLabels(record, target, catalogItems);
    if (products.isEmpty()) {
        throw FormatException(u"Produit historique absent"_s);
    }
    const InvoiceAuthorOption author = authorOf(record, target, authors);
    // 8.
    const std::optional<QDateTime> due = telluraHistoricalDate(record.answerText(u"next_payment_date"_s), zone);
    // The payment date answer wins over the creation date, which is converted to the same zone so
    // that both sources give a local date of that zone.
    std::optional<QDateTime> documentAt = telluraHistoricalDate(record.answerText(u"payment_date"_s), zone);
    if (!documentAt && record.createdAt()) {
        documentAt = record.createdAt()->toDateTime(zone);
    }
    // The earlier check accepted a date found by the mapper, whereas this one tests the value read
    // here, which is dereferenced below for the issue time.
    if (!documentAt) {
        throw FormatException(u"Date historique non renseignée"_s);
    }
    const std::optional<qint64> next = telluraHistoricalInteger(record.answerText(u"payment.next_installment_amount"_s));
    const std::optional<qint64> installments = telluraHistoricalInteger(record.answerText(u"legacy_quantity"_s));
    // A missing count is allowed and becomes 1 further down; a count that is present must lie
    // between 1 and 999999.
    if (installments && (*installments < 1 || *installments > kMaxInstallments)) {
        throw FormatException(u"Nombre de tranches historique invalide"_s);
    }
    // 9. One line of the historical total, named after the products.
    InvoicePaymentTermsChanges terms{.clearDue = !due, .documentAt = documentAt, .noDeadline = !due};
    if (due) {
        terms.dueAt = due;
    }
    if (next) {
        terms.nextAmountMinor = next;
    }
    InvoiceDraftChanges changes;
    changes.author = author;
    // The whole total sits on a single line of quantity 1. With a total of 45000 and a legacy
    // quantity of 3, the line reads 1 × 45000 and the 3 goes to the declared installment count;
    // using it as the line quantity would triple the total.
    changes.lines = QList<InvoiceLineDraft>{InvoiceLineDraft({.id = 1,
                                                              .description = products.join(u" · "_s),
                                                              .quantity = 1,
                                                              .unitPriceMinor = mapped.totalMinor(),
                                                              .catalogSelectionRevision = 0})};
    changes.declaredInstallmentCount = installments.value_or(1);
    changes.presentation = presentation.withAnswers(DocumentAnswerFields::fromSource(record.answers()));
    changes.paymentTerms = mapped.paymentTerms().copyWith(terms);
    const InvoiceDraft copy = mapped.copyWith(changes);
    // 10.
    const QString cleaned = telluraCleanedId(record.id());
    // The issue time is the historical date found above, not the present moment, so repeating the
    // call with the same inputs gives the same context.
    const InvoiceDraftDocumentContext context{
        .workspaceId = target.workspaceId(),
        .businessProfileId = target.businessProfileId(),
        .storeId = target.storeId(),
        .invoiceId = InvoiceId(u"tellura-"_s + cleaned),
        .snapshotId = u"tellura-"_s + cleaned,
        .templateId = u"tellura-training"_s,
        .documentNumber = u"COPIE-TELLURA-"_s + record.id(),
        .seller = sellerOf(target),
        .issuedAt = Instant::fromDateTime(*documentAt),
    };
    return InvoiceDraftDocumentFactory().create(context, copy);
}

} // namespace ledgra
