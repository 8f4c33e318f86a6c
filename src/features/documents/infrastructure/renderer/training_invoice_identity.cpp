/*
 * Turns a training document's snapshot and the form answers chosen for print into the short texts
 * its pages show: customer rows, age, number label, day and author code. Form facts go through
 * answer(), which tries several keys in order, so one question may be stored under different
 * names. Number texts depend on the document number's prefix, while age and day both start from
 * referenceDate(). The public methods are const and work afresh from the two members, so they can
 * be called in any order.
 */
#include "features/documents/infrastructure/renderer/training_invoice_identity.h"

#include "features/documents/domain/document_answer_fields.h"

#include <QRegularExpression>

#include <chrono>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDraftPrefix = u"BROUILLON-"_s;
// Begins with the draft prefix too, so isDraft() also holds for a proposed number, and
// numberLabel() must try the proposal before the plain reference.
const QString kProposedPrefix = u"BROUILLON-PROPOSE-"_s;
const QString kTelluraPrefix = u"COPIE-TELLURA-"_s;
constexpr int kOldestAge = 125;

// floor goes to the earlier day even for times before 1970, where a plain cast would round toward
// zero and give the following day. No time zone is applied.
std::chrono::year_month_day calendarDay(const Instant &time) {
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(time.timePoint())};
}

QString years(int age) { return QString::number(age) + u" ans"_s; }

} // namespace

TrainingInvoiceIdentity::TrainingInvoiceIdentity(BillDocumentSnapshot snapshot, DocumentPresentation presentation)
    : m_snapshot(std::move(snapshot)), m_presentation(std::move(presentation)) {}

// An unselected key supplies nothing even when it holds a value. A selected answer that safe()
// refuses does not end the search; the next key gets its turn.
QString TrainingInvoiceIdentity::answer(const QStringList &keys) const {
    for (const QString &key : keys) {
        if (!m_presentation.shows(u"answer:"_s + key, false)) {
            continue;
        }
        const QString value = m_presentation.answers().value(key).trimmed();
        if (DocumentAnswerFields::safe(key, value)) {
            return value;
        }
    }
    return {};
}

QList<PdfCustomerRow> TrainingInvoiceIdentity::customerRows() const {
    const QString firstName = answer({u"first_name"_s, u"customer.first_name"_s});
    const QString lastName = answer({u"last_name"_s, u"customer.last_name"_s});
    QList<PdfCustomerRow> rows{
        {u"Pays"_s, answer({u"customer.residence_country"_s, u"country"_s, u"customer.country"_s})},
        {u"Ville"_s, answer({u"customer.residence_city"_s, u"city"_s, u"customer.city"_s})},
        {u"Quartier"_s,
         answer({u"customer.street_address"_s, u"district"_s, u"neighborhood"_s, u"customer.district"_s})},
        {u"Prénom"_s, firstName},
        {u"Nom"_s, lastName},
    };
    const auto &customer = m_snapshot.customer();
    // The customer's display name stands in only when both name answers are empty. The empty "Nom"
    // row built above is dropped at the end, so at most one "Nom" row remains.
    if (firstName.isEmpty() && lastName.isEmpty() && customer) {
        rows.append({u"Nom"_s, customer->displayName()});
    }
    rows.append({u"Âge"_s, age()});
    rows.append({u"Profession"_s, answer({u"customer.occupation"_s, u"profession"_s, u"customer.profession"_s})});
    if (customer) {
        if (m_presentation.shows(u"phone"_s, false)) {
            rows.append({u"Tél."_s, customer->phone().value_or(QString())});
        }
        if (m_presentation.shows(u"email"_s, false)) {
            rows.append({u"E-mail"_s, customer->email().value_or(QString())});
        }
        if (m_presentation.shows(u"address"_s, false)) {
            rows.append({u"Adresse"_s, customer->addressLines().join(u", "_s)});
        }
    }
    rows.removeIf([](const PdfCustomerRow &row) { return row.value.isEmpty(); });
    return rows;
}

