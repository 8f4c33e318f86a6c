/*
 * Picks the submissions whose own answers name the same person as an identifier. The identifier
 * and the answers go through the same InvoiceSourceIdentifiers reader and are compared in
 * normalised form. An identifier that reads as an address is compared with the e-mail answers
 * alone; otherwise it must read as a phone number.
 */
#include "features/imports/domain/quorel_submission_matcher.h"

#include "features/imports/domain/invoice_source_identifiers.h"

#include <QSet>

#include <functional>
#include <optional>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList kEmailKeys{u"email"_s, u"email_address"_s, u"adresse_email"_s, u"customer.email"_s, u"Email"_s};
const QStringList kPhoneKeys{u"whatsapp_number"_s, u"phone"_s,          u"phone_number"_s,
                             u"telephone"_s,       u"customer.phone"_s, u"Phone"_s};

QSet<QString> normalisedAnswers(const ConnectedImportSubmission &submission, const QStringList &keys,
                                const std::function<std::optional<QString>(const QString &)> &normalise) {
    // Answers the reader refuses are left out, and the same value under two keys counts once.
    QSet<QString> values;
    for (const QString &key : keys) {
        // answerText trims and skips blank answers.
        if (const std::optional<QString> answer = submission.answerText(key)) {
            if (const std::optional<QString> value = normalise(*answer)) {
                values.insert(*value);
            }
        }
    }
    return values;
}

} // namespace

QList<ConnectedImportSubmission> QuorelSubmissionMatcher::match(const QList<ConnectedImportSubmission> &submissions,
                                                                const QString &identifier) {
    const QString cleaned = InvoiceSourceIdentifiers::clean(identifier);
    if (cleaned.isEmpty()) {
        return {};
    }
    QList<ConnectedImportSubmission> matches;
    if (const std::optional<QString> address = InvoiceSourceIdentifiers::email(cleaned)) {
        for (const ConnectedImportSubmission &submission : submissions) {
            if (normalisedAnswers(submission, kEmailKeys, &InvoiceSourceIdentifiers::email).contains(*address)) {
                matches.append(submission);
            }
        }
        // An address without a match ends here; it is not tried as a number.
        return matches;
    }
    const std::optional<QString> number = InvoiceSourceIdentifiers::phone(cleaned);
    // The reader accepts 5 digits, but a match here needs 8. Numbers must then be equal in full:
    // "0033 1 23 45 67 89" and "+33 1 23 45 67 89" both read 33123456789, while "01 23 45 67 89"
    // stays different.
    if (!number || number->size() < 8) {
        return {};
    }
    for (const ConnectedImportSubmission &submission : submissions) {
        if (normalisedAnswers(submission, kPhoneKeys, &InvoiceSourceIdentifiers::phone).contains(*number)) {
            matches.append(submission);
        }
    }
    return matches;
}

} // namespace ledgra
