#pragma once

#include "core/json/canonical_json.h"
#include "features/documents/domain/document_text_map.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace ledgra {

// How a brand's documents look, with the printable answers and customer
// profile of the document at hand. Travels as JSON version 1.
class DocumentPresentation {
public:
    static constexpr qsizetype kMaxAnswers = 500;
    static constexpr qsizetype kMaxProfileEntries = 40;
    static constexpr qsizetype kMaxAnswerLength = 1000;
    static constexpr qsizetype kMaxSelectedFields = 500;
    static constexpr qsizetype kMaxSelectedFieldLength = 180;
    static constexpr qsizetype kMaxBrandValueLength = 4000;
    static constexpr qsizetype kMaxConditionsLength = 8000;
    static constexpr qsizetype kMaxImageTextLength = 700000;
    static constexpr qsizetype kMinPngBytes = 24;
    static constexpr qsizetype kMaxPngBytes = 524288;
    static constexpr quint32 kMaxPngSide = 1600;

    // Raises ArgumentException for a negative revision; nothing else is checked.
    DocumentPresentation(QString model, DocumentTextMap brand, DocumentTextSet a4Fields, DocumentTextSet posFields,
                         DocumentTextMap answers, DocumentTextMap customerProfile, qint64 revision);

    // Model "training", no brand values, phone/email/author on A4 and
    // phone/author on rolls, revision 0.
    static DocumentPresentation defaults();

    // Strict decode; FormatException with a French message on any departure.
    static DocumentPresentation fromJson(const Json &value);
    Json toJson() const;

    const QString &model() const noexcept { return m_model; }
    const DocumentTextMap &brand() const noexcept { return m_brand; }
    const DocumentTextSet &a4Fields() const noexcept { return m_a4Fields; }
    const DocumentTextSet &posFields() const noexcept { return m_posFields; }
    const DocumentTextMap &answers() const noexcept { return m_answers; }
    const DocumentTextMap &customerProfile() const noexcept { return m_customerProfile; }
    qint64 revision() const noexcept { return m_revision; }

    // Copies; the revision always carries over and no value is checked here
    // (image() checks every image before handing out its bytes).
    DocumentPresentation withModel(const QString &model) const;
    DocumentPresentation withBrand(const DocumentTextMap &brand) const;
    DocumentPresentation withA4Fields(const DocumentTextSet &fields) const;
    DocumentPresentation withPosFields(const DocumentTextSet &fields) const;
    DocumentPresentation withAnswers(const DocumentTextMap &answers) const;
    DocumentPresentation withCustomerProfile(const DocumentTextMap &profile) const;

    // The trimmed brand value, or an empty text.
    QString value(const QString &key) const;
    // The PNG bytes of a brand image, or nothing when the value is empty.
    // Raises FormatException when the value is not Base64 or not an
    // acceptable PNG, so that no decoder ever sees unchecked bytes.
    std::optional<QByteArray> image(const QString &key) const;
    bool shows(const QString &key, bool pos) const;

    friend bool operator==(const DocumentPresentation &, const DocumentPresentation &) = default;

private:
    template <typename T>
    DocumentPresentation replaced(T DocumentPresentation::*member, const T &value) const;

    QString m_model;
    DocumentTextMap m_brand;
    DocumentTextSet m_a4Fields;
    DocumentTextSet m_posFields;
    DocumentTextMap m_answers;
    DocumentTextMap m_customerProfile;
    qint64 m_revision = 0;
};

// The five activity models and the 31 brand keys.
const QStringList &documentPresentationModels();
const QStringList &documentBrandKeys();
const QStringList &documentBrandColorKeys();
const QStringList &documentBrandImageKeys();

// Strict standard Base64 decode of a brand image text, then the PNG checks.
// FormatException "Image Base64 invalide", "Image PNG requise" or
// "Dimensions image invalides".
QByteArray decodeBrandPng(const QString &base64Text);
// The PNG checks alone: byte count, signature, IHDR width and height.
void checkBrandPng(const QByteArray &bytes);

} // namespace ledgra
