/*
 * Checks a draft and builds the snapshot and template the renderer takes. create() works in a
 * fixed order: context, lines, customer, amounts, then assembly, so a draft with several gaps
 * reports the first one in that order. The line subtotal feeds the discount cap, the shipping
 * limit and the total. Amounts are whole minor units held within kMaxExactInteger, tested before
 * each multiplication or addition that could pass it. An ArgumentException from the document's
 * value types is turned into an InvoiceDraftDocumentFailure that fits the step.
 */
#include "features/invoices/application/invoice_draft_document_factory.h"

#include "core/domain/exact_integer.h"
#include "core/domain/money.h"
#include "features/documents/domain/document_operating_terms.h"
#include "features/invoices/domain/invoice_customer_profile.h"
#include "features/invoices/domain/invoice_operating_terms.h"
#include "features/invoices/domain/shop_invoice_customer_address.h"

#include <QSet>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

using Failure = InvoiceDraftDocumentFailure;

// The subtotal is the sum of the snapshots' totals and stays at or below kMaxExactInteger.
struct Lines {
    QList<BillDocumentLineSnapshot> snapshots;
    qint64 subtotal = 0;
};

// Throws at the first line that does not fit, so a result covers the whole draft, in the draft's
// line order.
Lines linesOf(const InvoiceDraft &draft, const Currency &currency) {
    if (draft.lines().isEmpty()) {
        throw Failure::emptyLines();
    }
    Lines result;
    QSet<qint64> seen;
    for (const InvoiceLineDraft &line : draft.lines()) {
        const QString description = line.description().trimmed();
        if (line.id() < 1 || seen.contains(line.id()) || description.isEmpty() || line.quantity() < 1 ||
            line.quantity() > InvoiceDraftDocumentFactory::kMaxQuantity || line.unitPriceMinor() < 0 ||
            line.unitPriceMinor() > InvoiceDraftDocumentFactory::kMaxUnitPriceMinor) {
            throw Failure::invalidLine();
        }
        seen.insert(line.id());
        // Dividing the limit tests the product without computing it. With a limit of 10 and a
        // quantity of 4, 10 / 4 gives 2: a price of 2 passes (total 8), a price of 3 (total 12) is
        // refused.
        if (line.unitPriceMinor() > kMaxExactInteger / line.quantity()) {
            throw Failure::beyondPrecision();
        }
        const qint64 total = line.quantity() * line.unitPriceMinor();
        // The room left is compared, not the sum; it cannot be negative, since the subtotal never
        // passes the limit.
        if (total > kMaxExactInteger - result.subtotal) {
            throw Failure::beyondPrecision();
        }
        try {
            result.snapshots.append(BillDocumentLineSnapshot({.id = u"line-"_s + QString::number(line.id()),
                                                              .description = description,
                                                              .quantityLabel = QString::number(line.quantity()),
                                                              .sku = line.sku(),
                                                              .unitPrice = Money(line.unitPriceMinor(), currency),
                                                              .total = Money(total, currency)}));
        } catch (const ArgumentException &) {
            throw Failure::invalidLine();
        }
        result.subtotal += total;
    }
    return result;
}

// No name and no phone means no customer on the document, a phone without a name is a failure, and
// a name alone is enough. Blank phone and e-mail become absent values, not empty texts.
std::optional<BillDocumentParty> customerOf(const InvoiceDraft &draft) {
    const QString name = draft.customerName().trimmed();
    const QString phone = draft.customerPhone().trimmed();
    if (name.isEmpty() && phone.isEmpty()) {
        // An e-mail typed alone names no customer.
        return std::nullopt;
    }
    if (name.isEmpty()) {
        throw Failure::customerNameRequired();
    }
    // Read outside the try, so a FormatException from the address leaves as it is and does not
    // become invalidCustomer.
    const QStringList address = shopInvoiceAddressLines(draft);
    const QString email = draft.customerEmail().trimmed();
    try {
        return BillDocumentParty({.displayName = name,
                                  .addressLines = address,
                                  .phone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone),
                                  .email = email.isEmpty() ? std::nullopt : std::optional<QString>(email)});
    } catch (const ArgumentException &) {
        throw Failure::invalidCustomer();
    }
}

// The "shop_store" answer comes before the target's store name. An answer that is not text, or is
// blank, falls back to the target; when that is blank or missing too, the document has no store
// name.
std::optional<QString> storeNameOf(const InvoiceDraft &draft) {
    const Json &shop = draft.sourceAnswers().value("shop_store");
    QString name;
    if (shop.is_string()) {
        name = QString::fromStdString(shop.get<std::string>()).trimmed();
    }
    if (name.isEmpty() && draft.target()) {
        name = draft.target()->storeName().trimmed();
    }
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

} // namespace

// The return after the switch answers a value outside the listed types with the training name.
QString InvoiceDraftDocumentFactory::templateName(InvoiceTemplateType type) {
    switch (type) {
    case InvoiceTemplateType::retail:
        return u"Vente de produits"_s;
    case InvoiceTemplateType::service:
        return u"Prestations de services"_s;
    case InvoiceTemplateType::training:
        return u"Formation"_s;
    case InvoiceTemplateType::fitness:
        return u"Fitness"_s;
    case InvoiceTemplateType::subscription:
        return u"Abonnement"_s;
    }
    return u"Formation"_s;
}

