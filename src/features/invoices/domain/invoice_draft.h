#pragma once

#include "features/documents/domain/document_presentation.h"
#include "features/documents/domain/document_text_map.h"
#include "features/invoices/domain/invoice_author_option.h"
#include "features/invoices/domain/invoice_draft_format.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/invoices/domain/invoice_line_draft.h"
#include "features/invoices/domain/invoice_payment_terms.h"
#include "features/invoices/domain/invoice_preparation_stamp.h"
#include "features/invoices/domain/invoice_source_answers.h"

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

struct InvoiceDraftFields {
    QString customerName{};
    QString customerPhone{};
    QString customerEmail{};
    std::optional<QString> sourceReference{};
    InvoiceSourceAnswers sourceAnswers{};
    DocumentTextMap customerProfile{};
    std::optional<InvoiceAuthorOption> author{};
    std::optional<DocumentPresentation> presentation{};
    InvoicePaymentTerms paymentTerms{};
    std::optional<InvoiceDraftTarget> target{};
    std::optional<QString> expectedSourceSha256{};
    std::optional<QString> priceAdjustmentReason{};
    std::optional<QString> replacementSourceShape{};
    std::optional<QString> shopDraftRevision{};
    std::optional<InvoicePreparationStamp> preparationStamp{};
    std::optional<qint64> declaredInstallmentCount{};
    std::optional<QString> issueOperationId{};
    qint64 declaredPaidMinor = 0;
    qint64 declaredRemainingMinor = 0;
    QList<InvoiceLineDraft> lines{};
    InvoiceTemplateType templateType = InvoiceTemplateType::training;
    InvoiceDocumentFormat documentFormat = InvoiceDocumentFormat::a4;
    qint64 paidMinor = 0;
    qint64 remainingMinor = 0;
    qint64 discountMinor = 0;
    qint64 shippingMinor = 0;
};

// The arguments of InvoiceDraft::copyWith: a given value replaces its field, an
// omitted one keeps it, and a true clear flag makes its field absent even
// when a value is given in the same call.
struct InvoiceDraftChanges {
    std::optional<InvoiceAuthorOption> author{};
    std::optional<QString> customerEmail{};
    std::optional<QString> customerName{};
    std::optional<QString> customerPhone{};
    std::optional<DocumentTextMap> customerProfile{};
    std::optional<qint64> declaredInstallmentCount{};
    std::optional<qint64> declaredPaidMinor{};
    std::optional<qint64> declaredRemainingMinor{};
    std::optional<qint64> discountMinor{};
    std::optional<InvoiceDocumentFormat> documentFormat{};
    std::optional<QString> expectedSourceSha256{};
    std::optional<QString> issueOperationId{};
    std::optional<QList<InvoiceLineDraft>> lines{};
    // Accepted and ignored: every copy has paidMinor 0.
    std::optional<qint64> paidMinor{};
    std::optional<InvoicePaymentTerms> paymentTerms{};
    std::optional<DocumentPresentation> presentation{};
    std::optional<QString> priceAdjustmentReason{};
    std::optional<qint64> remainingMinor{};
    std::optional<QString> replacementSourceShape{};
    std::optional<QString> shopDraftRevision{};
    std::optional<InvoiceSourceAnswers> sourceAnswers{};
    std::optional<QString> sourceReference{};
    std::optional<InvoiceDraftTarget> target{};
    std::optional<InvoiceTemplateType> templateType{};
    bool clearAuthor = false;
    bool clearDeclaredInstallmentCount = false;
    bool clearExpectedSourceSha256 = false;
    bool clearPresentation = false;
    bool clearPriceAdjustmentReason = false;
    bool clearSourceReference = false;
};

// One invoice while it is composed. Never changed in place: every edit makes
// a new draft, which shares the maps, lists and nested values it did not change.
class InvoiceDraft {
public:
    static constexpr qsizetype kMaxLines = 100;

    // ArgumentException for more than 100 lines or two lines with one id.
    explicit InvoiceDraft(InvoiceDraftFields fields);

    // The draft a new controller starts from: one empty line (id 1, quantity 1,
    // price 0), training, A4, XAF terms at 567 per dollar.
    static InvoiceDraft defaultDraft();

    const QString &customerName() const noexcept { return m.customerName; }
    const QString &customerPhone() const noexcept { return m.customerPhone; }
    const QString &customerEmail() const noexcept { return m.customerEmail; }
    const std::optional<QString> &sourceReference() const noexcept { return m.sourceReference; }
    const InvoiceSourceAnswers &sourceAnswers() const noexcept { return m.sourceAnswers; }
    const DocumentTextMap &customerProfile() const noexcept { return m.customerProfile; }
    const std::optional<InvoiceAuthorOption> &author() const noexcept { return m.author; }
    const std::optional<DocumentPresentation> &presentation() const noexcept { return m.presentation; }
    const InvoicePaymentTerms &paymentTerms() const noexcept { return m.paymentTerms; }
    const std::optional<InvoiceDraftTarget> &target() const noexcept { return m.target; }
    const std::optional<QString> &expectedSourceSha256() const noexcept { return m.expectedSourceSha256; }
    const std::optional<QString> &priceAdjustmentReason() const noexcept { return m.priceAdjustmentReason; }
    const std::optional<QString> &replacementSourceShape() const noexcept { return m.replacementSourceShape; }
    const std::optional<QString> &shopDraftRevision() const noexcept { return m.shopDraftRevision; }
    const std::optional<InvoicePreparationStamp> &preparationStamp() const noexcept { return m.preparationStamp; }
    const std::optional<qint64> &declaredInstallmentCount() const noexcept { return m.declaredInstallmentCount; }
    const std::optional<QString> &issueOperationId() const noexcept { return m.issueOperationId; }
    qint64 declaredPaidMinor() const noexcept { return m.declaredPaidMinor; }
    qint64 declaredRemainingMinor() const noexcept { return m.declaredRemainingMinor; }
    const QList<InvoiceLineDraft> &lines() const noexcept { return m.lines; }
    InvoiceTemplateType templateType() const noexcept { return m.templateType; }
    InvoiceDocumentFormat documentFormat() const noexcept { return m.documentFormat; }
    qint64 paidMinor() const noexcept { return m.paidMinor; }
    qint64 remainingMinor() const noexcept { return m.remainingMinor; }
    qint64 discountMinor() const noexcept { return m.discountMinor; }
    qint64 shippingMinor() const noexcept { return m.shippingMinor; }
    const InvoiceDraftFields &fields() const noexcept { return m; }

    // The preparation stamp and the shipping charge are kept by every copy;
    // target, replacement shape, shop revision and operation id cannot be
    // made absent by one.
    InvoiceDraft copyWith(const InvoiceDraftChanges &changes) const;

    // The target's currency code, XAF without a target.
    QString currencyCode() const;
    bool hasSourcePrefix(QLatin1String prefix) const;

    // Derived amounts, exact within 0..2^53−1; StateException "… hors
    // précision exacte." where a rule would leave that range.
    qint64 subtotalMinor() const;
    qint64 effectiveDiscountMinor() const;
    qint64 totalMinor() const;
    // A sourced draft, or one with a declared advance or remainder.
    bool isDeclaredMode() const noexcept;
    qint64 installmentPaidMinor() const noexcept;
    qint64 installmentRemainingMinor() const;
    qint64 installmentCount() const noexcept;

    // Targets compare by key; the source answers by content.
    friend bool operator==(const InvoiceDraft &a, const InvoiceDraft &b);

private:
    InvoiceDraftFields m;
};

} // namespace ledgra
