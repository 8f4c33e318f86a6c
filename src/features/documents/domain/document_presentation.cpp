/*
 * Decodes, validates and writes back the presentation settings of a brand's documents. fromJson
 * checks shape first, then counts and lengths, and only then decodes images, so the costly work
 * runs on input already bounded; the order also decides which message a doubly wrong input gets.
 * Brand images stay stored as Base64 text and go through decodeBrandPng both on reading JSON and
 * on each image() call. The key lists are shared by the membership, colour, size and image checks.
 * The with... methods return altered copies through replaced() and leave the source object
 * unchanged.
 */
#include "features/documents/domain/document_presentation.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void fail(const QString &message) { throw FormatException(message); }

QString text(const Json &value) { return QString::fromStdString(value.get<std::string>()); }

// Must hold before textMap is called, since text() expects a string in each value. An empty object
// passes.
bool isTextObject(const Json &value) {
    if (!value.is_object()) {
        return false;
    }
    for (const auto &item : value.items()) {
        if (!item.value().is_string()) {
            return false;
        }
    }
    return true;
}

DocumentTextMap textMap(const Json &object) {
    QList<DocumentTextMap::Entry> entries;
    entries.reserve(qsizetype(object.size()));
    for (const auto &item : object.items()) {
        entries.append({QString::fromStdString(item.key()), text(item.value())});
    }
    return DocumentTextMap(entries);
}

// Lengths are counted in UTF-16 code units, so a character outside the basic plane counts as two.
// A value exactly at the limit is accepted.
bool anyValueLongerThan(const DocumentTextMap &map, qsizetype limit) {
    for (const auto &entry : map) {
        if (entry.second.size() > limit) {
            return true;
        }
    }
    return false;
}

// The prefix covers both "conditions" and "conditions_pos", which get 8000 units; image texts get
// 700000 and the remaining keys 4000.
qsizetype brandValueLimit(const QString &key) {
    if (documentBrandImageKeys().contains(key)) {
        return DocumentPresentation::kMaxImageTextLength;
    }
    if (key.startsWith(u"conditions"_s)) {
        return DocumentPresentation::kMaxConditionsLength;
    }
    return DocumentPresentation::kMaxBrandValueLength;
}

// The count is tested before any item is converted. Duplicates count towards the 500 allowed items
// but merge in the resulting set.
DocumentTextSet selection(const Json &value) {
    if (!value.is_array() || value.size() > size_t(DocumentPresentation::kMaxSelectedFields)) {
        fail(u"Sélection documentaire invalide"_s);
    }
    QStringList keys;
    for (const auto &item : value) {
        if (!item.is_string()) {
            fail(u"Sélection documentaire invalide"_s);
        }
        const QString key = text(item);
        if (key.size() > DocumentPresentation::kMaxSelectedFieldLength) {
            fail(u"Sélection documentaire invalide"_s);
        }
        keys.append(key);
    }
    return DocumentTextSet(keys);
}

// The caller must guarantee four bytes from `offset`. Going through quint8 first stops a byte of
// 0x80 or more from being sign-extended where char is signed. The bytes 00 00 06 40 give 0x640,
// which is 1600.
quint32 bigEndian32(const QByteArray &bytes, qsizetype offset) {
    return (quint32(quint8(bytes[offset])) << 24) | (quint32(quint8(bytes[offset + 1])) << 16) |
           (quint32(quint8(bytes[offset + 2])) << 8) | quint32(quint8(bytes[offset + 3]));
}

Json textMapJson(const DocumentTextMap &map) {
    Json object = Json::object();
    for (const auto &[key, value] : map) {
        object[key.toStdString()] = value.toStdString();
    }
    return object;
}

Json textListJson(const QStringList &values) {
    Json list = Json::array();
    for (const auto &value : values) {
        list.push_back(value.toStdString());
    }
    return list;
}

} // namespace