// A stated age wins over a birth date. "42", "42ans" and "42 ANS" all give "42 ans"; "130" fits
// the pattern but passes the limit of 125, so the birth date is tried instead.
QString TrainingInvoiceIdentity::age() const {
    static const QRegularExpression stated(u"\\A([0-9]{1,3})(?:\\s*ans?)?\\z"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = stated.match(answer({u"age"_s, u"customer.age"_s}));
    if (match.hasMatch() && match.captured(1).toInt() <= kOldestAge) {
        return years(match.captured(1).toInt());
    }
    return ageFromBirthDate(answer({u"date_of_birth"_s, u"birth_date"_s, u"customer.birth_date"_s}));
}

// Accepts 2001-05-20, with or without a "T" part whose content is ignored, and day-first 20/5/2001
// or 20-05-2001. A two-digit year fits neither form and gives an empty string.
QString TrainingInvoiceIdentity::ageFromBirthDate(const QString &birthDate) const {
    static const QRegularExpression iso(u"\\A([0-9]{4})-([0-9]{2})-([0-9]{2})(?:T.*)?\\z"_s);
    static const QRegularExpression dayFirst(u"\\A([0-9]{1,2})[/-]([0-9]{1,2})[/-]([0-9]{4})\\z"_s);
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    if (const auto match = iso.match(birthDate); match.hasMatch()) {
        year = match.captured(1).toInt(), month = match.captured(2).toInt(), dayOfMonth = match.captured(3).toInt();
    } else if (const auto other = dayFirst.match(birthDate); other.hasMatch()) {
        dayOfMonth = other.captured(1).toInt(), month = other.captured(2).toInt(), year = other.captured(3).toInt();
    } else {
        return {};
    }
    // A real calendar date only: 31/02 or 29/02 of a common year is no birth date.
    const std::chrono::year_month_day born{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(dayOfMonth))};
    // Must come before the conversions to sys_days, which would silently carry 31/02 over into
    // March.
    if (!born.ok()) {
        return {};
    }
    const std::chrono::year_month_day reference = calendarDay(referenceDate());
    if (std::chrono::sys_days(born) > std::chrono::sys_days(reference)) {
        return {};
    }
    // The year difference is one too high until the birthday is reached: born 20/05/2001, a
    // reference of 19/05/2024 gives 23, then 22, while 20/05/2024 keeps 23.
    int age = int(reference.year()) - year;
    if (unsigned(reference.month()) < unsigned(month) ||
        (unsigned(reference.month()) == unsigned(month) && unsigned(reference.day()) < unsigned(dayOfMonth))) {
        --age;
    }
    return age >= 0 && age <= kOldestAge ? years(age) : QString();
}

QString TrainingInvoiceIdentity::motivation() const {
    return answer({u"customer.purchase_motivation"_s, u"motivation"_s, u"purchase_motivation"_s, u"Motivation"_s});
}

// Key order is the priority here and in the neighbouring methods: the later keys count only when
// the earlier ones give nothing usable.
QString TrainingInvoiceIdentity::awarenessDuration() const {
    return answer({u"acquisition.awareness_duration"_s, u"awareness_duration"_s, u"time"_s, u"legacy_time"_s,
                   u"discovery_duration"_s, u"Time"_s});
}

QString TrainingInvoiceIdentity::discoverySource() const {
    return answer({u"acquisition.discovery_place"_s, u"discovery_place"_s, u"where"_s, u"discovery_source"_s,
                   u"heard_about_us"_s, u"Where"_s});
}

bool TrainingInvoiceIdentity::isTelluraCopy() const { return m_snapshot.documentNumber().startsWith(kTelluraPrefix); }

bool TrainingInvoiceIdentity::isDraft() const { return m_snapshot.documentNumber().startsWith(kDraftPrefix); }

// Takes 1 to 40 capitals, digits or hyphens, not starting with a hyphen:
// "BROUILLON-PROPOSE-FA-2024-7" gives "FA-2024-7", while a bare prefix or small letters give
// nullopt.
std::optional<QString> TrainingInvoiceIdentity::proposedNumber() const {
    static const QRegularExpression plain(u"\\A[A-Z0-9][A-Z0-9-]{0,39}\\z"_s);
    const QString &number = m_snapshot.documentNumber();
    if (!number.startsWith(kProposedPrefix)) {
        return std::nullopt;
    }
    const QString rest = number.mid(kProposedPrefix.size());
    return plain.match(rest).hasMatch() ? std::optional(rest) : std::nullopt;
}

QString TrainingInvoiceIdentity::numberLabel() const {
    static const QRegularExpression reference(u"\\A[A-Z0-9]{4,10}\\z"_s);
    static const QRegularExpression letter(u"[A-Z]"_s);
    static const QRegularExpression digit(u"[0-9]"_s);
    const QString &number = m_snapshot.documentNumber();
    if (isTelluraCopy()) {
        return u"N° "_s + number.mid(kTelluraPrefix.size());
    }
    if (!isDraft()) {
        return u"N° "_s + number;
    }
    if (const auto proposed = proposedNumber()) {
        return u"N° "_s + *proposed;
    }
    // A malformed proposal also lands here: "BROUILLON-PROPOSE-fa7" leaves "PROPOSE-fa7", which
    // the reference pattern refuses. "BROUILLON-1234" has no letter, so it gets the unassigned
    // label too.
    const QString rest = number.mid(kDraftPrefix.size());
    if (reference.match(rest).hasMatch() && letter.match(rest).hasMatch() && digit.match(rest).hasMatch()) {
        return u"Réf. "_s + rest;
    }
    return u"N° à attribuer"_s;
}

Instant TrainingInvoiceIdentity::referenceDate() const {
    const auto &terms = m_snapshot.operatingTermsV1();
    // Both the terms and their date may be absent. Ages and the printed day follow whichever date
    // is chosen here.
    return terms && terms->documentAt() ? *terms->documentAt() : m_snapshot.issuedAt();
}

QString TrainingInvoiceIdentity::day() const {
    return QStringLiteral("%1").arg(unsigned(calendarDay(referenceDate()).day()), 2, 10, QChar(u'0'));
}

QString TrainingInvoiceIdentity::authorCode() const {
    const auto &code = m_snapshot.authorCode();
    return m_presentation.shows(u"author"_s, false) && code ? *code : u"—"_s;
}

} // namespace ledgra
