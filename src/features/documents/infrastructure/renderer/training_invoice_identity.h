#pragma once

#include "features/documents/domain/bill_document_snapshot.h"
#include "features/documents/domain/document_presentation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ledgra {

// One label and value of a customer table.
struct PdfCustomerRow {
    QString label;
    QString value;
    bool operator==(const PdfCustomerRow &) const = default;
};

// The printed identity of a training document: the customer's facts drawn
// from the form answers selected for A4, and the texts that the number's
// prefix ("BROUILLON-", "BROUILLON-PROPOSE-", "COPIE-TELLURA-") calls for.
class TrainingInvoiceIdentity {
public:
    TrainingInvoiceIdentity(BillDocumentSnapshot snapshot, DocumentPresentation presentation);

    // The first trimmed answer among `keys` that is selected as "answer:" +
    // key on A4 and safe to print; empty when none is.
    QString answer(const QStringList &keys) const;
    // Place, names, age, profession and the selected contact facts; rows
    // without a value are left out.
    QList<PdfCustomerRow> customerRows() const;
    // "42 ans" from the age answer, else from the birth date at the
    // reference date; empty when neither gives an age of 0 to 125.
    QString age() const;
    QString motivation() const;
    QString awarenessDuration() const;
    QString discoverySource() const;

    bool isTelluraCopy() const;
    bool isDraft() const;
    // "N° 1234", "N° FA-2024-7", "Réf. AB12" or "N° à attribuer".
    QString numberLabel() const;
    // The number proposed after "BROUILLON-PROPOSE-", when it is a plain one.
    std::optional<QString> proposedNumber() const;
    // The operating terms' document date, else the issue time.
    Instant referenceDate() const;
    // Day of the month of the reference date, two digits.
    QString day() const;
    // The author code when "author" is printed on A4, else "—".
    QString authorCode() const;

private:
    QString ageFromBirthDate(const QString &birthDate) const;

    BillDocumentSnapshot m_snapshot;
    DocumentPresentation m_presentation;
};

} // namespace ledgra