const QStringList &documentPresentationModels() {
    static const QStringList models{u"training"_s, u"fitness"_s, u"retail"_s, u"service"_s, u"subscription"_s};
    return models;
}

const QStringList &documentBrandColorKeys() {
    static const QStringList keys{u"gradient_start"_s,     u"gradient_end"_s,     u"border_color"_s,
                                  u"table_text_color"_s,   u"body_text_color"_s,  u"heading_text_color"_s,
                                  u"identity_background"_s};
    return keys;
}

const QStringList &documentBrandImageKeys() {
    static const QStringList keys{u"logo"_s, u"stamp"_s, u"signature"_s, u"website_qr"_s, u"whatsapp_qr"_s};
    return keys;
}

// Built once, on first use: 19 keys of its own, then 7 colours and 5 images, 31 in all. A key
// added to the colour or image list is therefore accepted by fromJson without touching this list.
const QStringList &documentBrandKeys() {
    static const QStringList keys = [] {
        QStringList all{u"name"_s,
                        u"legal_name"_s,
                        u"country"_s,
                        u"phone"_s,
                        u"phone_secondary"_s,
                        u"email"_s,
                        u"address"_s,
                        u"tax"_s,
                        u"website"_s,
                        u"website_secondary"_s,
                        u"website_tertiary"_s,
                        u"whatsapp"_s,
                        u"privacy_policy"_s,
                        u"refund_policy"_s,
                        u"message"_s,
                        u"form_id"_s,
                        u"color"_s,
                        u"conditions"_s,
                        u"conditions_pos"_s};
        all.append(documentBrandColorKeys());
        all.append(documentBrandImageKeys());
        return all;
    }();
    return keys;
}

// The size test must come first: width is read from bytes 16 to 19 and height from bytes 20 to 23,
// so 24 bytes is the least that can be read without running past the end.
void checkBrandPng(const QByteArray &bytes) {
    static const QByteArray signature("\x89PNG", 4);
    if (bytes.size() < DocumentPresentation::kMinPngBytes || bytes.size() > DocumentPresentation::kMaxPngBytes ||
        !bytes.startsWith(signature)) {
        fail(u"Image PNG requise"_s);
    }
    // The values stay unsigned, so a field with its top bit set reads as a huge side and fails the
    // upper limit instead of turning negative.
    const quint32 width = bigEndian32(bytes, 16);
    const quint32 height = bigEndian32(bytes, 20);
    if (width < 1 || width > DocumentPresentation::kMaxPngSide || height < 1 ||
        height > DocumentPresentation::kMaxPngSide) {
        fail(u"Dimensions image invalides"_s);
    }
}

// Works from the cheapest test to the dearest: text length, alphabet and padding, decoding, then
// the PNG checks. An empty text gets through the Base64 steps and fails with "Image PNG requise",
// which is why callers test for an empty value first.
QByteArray decodeBrandPng(const QString &base64Text) {
    // Refuse before decoding so that an oversized text never becomes a buffer.
    if (base64Text.size() > DocumentPresentation::kMaxImageTextLength) {
        fail(u"Élément de marque trop volumineux"_s);
    }
    // \z matches only at the very end, so a trailing line break is refused; $ would let one
    // through. Spaces and the URL-safe characters "-" and "_" are refused too.
    static const QRegularExpression alphabet(u"\\A[A-Za-z0-9+/]*={0,2}\\z"_s);
    if (base64Text.size() % 4 != 0 || !alphabet.match(base64Text).hasMatch()) {
        fail(u"Image Base64 invalide"_s);
    }
    // toLatin1 loses nothing here because the pattern has already limited the text to ASCII.
    const auto decoded = QByteArray::fromBase64Encoding(
        base64Text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        fail(u"Image Base64 invalide"_s);
    }
    checkBrandPng(*decoded);
    return *decoded;
}

