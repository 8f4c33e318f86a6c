/*
 * Supplies the countries for the phone fields, from a remote table when it can be read and from a
 * fixed list otherwise. loadBrandCountries fetches the rows and brandCountriesFromRows turns them
 * into countries, keeping those that pass usable. Both fall back to builtInBrandCountries, so a
 * failed read and a table without a usable row give the same result. usable relies on phoneCode,
 * so the digits that are counted are the digits that are shown.
 */
#include "features/documents/data/document_brand_countries.h"

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {

namespace {

// The distance from a capital letter to its regional indicator: 'A' is 65, and 65 + 127397 =
// 127462, which is U+1F1E6.
constexpr char32_t kRegionalIndicatorOffset = 127397;

// Reads a column whatever its JSON type: a dial code stored as the number 237 becomes "237". A
// missing or null column, or a row that is not an object, gives an empty text, which usable then
// refuses for a name or a dial code.
QString textOf(const Json &row, const char *key) {
    if (!row.is_object()) {
        return {};
    }
    const auto found = row.find(key);
    if (found == row.end() || found->is_null()) {
        return {};
    }
    return found->is_string() ? jsonToQString(*found) : QString::fromStdString(found->dump());
}

// The subtracted 1 is the leading "+" of phoneCode: "1-684" becomes "+1684", five characters and
// four digits, and passes. The country code is not tested, so a row without one is kept and shows
// the globe.
bool usable(const BrandCountry &country) {
    const qsizetype digits = country.phoneCode().size() - 1;
    return !country.name.isEmpty() && digits >= 1 && digits <= 4;
}

} // namespace

QString BrandCountry::phoneCode() const {
    QString code = QStringLiteral("+");
    for (const QChar c : dialCode) {
        // Compares with ASCII digits, so spaces, hyphens, a "+" already present and digits of
        // other scripts are all left out.
        if (c >= u'0' && c <= u'9') {
            code.append(c);
        }
    }
    return code;
}

QString BrandCountry::flag() const {
    const QString letters = code.trimmed().toUpper();
    // The length is tested first because at() must not be called past the end. The letter range
    // then keeps the offset sum within the 26 regional indicators.
    if (letters.size() != 2 || letters.at(0) < u'A' || letters.at(0) > u'Z' || letters.at(1) < u'A' ||
        letters.at(1) > u'Z') {
        return QStringLiteral("🌐");
    }
    // For "cm" the letters are C (67) and M (77), giving 127464 and 127474, the pair that is drawn
    // as the flag of Cameroon.
    const char32_t symbols[] = {char32_t(letters.at(0).unicode() + kRegionalIndicatorOffset),
                                char32_t(letters.at(1).unicode() + kRegionalIndicatorOffset)};
    // Both symbols lie beyond the 16-bit range, so the resulting text holds four QChars, not two.
    return QString::fromUcs4(symbols, 2);
}

// Built on the first call and then shared; the reference stays valid until the program's static
// objects are destroyed.
const QList<BrandCountry> &builtInBrandCountries() {
    // Canada stands before États-Unis: a "+1" number selects Canada.
    static const QList<BrandCountry> countries{
        {u"Afghanistan"_s, u"AF"_s, u"93"_s},
        {u"Afrique du Sud"_s, u"ZA"_s, u"27"_s},
        {u"Algérie"_s, u"DZ"_s, u"213"_s},
        {u"Allemagne"_s, u"DE"_s, u"49"_s},
        {u"Angola"_s, u"AO"_s, u"244"_s},
        {u"Arabie saoudite"_s, u"SA"_s, u"966"_s},
        {u"Argentine"_s, u"AR"_s, u"54"_s},
        {u"Australie"_s, u"AU"_s, u"61"_s},
        {u"Belgique"_s, u"BE"_s, u"32"_s},
        {u"Bénin"_s, u"BJ"_s, u"229"_s},
        {u"Brésil"_s, u"BR"_s, u"55"_s},
        {u"Burkina Faso"_s, u"BF"_s, u"226"_s},
        {u"Burundi"_s, u"BI"_s, u"257"_s},
        {u"Cameroun"_s, u"CM"_s, u"237"_s},
        {u"Canada"_s, u"CA"_s, u"1"_s},
        {u"Cap-Vert"_s, u"CV"_s, u"238"_s},
        {u"Centrafrique"_s, u"CF"_s, u"236"_s},
        {u"Chili"_s, u"CL"_s, u"56"_s},
        {u"Chine"_s, u"CN"_s, u"86"_s},
        {u"Comores"_s, u"KM"_s, u"269"_s},
        {u"Congo"_s, u"CG"_s, u"242"_s},
        {u"Côte d’Ivoire"_s, u"CI"_s, u"225"_s},
        {u"Djibouti"_s, u"DJ"_s, u"253"_s},
        {u"Égypte"_s, u"EG"_s, u"20"_s},
        {u"Émirats arabes unis"_s, u"AE"_s, u"971"_s},
        {u"Espagne"_s, u"ES"_s, u"34"_s},
        {u"États-Unis"_s, u"US"_s, u"1"_s},
        {u"Éthiopie"_s, u"ET"_s, u"251"_s},
        {u"France"_s, u"FR"_s, u"33"_s},
        {u"Gabon"_s, u"GA"_s, u"241"_s},
        {u"Gambie"_s, u"GM"_s, u"220"_s},
        {u"Ghana"_s, u"GH"_s, u"233"_s},
        {u"Guinée"_s, u"GN"_s, u"224"_s},
        {u"Guinée équatoriale"_s, u"GQ"_s, u"240"_s},
        {u"Guinée-Bissau"_s, u"GW"_s, u"245"_s},
        {u"Inde"_s, u"IN"_s, u"91"_s},
        {u"Italie"_s, u"IT"_s, u"39"_s},
        {u"Japon"_s, u"JP"_s, u"81"_s},
        {u"Kenya"_s, u"KE"_s, u"254"_s},
        {u"Liban"_s, u"LB"_s, u"961"_s},
        {u"Libéria"_s, u"LR"_s, u"231"_s},
        {u"Madagascar"_s, u"MG"_s, u"261"_s},
        {u"Mali"_s, u"ML"_s, u"223"_s},
        {u"Maroc"_s, u"MA"_s, u"212"_s},
        {u"Maurice"_s, u"MU"_s, u"230"_s},
        {u"Mauritanie"_s, u"MR"_s, u"222"_s},
        {u"Mexique"_s, u"MX"_s, u"52"_s},
        {u"Niger"_s, u"NE"_s, u"227"_s},
        {u"Nigéria"_s, u"NG"_s, u"234"_s},
        {u"Ouganda"_s, u"UG"_s, u"256"_s},
        {u"Pays-Bas"_s, u"NL"_s, u"31"_s},
        {u"Portugal"_s, u"PT"_s, u"351"_s},
        {u"République démocratique du Congo"_s, u"CD"_s, u"243"_s},
        {u"Royaume-Uni"_s, u"GB"_s, u"44"_s},
        {u"Rwanda"_s, u"RW"_s, u"250"_s},
        {u"Sénégal"_s, u"SN"_s, u"221"_s},
        {u"Sierra Leone"_s, u"SL"_s, u"232"_s},
        {u"Suisse"_s, u"CH"_s, u"41"_s},
        {u"Tanzanie"_s, u"TZ"_s, u"255"_s},
        {u"Tchad"_s, u"TD"_s, u"235"_s},
        {u"Togo"_s, u"TG"_s, u"228"_s},
        {u"Tunisie"_s, u"TN"_s, u"216"_s},
        {u"Turquie"_s, u"TR"_s, u"90"_s},
    };
    return countries;
}

QList<BrandCountry> brandCountriesFromRows(const RemoteRows &rows) {
    QList<BrandCountry> countries;
    // Unusable rows are skipped one by one, so a bad row does not cost the others. Duplicates are
    // kept as they come.
    for (const Json &row : rows) {
        BrandCountry country{textOf(row, "country_name"), textOf(row, "country_code"), textOf(row, "eus_code")};
        if (usable(country)) {
            countries.append(std::move(country));
        }
    }
    return countries.isEmpty() ? builtInBrandCountries() : countries;
}

// The transport is held by reference across the suspension, so it must outlive the returned task.
QCoro::Task<QList<BrandCountry>> loadBrandCountries(LedgraRemoteTransport &transport) {
    RemoteSelectRequest request{QStringLiteral("public"), QStringLiteral("country_normalization"),
                                QStringLiteral("country_name,country_code,eus_code"), QStringLiteral("country_name"),
                                500, {}};
    RemoteRows rows;
    try {
        // The call itself stands inside the try, so an exception thrown before anything is awaited
        // also leads to the built-in list.
        QCoro::Task<RemoteRows> reading = transport.select(std::move(request));
        rows = co_await std::move(reading);
    } catch (...) {
        // Any failure leaves the phone fields the built-in list.
        co_return builtInBrandCountries();
    }
    co_return brandCountriesFromRows(rows);
}

} // namespace ledgra