InvoiceDraftDocumentBundle InvoiceDraftDocumentFactory::create(const InvoiceDraftDocumentContext &context,
                                                               const InvoiceDraft &draft) const {
    if (!isDocumentIdentifier(context.snapshotId) || !isDocumentIdentifier(context.templateId) ||
        context.documentNumber.trimmed().isEmpty()) {
        throw Failure::invalidContext();
    }
    // A draft without a target is priced in XAF.
    const Currency currency = currencyForCode(draft.target() ? draft.target()->currencyCode() : u"XAF"_s);
    const Lines lines = linesOf(draft, currency);
    const std::optional<BillDocumentParty> customer = customerOf(draft);

    // The range is tested on the draft's own discount, before the cap, so a negative one is
    // refused and not quietly used.
    if (draft.discountMinor() < 0 || draft.discountMinor() > kMaxExactInteger) {
        throw Failure::invalidAmounts();
    }
    // Capped at the subtotal: 8000 off a subtotal of 5000 counts as 5000, and the document shows
    // 5000 as its discount.
    const qint64 discount = std::min(draft.discountMinor(), lines.subtotal);
    // Shipping may only fill what the discounted subtotal leaves under the limit, which keeps the
    // total within it. A subtotal of 10000, a discount of 1500 and shipping of 2000 give 10500.
    if (draft.shippingMinor() < 0 || draft.shippingMinor() > kMaxExactInteger - (lines.subtotal - discount)) {
        throw Failure::invalidShipping();
    }
    const qint64 total = lines.subtotal + draft.shippingMinor() - discount;
    if (total < 0) {
        throw Failure::paymentExceedsTotal();
    }
    // Nothing counts as paid on an unissued document: the balance is the full total, whatever
    // advance the draft declares. Tax and adjustment are 0.
    const BillDocumentAmounts amounts({.subtotal = Money(lines.subtotal, currency),
                                       .discount = Money(discount, currency),
                                       .tax = Money(0, currency),
                                       .shipping = Money(draft.shippingMinor(), currency),
                                       .adjustment = Money(0, currency),
                                       .total = Money(total, currency),
                                       .paid = Money(0, currency),
                                       .balance = Money(total, currency)});

    const std::optional<QDateTime> due = draft.paymentTerms().collectionDueAt();
    const InvoiceTemplateType type = draft.templateType();
    const QString typeName = invoiceTemplateTypeName(type);
    // An ArgumentException from the terms, the snapshot, the presentation or the template ends as
    // invalidContext, even when a draft value caused it.
    try {
        const DocumentOperatingTerms terms = DocumentOperatingTerms::fromJson(invoiceOperatingTerms(draft));
        const std::optional<InvoiceAuthorOption> &author = draft.author();
        BillDocumentSnapshot snapshot({.snapshotId = context.snapshotId,
                                       .invoiceId = context.invoiceId,
                                       .workspaceId = context.workspaceId,
                                       .businessProfileId = context.businessProfileId,
                                       .storeId = context.storeId,
                                       .kind = BillDocumentKind::invoice,
                                       .documentNumber = context.documentNumber,
                                       .issuedAt = context.issuedAt,
                                       .dueAt = due ? std::optional<Instant>(Instant::fromDateTime(*due)) : std::nullopt,
                                       .seller = context.seller,
                                       .customer = customer,
                                       .lines = lines.snapshots,
                                       .amounts = amounts,
                                       .authorDisplayName = author ? std::optional<QString>(author->displayName())
                                                                   : std::nullopt,
                                       .authorCode = author ? author->authorCode() : std::nullopt,
                                       .storeName = storeNameOf(draft),
                                       .operatingTermsV1 = terms,
                                       .revision = 0});
        // Whatever model the enriched presentation carried is replaced by the draft's activity, so
        // the two cannot disagree. No presentation stays none.
        std::optional<DocumentPresentation> presentation = InvoiceCustomerProfile::enriched(draft);
        if (presentation) {
            presentation = presentation->withModel(typeName);
        }
        // Takes the same workspace, profile and store ids as the snapshot. The theme looks at the
        // draft's own presentation, not the enriched one: a draft without one gets the standard
        // theme even if enrichment produced a presentation.
        BillDocumentTemplate documentTemplate(
            {.id = context.templateId,
             .workspaceId = context.workspaceId,
             .businessProfileId = context.businessProfileId,
             .storeId = context.storeId,
             .name = templateName(type),
             .supportedKinds = {BillDocumentKind::invoice},
             .layout = invoiceDocumentLayout(draft.documentFormat()),
             .theme = draft.presentation() ? BillDocumentTheme::legacy(typeName, draft.presentation()->value(u"color"_s))
                                           : BillDocumentTheme::standard(),
             .blocks = {},
             .revision = 0,
             .presentation = presentation});
        return {std::move(snapshot), std::move(documentTemplate)};
    } catch (const ArgumentException &) {
        throw Failure::invalidContext();
    }
}

} // namespace ledgra
