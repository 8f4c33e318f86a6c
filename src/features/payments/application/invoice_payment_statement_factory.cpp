/*
 * Builds the render request for a payment statement by checking an issued invoice against its
 * financial state and rewriting copies of its snapshot and template as a receipt. Checks run first
 * and throw FormatException on the first mismatch, so the later steps can rely on them. The
 * confirmed allocations are then summed and must equal the state's paid amount; that sum gives the
 * paid and balance figures, and the latest confirmed allocation gives the payment time. The inputs
 * are left unchanged.
 */
#include "features/payments/application/invoice_payment_statement_factory.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_transaction_commands.h"

#include <algorithm>

namespace ledgra {

namespace {

using namespace Qt::Literals::StringLiterals;

// Upper limit for the invoice total, each allocation and their running sum, well inside the range
// of qint64.
constexpr qint64 kMaxExact = 9007199254740991LL;

[[noreturn]] void refuse(const QString &message) {
    throw FormatException(message);
}

// Does not return normally, because refuse throws; the checks in create depend on this to stop at
// the first failure.
void outOfScope() {
    refuse(u"Situation de règlement hors périmètre."_s);
}

// Finds the method by comparing wire values in turn. A method left out of this list is treated as
// unknown, and create then refuses the statement.
std::optional<PaymentMethod> methodOf(const QString &wire) {
    for (const PaymentMethod method : {PaymentMethod::cash, PaymentMethod::bankTransfer, PaymentMethod::card,
                                       PaymentMethod::mobileMoney, PaymentMethod::cheque, PaymentMethod::other}) {
        if (paymentMethodWireValue(method) == wire) {
            return method;
        }
    }
    return std::nullopt;
}

} // namespace

QString InvoicePaymentStatementFactory::momentText(const QDateTime &moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    const int offset = moment.offsetFromUtc();
    QString zone = u"UTC"_s;
    if (offset != 0) {
        // The sign is written separately, so the division works on the absolute value. An offset
        // of -12600 seconds is 210 minutes, which gives "UTC-03:30"; a zero offset stays plain
        // "UTC".
        const int minutes = std::abs(offset) / 60;
        zone += (offset < 0 ? u'-' : u'+') + u"%1:%2"_s.arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return u"%1/%2/%3 à %4:%5 (%6)"_s.arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(zone);
}

// Depends on the invoice and revision only, so two statements of the same revision share an id
// even when their moments differ.
QString InvoicePaymentStatementFactory::snapshotIdFor(const InvoiceId &invoiceId, qint64 revision) {
    return u"reglement-"_s + invoiceId.value() + u"-r"_s + QString::number(revision);
}

BillDocumentRenderRequest InvoicePaymentStatementFactory::create(InvoiceDocumentFormat format, const QDateTime &moment,
                                                                 const IssuedInvoiceDocument &issued,
                                                                 const InvoiceFinancialState &state) {
    const BillDocumentSnapshot &snapshot = issued.snapshot();
    const BillDocumentTemplate &documentTemplate = issued.documentTemplate();
    const Money &total = snapshot.amounts().total();

    // 1-8: an issued retail invoice of exactly this state.
    if (snapshot.kind() != BillDocumentKind::invoice) {
        outOfScope();
    }
    if (snapshot.documentNumber().startsWith(u"BROUILLON-"_s) ||
        snapshot.documentNumber().startsWith(u"COPIE-TELLURA-"_s)) {
        outOfScope();
    }
    if (issued.provenance() != u"issued"_s && issued.provenance() != u"legacy_backfill"_s) {
        outOfScope();
    }
    if (!documentTemplate.presentation() || documentTemplate.presentation()->model() != u"retail"_s) {
        outOfScope();
    }
    // Asked of the original template and invoice snapshot, before the copies below are changed to
    // the receipt kind.
    if (!documentTemplate.supports(snapshot)) {
        outOfScope();
    }
    // The state and the document are separate inputs, so their identities must agree before any
    // amounts are compared.
    if (state.workspaceId() != snapshot.workspaceId() || state.storeId() != snapshot.storeId() ||
        state.invoiceId() != snapshot.invoiceId()) {
        outOfScope();
    }
    // Minor units carry no currency: 5000 in one must not pass for 5000 in another.
    if (state.currency() != total.currency()) {
        outOfScope();
    }
    if (state.totalMinor() != total.minorUnits()) {
        outOfScope();
    }
    // 9: issued, untouched by refunds and credits, current and paid.
    if (!state.isIssued() || state.refundedMinor() != 0 || state.creditedMinor() != 0 ||
        state.revision() < snapshot.revision() || state.totalMinor() < 1 || state.totalMinor() > kMaxExact ||
        state.paidMinor() <= 0 || state.paidMinor() > state.totalMinor()) {
        refuse(u"Un encaissement confirmé est requis, sans annulation, avoir ni remboursement."_s);
    }

    // 10-12: the ledger must prove the paid amount.
    QList<InvoicePaymentAllocationState> confirmed;
    // Holds the ids of every entry, not just confirmed ones, so a repeated id is refused whatever
    // its status.
    QSet<QString> seen;
    qint64 sum = 0;
    for (const InvoicePaymentAllocationState &allocation : state.allocations()) {
        const QString &status = allocation.status();
        const bool knownStatus = status == u"confirmed"_s || status == u"pending"_s || status == u"failed"_s ||
                                 status == u"reversed"_s;
        // Applies to pending, failed and reversed entries too: one malformed or refunded entry
        // refuses the whole statement, although only confirmed entries count towards the sum.
        if (allocation.id().trimmed().isEmpty() || seen.contains(allocation.id()) || allocation.amountMinor() < 1 ||
            allocation.amountMinor() > kMaxExact || allocation.paymentRevision() <= 0 ||
            !allocation.refunds().isEmpty() || allocation.refundedMinor() != 0 || !knownStatus) {
            refuse(u"Registre des encaissements incompatible."_s);
        }
        seen.insert(allocation.id());
        if (status != u"confirmed"_s) {
            continue;
        }
        // Compares by subtraction, so the sum never passes the limit. With 5 units of room left,
        // an amount of 5 is accepted and 6 is refused.
        if (allocation.amountMinor() > kMaxExact - sum) {
            refuse(u"Montant encaissé hors précision exacte."_s);
        }
        sum += allocation.amountMinor();
        confirmed.append(allocation);
    }
    // Confirmed entries of 3000 and 1500 against a paid amount of 5000 are refused, since 4500
    // does not prove it.
    if (confirmed.isEmpty() || sum != state.paidMinor()) {
        refuse(u"Le registre ne confirme pas le montant payé."_s);
    }

    // 13: the latest receipt and the method(s).
    std::stable_sort(confirmed.begin(), confirmed.end(),
                     [](const InvoicePaymentAllocationState &a, const InvoicePaymentAllocationState &b) {
                         return a.receivedAt() < b.receivedAt();
                     });
    // Collects distinct labels: two card payments leave one label, while card and cash leave two
    // and print as "Plusieurs moyens".
    QStringList labels;
    for (const InvoicePaymentAllocationState &allocation : std::as_const(confirmed)) {
        const std::optional<PaymentMethod> method = methodOf(allocation.method());
        if (!method) {
            refuse(u"Moyen de paiement incompatible."_s);
        }
        const QString label = paymentMethodLabel(*method);
        if (!labels.contains(label)) {
            labels.append(label);
        }
    }
    const QString methodLabel = labels.size() == 1 ? labels.constFirst() : u"Plusieurs moyens"_s;

    // 14: the statement document.
    const QString dated = u"Situation au "_s + momentText(moment) + u"."_s;
    QString notes = dated;
    if (snapshot.notes() && !snapshot.notes()->isEmpty()) {
        const QString joined = dated + u'\n' + *snapshot.notes();
        // When the dated line would push the text over the limit, the invoice's own notes are kept
        // whole and the dated line is left out.
        notes = joined.size() <= kMaxNotesLength ? joined : *snapshot.notes();
    }

    std::optional<DocumentOperatingTerms> terms;
    if (snapshot.operatingTermsV1()) {
        DocumentOperatingTerms::Fields kept = snapshot.operatingTermsV1()->fields();
        // Clears the payment figures declared on the invoice, so the copied terms cannot
        // contradict the ledger's amounts set below.
        kept.nextAmountMinor = 0;
        kept.declaredPaidMinor = 0;
        kept.declaredRemainingMinor = 0;
        kept.paymentAt.reset();
        kept.installmentCount.reset();
        terms.emplace(kept);
    }

    const Currency &currency = total.currency();
    BillDocumentAmounts::Fields amounts = snapshot.amounts().fields();
    amounts.paid = Money(sum, currency);
    // Cannot be negative, because the sum equals the paid amount, already checked against the
    // total. A total of 12000 with 5000 paid leaves 7000; full payment leaves 0.
    amounts.balance = Money(total.minorUnits() - sum, currency);

    // Starts from a copy, so whatever is not overwritten below, such as the document number, still
    // comes from the invoice.
    BillDocumentSnapshot::Fields fields = snapshot.fields();
    fields.snapshotId = snapshotIdFor(snapshot.invoiceId(), state.revision());
    fields.kind = BillDocumentKind::receipt;
    fields.dueAt.reset();
    fields.originalDocumentNumber = snapshot.documentNumber();
    fields.amounts = BillDocumentAmounts(amounts);
    // The sort above is ascending and stable, so the last entry is the latest receipt; on equal
    // times, the one later in the ledger is used.
    fields.payment = BillDocumentPaymentSnapshot({.methodLabel = methodLabel,
                                                  .time = confirmed.constLast().receivedAt(),
                                                  .timeOrigin = BillDocumentPaymentTimeOrigin::paidAt});
    fields.notes = notes;
    fields.operatingTermsV1 = terms;
    fields.revision = state.revision();

    // The invoice's template is copied too, then limited to receipts and given the layout of the
    // requested format.
    BillDocumentTemplate::Fields templateFields = documentTemplate.fields();
    templateFields.id = u"reglement-"_s + invoiceDocumentFormatName(format) + u"-v1"_s;
    templateFields.workspaceId = snapshot.workspaceId();
    templateFields.businessProfileId = snapshot.businessProfileId();
    templateFields.storeId = snapshot.storeId();
    templateFields.name = u"Situation de règlement"_s;
    templateFields.supportedKinds = {BillDocumentKind::receipt};
    templateFields.layout = invoiceDocumentLayout(format);

    return BillDocumentRenderRequest(BillDocumentSnapshot(std::move(fields)),
                                     BillDocumentTemplate(std::move(templateFields)), true);
}

} // namespace ledgra
