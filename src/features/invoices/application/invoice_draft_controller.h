#pragma once

#include "features/invoices/application/invoice_draft_line_updates.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft.h"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace ledgra {

class LedgraClock;
class SecureRandomSource;

// The one holder of the draft being composed. Every operation computes a new
// draft from the current one and only then stores it: a failed operation
// stores nothing, emits nothing and leaves the draft as it was. A stored
// change runs the change step (payment terms resolved again at the current
// local time) unless the operation says otherwise, and emits changed() once.
class InvoiceDraftController : public QObject {
    Q_OBJECT
public:
    // Starts from the given draft, else the default draft, initialised
    // (initializeInvoiceDraft: its operation id drawn from `random` when it
    // has none); emits nothing. The clock must outlive the controller; the
    // random source is used here only.
    InvoiceDraftController(LedgraClock &clock, SecureRandomSource &random,
                           std::optional<InvoiceDraft> initialDraft = std::nullopt, QObject *parent = nullptr);

    const InvoiceDraft &draft() const noexcept { return m_draft; }
    // The id the next added line gets; it only grows, so a removed line's id
    // is never given again.
    qint64 nextLineId() const noexcept { return m_nextLineId; }

    // Nothing happens at 100 lines or more.
    void addLine();
    // Nothing happens when the draft has a single line.
    void removeLine(qint64 lineId);
    void updateLine(qint64 lineId, const InvoiceLineEdit &edit);
    void selectCatalogItem(qint64 lineId, const ConnectedImportCatalogItem &item);
    void clearCatalogItem(qint64 lineId);
    // Nothing happens for a target with the current key. StateException "La
    // destination des articles catalogue est immuable." once a line holds a
    // catalogue article.
    void updateTarget(const InvoiceDraftTarget &target);
    // StateException "Auteur hors workspace." unless the draft's target is in
    // the author's workspace.
    void updateAuthor(const InvoiceAuthorOption &author);
    void updateTemplate(InvoiceTemplateType type);
    void updateDocumentFormat(InvoiceDocumentFormat format);
    void updatePresentation(const DocumentPresentation &presentation);
    void updatePaymentTerms(const InvoicePaymentTerms &terms);
    // "USD" or "XAF", for a one-line form draft.
    void updateSourceCurrency(const QString &currency);
    // A negative amount stores 0; above 2^53 − 1 is an ArgumentException.
    void updateDiscountMinor(qint64 amount);
    // Training drafts only, 1 to 5 payments; ArgumentException otherwise.
    void updateDeclaredInstallmentCount(qint64 count);
    void totalFillDeclaredAmounts();
    void cleanDeclaredRemainder(const QString &reason);
    void prepareNewInvoiceWithoutAdvance();
    // Stored trimmed, without the change step.
    void updatePriceAdjustmentReason(const QString &reason);

    // Nothing happens, and nobody is told, when there is no author.
    void clearAuthor();
    // Leading white space goes; trailing white space stays while typing.
    void updateCustomerName(const QString &name);
    void updateCustomerEmail(const QString &email);
    void updateCustomerPhone(const QString &phone);
    // The draft continues the historical bill: "tellura:" + bill, its old
    // expected hash dropped.
    void adoptReplacementReference(const QString &bill);
    // Without the change step: the payment dates do not move.
    void updateExpectedSourceSha256(const std::optional<QString> &sha256);
    void updateShopDraftRevision(const QString &revision);
    // InvoiceDeclaredAmountActions::setAdvance / setRemaining.
    void updateDeclaredAdvance(qint64 minor);
    void updateDeclaredRemaining(qint64 minor);

    qint64 maximumQuantityForLine(qint64 lineId) const;
    std::optional<QString> declaredAmountsError() const;
    bool hasPriceReduction() const;

signals:
    void changed();

private:
    // The change step: the draft with its terms resolved at the given local
    // time. Throws before anything is stored.
    static InvoiceDraft resolved(const InvoiceDraft &next, const QDateTime &now);
    // Stores a draft that has been through the change step, or needs none,
    // and notifies once.
    void store(InvoiceDraft next);
    // resolved() then store(): what nearly every operation ends with.
    void commit(const InvoiceDraft &next);

    LedgraClock &m_clock;
    InvoiceDraft m_draft;
    qint64 m_nextLineId;
};

} // namespace ledgra
