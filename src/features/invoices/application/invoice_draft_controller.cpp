/*
 * Holds the invoice draft being edited and replaces it as a whole on every edit. A typical mutator
 * derives a new draft from m_draft and passes it to commit(), which resolves the payment terms and
 * hands it to store(); store() swaps it in and emits changed(). A few edits go straight to store()
 * and leave the terms alone. Exceptions raised while the new draft is being built leave the
 * current one in place, without a signal. Choosing a target has to precede choosing an author or a
 * catalogue article.
 */
#include "features/invoices/application/invoice_draft_controller.h"

#include "core/domain/clock.h"
#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/invoices/application/invoice_catalog_selection.h"
#include "features/invoices/application/invoice_draft_initialization.h"
#include "features/invoices/application/invoice_line_draft_values.h"
#include "features/invoices/domain/invoice_declared_amount_actions.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/invoice_declared_total.h"
#include "features/invoices/domain/invoice_installment_rules.h"
#include "features/invoices/domain/quorel_source_currency.h"

#include <QTimeZone>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kMaxDeclaredInstallments = 5;

} // namespace

InvoiceDraftController::InvoiceDraftController(LedgraClock &clock, SecureRandomSource &random,
                                               std::optional<InvoiceDraft> initialDraft, QObject *parent)
    : QObject(parent), m_clock(clock), m_draft(initialDraft.value_or(InvoiceDraft::defaultDraft())),
      m_nextLineId(InvoiceLineDraftValues::nextId(m_draft)) {
    // Assigned directly, not through store(), so construction emits no changed().
    m_draft = initializeInvoiceDraft(m_draft, m_clock, random);
}

InvoiceDraft InvoiceDraftController::resolved(const InvoiceDraft &next, const QDateTime &now) {
    return next.copyWith({.paymentTerms = resolveInvoiceTerms(next, now)});
}

// The signal follows the assignment, so a slot already reads the new draft. It is emitted even if
// the new draft equals the old one.
void InvoiceDraftController::store(InvoiceDraft next) {
    m_draft = std::move(next);
    emit changed();
}

void InvoiceDraftController::commit(const InvoiceDraft &next) {
    store(resolved(next, invoiceLocalNow(m_clock)));
}

// At kMaxLines the call does nothing. The following id and the resolved draft are both computed
// before anything is modified, so a throw leaves the counter and the draft as they were. The
// counter moves on before store() emits, so a slot that adds another line gets a fresh id.
void InvoiceDraftController::addLine() {
    if (m_draft.lines().size() >= InvoiceDraft::kMaxLines) {
        return;
    }
    const auto following = checkedAdd(m_nextLineId, 1);
    if (!following) {
        throw StateException(u"Identifiant de ligne hors limites."_s);
    }
    QList<InvoiceLineDraft> lines = m_draft.lines();
    lines.append(InvoiceLineDraft({.id = m_nextLineId}));
    InvoiceDraft next = resolved(m_draft.copyWith({.lines = lines}), invoiceLocalNow(m_clock));
    m_nextLineId = *following;
    store(std::move(next));
}

// The last remaining line is kept whatever id is given. An unknown id removes nothing but still
// commits. Ids of removed lines are not handed out again, since m_nextLineId only grows.
void InvoiceDraftController::removeLine(qint64 lineId) {
    if (m_draft.lines().size() == 1) {
        return;
    }
    QList<InvoiceLineDraft> lines;
    for (const auto &line : m_draft.lines()) {
        if (line.id() != lineId) {
            lines.append(line);
        }
    }
    // The helper needs the draft before and after the edit, because dropping a line changes the
    // total that the declared advance relates to.
    commit(preserveDeclaredAdvance(m_draft, m_draft.copyWith({.lines = lines})));
}

void InvoiceDraftController::updateLine(qint64 lineId, const InvoiceLineEdit &edit) {
    commit(updateInvoiceDraftLine(m_draft, lineId, edit));
}

void InvoiceDraftController::selectCatalogItem(qint64 lineId, const ConnectedImportCatalogItem &item) {
    // Room is measured on the current draft, before the article replaces the line; the whole
    // instalment count times price has to fit in it.
    const qint64 room = InvoiceLineDraftValues::remainingFor(m_draft, lineId);
    commit(preserveDeclaredAdvance(m_draft, applyInvoiceCatalogSelection(m_draft, lineId, item, room)));
}

