/*
 * Builds a draft in one pass: the form kind picks the template, the scope checks refuse what
 * cannot be mapped, then the currency is settled and the amounts are read in it. Their sum becomes
 * the price of a single line. A catalogue article is applied last, through a temporary draft
 * controller, so that it meets the same rules as one chosen by hand. Refusals are thrown as
 * exceptions, so a caller gets a whole draft or none.
 */
#include "features/imports/application/quorel_invoice_draft_mapper.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/imports/domain/quorel_payment_date.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/domain/quorel_source_currency.h"

#include <QHash>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kXaf = u"XAF"_s;
const QString kSourceCurrencyKey = u"ledgra_source_currency"_s;
constexpr qint64 kLineId = 1;

[[noreturn]] void outOfScope() {
    throw FormatException(u"Mapping Quorel hors périmètre."_s);
}

// Letter case is ignored: "AB12" and "ab12" name the same workspace.
bool sameWorkspace(const QString &workspaceId, const InvoiceDraftTarget &target) {
    return workspaceId.compare(target.workspaceId().value(), Qt::CaseInsensitive) == 0;
}

// The order of the keys is their priority: with both a WhatsApp number and a phone, the one listed
// first wins.
std::optional<QString> firstAnswer(const ConnectedImportSubmission &submission,
                                   std::initializer_list<QString> keys) {
    for (const QString &key : keys) {
        if (std::optional<QString> text = submission.answerText(key)) {
            return text;
        }
    }
    return std::nullopt;
}

// A first name "Awa" without a last name gives "Awa"; with neither, or only blanks, the email
// stands in, then the fixed label, so the draft has some name to show.
QString customerName(const ConnectedImportSubmission &submission) {
    QStringList names;
    for (const QString &key : {u"first_name"_s, u"last_name"_s}) {
        if (const std::optional<QString> name = submission.answerText(key)) {
            names.append(*name);
        }
    }
    const QString joined = names.join(u' ').trimmed();
    if (!joined.isEmpty()) {
        return joined;
    }
    return submission.answerText(u"email"_s).value_or(u"Client Quorel"_s);
}

} // namespace

QuorelInvoiceDraftMapper::QuorelInvoiceDraftMapper(LedgraClock &clock, SecureRandomSource &random, QTimeZone zone)
    : m_clock(clock), m_random(random), m_zone(std::move(zone)) {}

std::optional<InvoiceTemplateType> QuorelInvoiceDraftMapper::templateFor(const QString &templateKey) {
    static const QHash<QString, InvoiceTemplateType> templates{
        {u"legacy_tellura"_s, InvoiceTemplateType::training},
        {u"training_member_registration"_s, InvoiceTemplateType::training},
        {u"physical_product_order"_s, InvoiceTemplateType::retail},
        {u"service_request"_s, InvoiceTemplateType::service},
        {u"fitness_membership"_s, InvoiceTemplateType::fitness},
        {u"subscription_signup"_s, InvoiceTemplateType::subscription},
    };
    // A kind outside the table gives no template, which map() turns into a refusal; a new form
    // kind needs its entry here first.
    const auto found = templates.constFind(templateKey);
    if (found == templates.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

InvoiceDraft QuorelInvoiceDraftMapper::map(const ConnectedImportSubmission &submission,
                                           const InvoiceDraftTarget &target,
                                           const std::optional<ConnectedImportCatalogItem> &catalogItem) const {
    const std::optional<InvoiceTemplateType> templateType = templateFor(submission.templateKey());
    if (!templateType) {
        outOfScope();
    }
    // Form amounts are francs: a target in another currency would issue them as such.
    if (target.currencyCode() != kXaf ||
        (submission.workspaceId() && !sameWorkspace(*submission.workspaceId(), target)) ||
        (catalogItem && !catalogItem->matches(target))) {
        outOfScope();
    }

    const Json &answers = submission.answers();
    // Historical records are taken as francs without detection; for the others the detector is
    // also told whether this is a training form.
    const QString currency = submission.isHistorical()
                                 ? kXaf
                                 : QuorelSourceCurrency::detect(answers, *templateType == InvoiceTemplateType::training);
    const auto [paid, remaining] = QuorelSourceCurrency::amounts(answers, currency, kXafPerUsd);
    // The sum can pass the exact range even when each amount is within it, hence a check of its
    // own.
    const std::optional<qint64> total = exactSum({paid, remaining});
    if (!total) {
        throw FormatException(u"Total Quorel hors précision exacte."_s);
    }

    // The submission is const, so the detected currency is added to a copy, which keeps the
    // draft's answers together with the currency their amounts were read in.
    Json sourceAnswers = answers;
    sourceAnswers[kSourceCurrencyKey.toStdString()] = qStringToJson(currency);

    // The first name found among the answers wins, then the form's title, then the template's
    // label.
    const QString description =
        firstAnswer(submission, {u"product_name"_s, u"service_name"_s, u"offer_name"_s, u"training_name"_s})
            .value_or(submission.formTitle().value_or(invoiceTemplateTypeLabel(*templateType)));

    InvoiceDraftFields fields;
    fields.customerName = customerName(submission);
    fields.customerPhone = firstAnswer(submission, {u"whatsapp_number"_s, u"phone"_s}).value_or(QString());
    fields.customerEmail = submission.answerText(u"email"_s).value_or(QString());
    fields.sourceReference = submission.sourceReference();
    fields.sourceAnswers = InvoiceSourceAnswers(std::move(sourceAnswers));
    fields.paymentTerms = InvoicePaymentTerms({.paymentAt = quorelPaymentDate(answers, m_zone),
                                               .displayCurrency = currency,
                                               .xafPerUsd = kXafPerUsd});
    fields.target = target;
    fields.declaredPaidMinor = paid;
    fields.declaredRemainingMinor = remaining;
    fields.lines = {InvoiceLineDraft({.id = kLineId, .description = description, .quantity = 1,
                                      .unitPriceMinor = *total})};
    fields.templateType = *templateType;
    fields.documentFormat = InvoiceDocumentFormat::a4;
    // Declared amounts are only what the customer stated. With 20000 declared paid and 30000
    // remaining, the line costs 50000, and the draft itself starts with 0 paid and 50000
    // remaining.
    fields.paidMinor = 0;
    fields.remainingMinor = *total;
    InvoiceDraft draft(std::move(fields));
    if (!catalogItem) {
        return draft;
    }
    // The article goes through the draft's own rules; the short-lived
    // controller goes with this scope, whether the selection holds or not.
    InvoiceDraftController controller(m_clock, m_random, std::move(draft));
    // kLineId is the id given to the only line above; the two must stay equal for the article to
    // reach it.
    controller.selectCatalogItem(kLineId, *catalogItem);
    return controller.draft();
}

} // namespace ledgra
