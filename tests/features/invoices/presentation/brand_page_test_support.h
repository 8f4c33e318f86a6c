/*
 * Gives the brand page and card tests one common set of scripted server replies, a sample
 * presentation and a file dialog that picks nothing. The call names are constants, so the name a
 * reply is set for is the same one whose calls a test counts. A test calls answerBrandReads before
 * opening its widget, then overrides single replies as needed.
 */
#pragma once

#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "workspace_test_fixtures.h"

#include "core/platform/ledgra_document_dialogs.h"
#include "features/documents/domain/document_presentation.h"

#include <QByteArray>
#include <QString>

namespace ledgra::test {

// The brand images' file dialog, never answered with a file.
class NoFiles final : public LedgraOpenFileDialog {
public:
    // The coroutine finishes at once with no path, so a caller awaiting it is not left suspended.
    QCoro::Task<std::optional<QString>> chooseFile(QString, QStringList) override { co_return std::nullopt; }
};

inline const QString kPresentationRead = QStringLiteral("ledgra.read_document_presentation_settings_v1");
inline const QString kPresentationSave = QStringLiteral("ledgra.save_document_presentation_settings_v1");
inline const QString kFormsRead = QStringLiteral("ledgra.list_brand_quorel_forms_v1");
inline const QString kCountriesRead = QStringLiteral("public.country_normalization");
inline const QString kStatusRead = QStringLiteral("ledgra.read_commerce_invoice_status_v1");
inline const QString kNumberingRead = QStringLiteral("ledgra.read_invoice_numbering_v1");

// An empty map counts as none given and gets the default name and email. Revision 4 is what a
// first save must send back as the expected one.
inline DocumentPresentation brandSample(qint64 revision = 4, DocumentTextMap brand = {}) {
    if (brand.isEmpty()) {
        brand = DocumentTextMap{{QStringLiteral("name"), QStringLiteral("Maison Kora")},
                                {QStringLiteral("email"), QStringLiteral("contact@kora.cm")}};
    }
    return DocumentPresentation(QStringLiteral("retail"), brand, {QStringLiteral("phone")}, {QStringLiteral("author")},
                                DocumentTextMap{{QStringLiteral("q1"), QStringLiteral("oui")}}, {}, revision);
}

// The flag is Json and not bool, so a test can also send the text "true" or the number 1.
inline QByteArray presentationReply(const DocumentPresentation &presentation, const Json &canManage = true) {
    return QByteArray::fromStdString(Json{{"can_manage", canManage}, {"presentation", presentation.toJson()}}.dump());
}

// Every read of the brand page answered: the presentation, no forms, the
// built-in countries, a quiet status and a compact numbering.
inline void answerBrandReads(FakeLedgraTransport &transport, const DocumentPresentation &presentation = brandSample()) {
    transport.answer(kPresentationRead, presentationReply(presentation));
    transport.answer(kFormsRead, "[]");
    transport.answer(kCountriesRead, "[]");
    transport.answer(kStatusRead, R"({"enabled":true,"email_enabled":true,"jobs":{"complete":3},"email":{"accepted":2}})");
    transport.answer(kNumberingRead, R"({"format":"compact_alphanumeric","next_number":"FA2C7"})");
}

} // namespace ledgra::test