void InvoiceDraftController::clearCatalogItem(qint64 lineId) {
    commit(clearInvoiceCatalogSelection(m_draft, lineId));
}

// Choosing the same target again is a no-op without a signal. While a line is bound to a catalogue
// article the target cannot change; the lines must first be released through clearCatalogItem().
void InvoiceDraftController::updateTarget(const InvoiceDraftTarget &target) {
    if (m_draft.target() && m_draft.target()->key() == target.key()) {
        return;
    }
    const auto &lines = m_draft.lines();
    if (std::any_of(lines.cbegin(), lines.cend(), [](const auto &line) { return line.catalogItemId().has_value(); })) {
        throw StateException(u"La destination des articles catalogue est immuable."_s);
    }
    // An author stays when the new target lies in the same workspace, which keeps the rule that
    // updateAuthor() enforces. The source hash, presentation and price reason are dropped on every
    // real change of target.
    const bool authorElsewhere = m_draft.author() && m_draft.author()->workspaceId() != target.workspaceId();
    commit(m_draft.copyWith({.target = target,
                             .clearAuthor = authorElsewhere,
                             .clearExpectedSourceSha256 = true,
                             .clearPresentation = true,
                             .clearPriceAdjustmentReason = true}));
}

void InvoiceDraftController::updateAuthor(const InvoiceAuthorOption &author) {
    if (!m_draft.target() || m_draft.target()->workspaceId() != author.workspaceId()) {
        throw StateException(u"Auteur hors workspace."_s);
    }
    commit(m_draft.copyWith({.author = author}));
}

// The model inside an existing presentation is changed together with the template type, so the two
// do not diverge. The declared instalment count survives only for training, the one type for which
// updateDeclaredInstallmentCount() accepts a count.
void InvoiceDraftController::updateTemplate(InvoiceTemplateType type) {
    std::optional<DocumentPresentation> presentation;
    if (m_draft.presentation()) {
        presentation = m_draft.presentation()->withModel(invoiceTemplateTypeName(type));
    }
    commit(m_draft.copyWith({.presentation = presentation,
                             .templateType = type,
                             .clearDeclaredInstallmentCount = type != InvoiceTemplateType::training}));
}

void InvoiceDraftController::updateDocumentFormat(InvoiceDocumentFormat format) {
    commit(m_draft.copyWith({.documentFormat = format}));
}

void InvoiceDraftController::updatePresentation(const DocumentPresentation &presentation) {
    commit(applyInvoiceDraftPresentation(m_draft, presentation));
}

void InvoiceDraftController::updatePaymentTerms(const InvoicePaymentTerms &terms) {
    InvoiceDraft next = m_draft.copyWith({.paymentTerms = applyInvoiceDueAmountRule(m_draft, terms)});
    // m_draft still holds the old terms here, so this compares the old rate with the new one.
    // Reinterpretation starts from `next`, which already carries the new terms; started from
    // m_draft it would work with the old rate.
    const bool rateChanged = terms.xafPerUsd() != m_draft.paymentTerms().xafPerUsd();
    if (rateChanged && m_draft.sourceAnswers().value("ledgra_source_currency") == "USD") {
        next = QuorelSourceCurrency::reinterpret(next, u"USD"_s);
    }
    commit(next);
}

void InvoiceDraftController::updateSourceCurrency(const QString &currency) {
    commit(QuorelSourceCurrency::reinterpret(m_draft, currency));
}

// The two ends differ: -500 is stored as 0, while an amount above kMaxExactInteger throws and
// leaves the draft unchanged.
void InvoiceDraftController::updateDiscountMinor(qint64 amount) {
    if (amount > kMaxExactInteger) {
        throw ArgumentException(u"Montant hors précision exacte"_s, u"value"_s, QString::number(amount));
    }
    commit(preserveDeclaredAdvance(m_draft, m_draft.copyWith({.discountMinor = std::max<qint64>(amount, 0)})));
}

