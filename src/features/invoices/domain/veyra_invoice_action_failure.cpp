/*
 * Chooses the message for a failed invoice action by rethrowing the captured exception and sorting
 * it by type. The action's own failure keeps its message, a remote refusal is looked up in a fixed
 * table, and whatever is left ends at one general text.
 */
#include "features/invoices/domain/veyra_invoice_action_failure.h"

#include "core/persistence/remote_rest_failure.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

struct KnownRefusal {
    const char *token;
    const char16_t *message;
};

constexpr KnownRefusal kRefusals[] = {
    {"ledgra_replacement_requires_credit_note",
     u"Cette facture émise doit être corrigée par un avoir. Son original est conservé."},
    {"ledgra_replacement_payment_increase_requires_payment_flow",
     u"L’augmentation de l’avance exige un enregistrement de paiement séparé."},
    {"ledgra_invoice_source_revision_conflict", u"La facture a changé. Actualisez la source et vérifiez les montants."},
    {"ledgra_invoice_replacement_owner_required", u"Cette action est réservée au propriétaire vérifié."},
    {"ledgra_historical_copy_owner_required", u"Cette action est réservée au propriétaire vérifié."},
};

} // namespace

QString VeyraInvoiceActionFailure::describe(const std::exception_ptr &error) {
    try {
        // Rethrowing a null pointer is undefined, so an empty error skips to the general text.
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const VeyraInvoiceActionFailure &failure) {
        return failure.message();
    } catch (const RemoteRestFailure &refusal) {
        const QString token = refusal.restMessage().trimmed();
        // The whole trimmed message must equal a token, case included; a token inside a longer
        // sentence does not match.
        for (const KnownRefusal &known : kRefusals) {
            if (token == QLatin1String(known.token)) {
                return QString::fromUtf16(known.message);
            }
        }
    } catch (...) {
    }
    return u"Action indisponible. Vérifiez vos droits et actualisez la facture."_s;
}

} // namespace ledgra