DocumentPresentation::DocumentPresentation(QString model, DocumentTextMap brand, DocumentTextSet a4Fields,
                                           DocumentTextSet posFields, DocumentTextMap answers,
                                           DocumentTextMap customerProfile, qint64 revision)
    : m_model(std::move(model)), m_brand(std::move(brand)), m_a4Fields(std::move(a4Fields)),
      m_posFields(std::move(posFields)), m_answers(std::move(answers)),
      m_customerProfile(std::move(customerProfile)), m_revision(revision) {
    // The message uses the parameter, which is a plain integer and so still intact after the moves
    // in the initialiser list.
    if (revision < 0) {
        throw ArgumentException(u"Révision invalide"_s, u"revision"_s, QString::number(revision));
    }
}

DocumentPresentation DocumentPresentation::defaults() {
    return DocumentPresentation(u"training"_s, {}, {u"phone"_s, u"email"_s, u"author"_s}, {u"phone"_s, u"author"_s},
                                {}, {}, 0);
}

DocumentPresentation DocumentPresentation::fromJson(const Json &value) {
    if (!value.is_object()) {
        fail(u"Présentation documentaire incompatible"_s);
    }
    const auto version = value.find("version");
    const auto model = value.find("model");
    // Each find result is compared with end() before it is dereferenced; the short-circuit order
    // of this condition matters. The version is compared as a number, so 1.0 is accepted like 1.
    if (version == value.end() || !version->is_number() || *version != 1 || model == value.end() ||
        !model->is_string() || !documentPresentationModels().contains(text(*model))) {
        fail(u"Présentation documentaire incompatible"_s);
    }

    const auto brandJson = value.find("brand");
    const auto answersJson = value.find("answers");
    const auto profileJson = value.find("customer_profile");
    // A null profile counts as absent and becomes an empty map; any other value that is not an
    // object of texts is refused.
    const bool hasProfile = profileJson != value.end() && !profileJson->is_null();
    if (brandJson == value.end() || !isTextObject(*brandJson) || answersJson == value.end() ||
        !isTextObject(*answersJson) || (hasProfile && !isTextObject(*profileJson))) {
        fail(u"Contenu documentaire invalide"_s);
    }
    const DocumentTextMap brand = textMap(*brandJson);
    const DocumentTextMap answers = textMap(*answersJson);
    const DocumentTextMap profile = hasProfile ? textMap(*profileJson) : DocumentTextMap();

    // One unknown brand key rejects the whole presentation, with the same message as an overlong
    // answer. Answer and profile keys are not restricted to a list.
    bool knownKeys = true;
    for (const auto &entry : brand) {
        knownKeys = knownKeys && documentBrandKeys().contains(entry.first);
    }
    if (!knownKeys || answers.size() > kMaxAnswers || profile.size() > kMaxProfileEntries ||
        anyValueLongerThan(answers, kMaxAnswerLength) || anyValueLongerThan(profile, kMaxAnswerLength)) {
        fail(u"Contenu documentaire trop long"_s);
    }

    static const QRegularExpression colorPattern(u"\\A#[0-9A-Fa-f]{6}\\z"_s);
    // An empty colour or image means "not set" and passes. For images the length check precedes
    // decoding, as the entries are tested in the order colour, size, content.
    for (const auto &[key, brandValue] : brand) {
        if (documentBrandColorKeys().contains(key) && !brandValue.isEmpty() &&
            !colorPattern.match(brandValue).hasMatch()) {
            fail(u"Couleur de facture invalide"_s);
        }
        if (brandValue.size() > brandValueLimit(key)) {
            fail(u"Élément de marque trop volumineux"_s);
        }
        if (documentBrandImageKeys().contains(key) && !brandValue.isEmpty()) {
            // Called only for its exceptions: the decoded bytes are dropped and the text is what
            // gets stored.
            decodeBrandPng(brandValue);
        }
    }

    const auto revision = value.find("revision");
    // Unsigned and signed numbers are tested apart because the final get<qint64>() must not
    // overflow: 9223372036854775808 is refused here instead of ending up negative.
    if (revision == value.end() || !revision->is_number_integer() ||
        (revision->is_number_unsigned() ? revision->get<quint64>() > quint64(INT64_MAX)
                                        : revision->get<qint64>() < 0)) {
        fail(u"Révision invalide"_s);
    }

    // Both selections are required, but an empty array is valid and selects no field.
    const auto a4 = value.find("a4_fields");
    const auto pos = value.find("pos_fields");
    if (a4 == value.end() || pos == value.end()) {
        fail(u"Sélection documentaire invalide"_s);
    }
    const DocumentTextSet a4Fields = selection(*a4);
    const DocumentTextSet posFields = selection(*pos);

    return DocumentPresentation(text(*model), brand, a4Fields, posFields, answers, profile,
                                revision->get<qint64>());
}