void InvoiceDraftController::updateDeclaredInstallmentCount(qint64 count) {
    if (m_draft.templateType() != InvoiceTemplateType::training || count < 1 || count > kMaxDeclaredInstallments) {
        throw ArgumentException(u"Nombre de paiements invalide"_s, u"installmentCount"_s, QString::number(count));
    }
    // The count and the terms reset go into one copy, so commit() resolves the terms against the
    // new count and listeners see a single change.
    commit(m_draft.copyWith({.declaredInstallmentCount = count,
                             .paymentTerms = m_draft.paymentTerms().copyWith({.resetNext = true})}));
}

void InvoiceDraftController::totalFillDeclaredAmounts() {
    commit(InvoiceDeclaredAmountActions::totalFill(m_draft));
}

void InvoiceDraftController::cleanDeclaredRemainder(const QString &reason) {
    commit(InvoiceDeclaredAmountActions::cleanLeft(m_draft, reason));
}

void InvoiceDraftController::prepareNewInvoiceWithoutAdvance() {
    // One reading of the clock for the action and its change step.
    const QDateTime now = invoiceLocalNow(m_clock);
    // commit() would read the clock a second time, and two readings can fall on either side of
    // midnight.
    store(resolved(InvoiceDeclaredAmountActions::newInvoiceWithoutAdvance(m_draft, now), now));
}

// Goes through store(), so editing the reason does not resolve the payment terms again.
void InvoiceDraftController::updatePriceAdjustmentReason(const QString &reason) {
    store(m_draft.copyWith({.priceAdjustmentReason = reason.trimmed()}));
}

void InvoiceDraftController::clearAuthor() {
    if (!m_draft.author()) {
        return;
    }
    commit(m_draft.copyWith({.clearAuthor = true}));
}

// Only leading whitespace is removed: "  Ana B " becomes "Ana B ". A name passed on while it is
// being typed can thus end in the space before its next word; email and phone are trimmed at both
// ends.
void InvoiceDraftController::updateCustomerName(const QString &name) {
    qsizetype start = 0;
    while (start < name.size() && name.at(start).isSpace()) {
        ++start;
    }
    commit(m_draft.copyWith({.customerName = name.mid(start)}));
}

void InvoiceDraftController::updateCustomerEmail(const QString &email) {
    commit(m_draft.copyWith({.customerEmail = email.trimmed()}));
}

void InvoiceDraftController::updateCustomerPhone(const QString &phone) {
    commit(m_draft.copyWith({.customerPhone = phone.trimmed()}));
}

// Bill "12" gives the reference "tellura:12", with the prefix that applyInvoiceCatalogSelection()
// tests for. The expected hash is dropped, as it was recorded before this reference was adopted.
void InvoiceDraftController::adoptReplacementReference(const QString &bill) {
    commit(m_draft.copyWith({.sourceReference = u"tellura:"_s + bill, .clearExpectedSourceSha256 = true}));
}

void InvoiceDraftController::updateExpectedSourceSha256(const std::optional<QString> &sha256) {
    // In copyWith() an empty optional looks the same as a field left out, so erasing the hash
    // needs the explicit clear flag.
    store(m_draft.copyWith({.expectedSourceSha256 = sha256, .clearExpectedSourceSha256 = !sha256}));
}

void InvoiceDraftController::updateShopDraftRevision(const QString &revision) {
    store(m_draft.copyWith({.shopDraftRevision = revision}));
}

void InvoiceDraftController::updateDeclaredAdvance(qint64 minor) {
    commit(InvoiceDeclaredAmountActions::setAdvance(m_draft, minor));
}

void InvoiceDraftController::updateDeclaredRemaining(qint64 minor) {
    commit(InvoiceDeclaredAmountActions::setRemaining(m_draft, minor));
}

qint64 InvoiceDraftController::maximumQuantityForLine(qint64 lineId) const {
    return InvoiceLineDraftValues::maximumQuantity(m_draft, lineId);
}

// Computed from m_draft on each call, not cached, so a slot of changed() gets the answer for the
// new draft.
std::optional<QString> InvoiceDraftController::declaredAmountsError() const {
    return invoiceDeclaredAmountsError(m_draft);
}

bool InvoiceDraftController::hasPriceReduction() const {
    return invoiceHasPriceReduction(m_draft);
}

} // namespace ledgra
