/*
 * Narrows JSON values to trimmed text and checks birth dates by writing them back out. The
 * birth-date reader builds on the scalar reader, so null and blank are settled before its pattern
 * is tried, and it compares against the date writer's fixed-width form.
 */
#include "features/invoices/domain/tellura_projection_fields.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

std::optional<QString> telluraScalar(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    QString text;
    if (value.is_string()) {
        text = jsonToQString(value);
    } else if (value.is_number_integer() || value.is_boolean()) {
        // dump() writes the JSON form, so 12 gives "12" and true gives "true"; a number such as
        // 12.0 is a float and is refused.
        text = QString::fromStdString(value.dump());
    } else {
        throw FormatException(u"La correspondance attend une valeur simple."_s);
    }
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> telluraBirthDate(const Json &value) {
    const std::optional<QString> text = telluraScalar(value);
    if (!text) {
        return std::nullopt;
    }
    static const QRegularExpression pattern(u"\\A\\d{4}-\\d{2}-\\d{2}\\z"_s);
    if (!pattern.match(*text).hasMatch()) {
        throw FormatException(u"Date de naissance ISO requise."_s);
    }
    const QDate date(text->left(4).toInt(), text->mid(5, 2).toInt(), text->mid(8, 2).toInt());
    // "2021-02-30" fits the pattern but makes an invalid QDate, so it throws here.
    if (!date.isValid() || telluraDate(date) != *text) {
        throw FormatException(u"Date de naissance invalide."_s);
    }
    return text;
}

QString telluraDate(const QDate &date) {
    return u"%1-%2-%3"_s.arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace ledgra