Json DocumentPresentation::toJson() const {
    Json json = Json::object();
    json["version"] = 1;
    json["model"] = m_model.toStdString();
    json["brand"] = textMapJson(m_brand);
    // Sorting makes two selections with the same members produce the same array, in line with set
    // equality ignoring order.
    json["a4_fields"] = textListJson(m_a4Fields.sorted());
    json["pos_fields"] = textListJson(m_posFields.sorted());
    json["answers"] = textMapJson(m_answers);
    // Left out when empty; fromJson reads a missing profile as an empty map, so the value survives
    // a round trip.
    if (!m_customerProfile.isEmpty()) {
        json["customer_profile"] = textMapJson(m_customerProfile);
    }
    json["revision"] = m_revision;
    return json;
}

// Takes a pointer to the member to change, so the with... methods share one copy-and-assign step.
// The constructor that checks the revision is not run again, but the revision is copied unchanged
// from an object that already passed it.
template <typename T>
DocumentPresentation DocumentPresentation::replaced(T DocumentPresentation::*member, const T &value) const {
    DocumentPresentation copy = *this;
    copy.*member = value;
    return copy;
}

DocumentPresentation DocumentPresentation::withModel(const QString &model) const {
    return replaced(&DocumentPresentation::m_model, model);
}
DocumentPresentation DocumentPresentation::withBrand(const DocumentTextMap &brand) const {
    return replaced(&DocumentPresentation::m_brand, brand);
}
DocumentPresentation DocumentPresentation::withA4Fields(const DocumentTextSet &fields) const {
    return replaced(&DocumentPresentation::m_a4Fields, fields);
}
DocumentPresentation DocumentPresentation::withPosFields(const DocumentTextSet &fields) const {
    return replaced(&DocumentPresentation::m_posFields, fields);
}
DocumentPresentation DocumentPresentation::withAnswers(const DocumentTextMap &answers) const {
    return replaced(&DocumentPresentation::m_answers, answers);
}
DocumentPresentation DocumentPresentation::withCustomerProfile(const DocumentTextMap &profile) const {
    return replaced(&DocumentPresentation::m_customerProfile, profile);
}

// An unknown key gives an empty text, and so does a value made only of whitespace.
QString DocumentPresentation::value(const QString &key) const { return m_brand.value(key).trimmed(); }

// Nothing is cached: each call decodes and checks the text again. Trimming in value() means that
// surrounding whitespace does not count against the Base64 alphabet here.
std::optional<QByteArray> DocumentPresentation::image(const QString &key) const {
    const QString encoded = value(key);
    if (encoded.isEmpty()) {
        return std::nullopt;
    }
    return decodeBrandPng(encoded);
}

// `pos` picks the roll selection, otherwise the A4 one. A key in neither set is hidden, without an
// error.
bool DocumentPresentation::shows(const QString &key, bool pos) const {
    return pos ? m_posFields.contains(key) : m_a4Fields.contains(key);
}

} // namespace ledgra
