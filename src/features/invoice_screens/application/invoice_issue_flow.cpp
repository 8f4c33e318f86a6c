/*
 * Decides whether an invoice draft can be issued, sorts a failed issue into an outcome and words
 * the line that tells where a draft came from. The functions keep no state: each works only on the
 * draft, flags or exception it receives. The block check belongs before an issue and returns
 * nothing when the way is clear. The classifier belongs after a failure, and takes an unknown
 * error as an open outcome.
 */
#include "features/invoice_screens/application/invoice_issue_flow.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "features/invoices/data/supabase_invoice_draft_issuer.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// Stops at the first reason found: a draft with neither target nor author reports the target, and
// the author once a target is set.
std::optional<QString> invoiceIssueBlockReason(const InvoiceDraft &draft, const InvoiceIssueBlockInputs &inputs) {
    namespace t = invoice_issue_texts;
    if (inputs.issuing) {
        return t::kIssuing;
    }
    if (!inputs.amountsReady) {
        return t::kAmountsNotReady;
    }
    const Json &currencyReady = draft.sourceAnswers().value("shop_currency_ready");
    // Only an explicit false blocks. A missing or non-boolean answer passes, so a draft without
    // this answer is not held up.
    if (currencyReady.is_boolean() && !currencyReady.get<bool>()) {
        return t::kShopCurrency;
    }
    if (inputs.compositionHasTargets && !draft.target()) {
        return t::kNoTarget;
    }
    if (!draft.author()) {
        return t::kNoAuthor;
    }
    return std::nullopt;
}

// The pointer must hold an exception, as rethrowing a null one is undefined. The first matching
// handler wins, so the specific repository failures stand before RepositoryException.
InvoiceIssueFailure classifyInvoiceIssueFailure(const std::exception_ptr &failure) {
    using Kind = InvoiceIssueFailure::Kind;
    namespace t = invoice_issue_texts;
    try {
        std::rethrow_exception(failure);
    } catch (const InvoiceIssueReplyUnreadable &) {
        return {Kind::unconfirmed, t::kUnconfirmed};
    } catch (const RepositoryUnavailable &) {
        return {Kind::unconfirmed, t::kUnconfirmed};
    } catch (const RepositoryWriteConflict &error) {
        // The exact message tells a taken number from other write conflicts, which count as
        // refusals.
        if (error.message() == QLatin1String(kInvoiceNumberAlreadyExists)) {
            return {Kind::numberCollision, {}};
        }
        return {Kind::refused, t::kNotIssued};
    } catch (const RepositoryValidationFailure &error) {
        return {Kind::refused, error.message()};
    } catch (const RepositoryException &) {
        return {Kind::refused, t::kNotIssued};
    } catch (const FormatException &) {
        return {Kind::refused, t::kNotIssued};
    } catch (const ArgumentException &) {
        return {Kind::refused, t::kNotIssued};
    } catch (...) {
        // Calling this refused would reopen a draft whose invoice may already exist.
        return {Kind::unconfirmed, t::kUnconfirmed};
    }
}

namespace {

// Gives an empty string for a missing, non-string or blank answer, so callers need one isEmpty()
// test.
QString answerText(const InvoiceDraft &draft, const char *key) {
    const Json &value = draft.sourceAnswers().value(key);
    if (!value.is_string()) {
        return {};
    }
    return QString::fromStdString(value.get<std::string>()).trimmed();
}

QString shopSummary(const InvoiceDraft &draft) {
    const QString source = answerText(draft, "shop_source");
    QString platform = u"Shop"_s;
    if (source == "youcan"_L1) {
        platform = u"YouCan"_s;
    } else if (source == "shopify"_L1) {
        platform = u"Shopify"_s;
    } else if (source == "vantro"_L1) {
        platform = u"Vantro"_s;
    }
    const QString store = answerText(draft, "shop_store");
    const QString reference = answerText(draft, "shop_reference");
    QString currency = answerText(draft, "shop_currency");
    // The order's own currency comes first. With youcan, store Atlas, reference 1042 and MAD the
    // line reads "YouCan · Atlas · Commande 1042 · MAD · NON ÉMIS".
    if (currency.isEmpty() && draft.target()) {
        currency = draft.target()->currencyCode();
    }
    return platform + u" · "_s + (store.isEmpty() ? u"Boutique à vérifier"_s : store) + u" · Commande "_s +
           (reference.isEmpty() ? u"à vérifier"_s : reference) + u" · "_s + currency + u" · NON ÉMIS"_s;
}

} // namespace

QString invoiceDraftProvenance(const InvoiceDraft &draft) {
    if (!draft.sourceReference()) {
        return u"Préparation locale · facture non émise"_s;
    }
    const QString &reference = *draft.sourceReference();
    if (reference.startsWith("tellura:"_L1)) {
        return u"Préparation depuis Tellura · émission requise"_s;
    }
    if (reference.startsWith("shop_order:"_L1) || reference.startsWith("vantro:"_L1)) {
        return shopSummary(draft);
    }
    return u"Source Quorel"_s;
}

} // namespace ledgra
