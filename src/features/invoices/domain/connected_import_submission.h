#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QString>

#include <memory>
#include <optional>

namespace ledgra {

// One form submission or historical record found for an import. Its answers
// already carry the canonical keys (QuorelMappedAnswers).
class ConnectedImportSubmission {
public:
    struct Fields {
        QString id{};
        QString formId{};
        QString templateKey{};
        Json answers = Json::object();
        std::optional<QString> formTitle{};
        std::optional<Instant> createdAt{};
        std::optional<QString> workspaceId{};
        QString sourceKind = QStringLiteral("quorel");
        std::optional<QString> matchKind{};
    };

    // Trims the texts; ArgumentException when id, form id, template key or
    // source kind is blank, an optional text is blank, or the answers are no object.
    explicit ConnectedImportSubmission(Fields fields);

    const QString &id() const noexcept { return m_id; }
    const QString &formId() const noexcept { return m_formId; }
    const QString &templateKey() const noexcept { return m_templateKey; }
    const Json &answers() const noexcept { return *m_answers; }
    const std::optional<QString> &formTitle() const noexcept { return m_formTitle; }
    const std::optional<Instant> &createdAt() const noexcept { return m_createdAt; }
    const std::optional<QString> &workspaceId() const noexcept { return m_workspaceId; }
    const QString &sourceKind() const noexcept { return m_sourceKind; }
    const std::optional<QString> &matchKind() const noexcept { return m_matchKind; }

    // A record of the earlier billing product.
    bool isHistorical() const { return m_sourceKind == QLatin1String("tellura"); }
    // The answer's text form, trimmed; none when missing, null or blank.
    std::optional<QString> answerText(const QString &key) const;
    // "quorel:<id>", "tellura:<id>".
    QString sourceReference() const { return m_sourceKind + QLatin1Char(':') + m_id; }

    friend bool operator==(const ConnectedImportSubmission &a, const ConnectedImportSubmission &b);

private:
    QString m_id;
    QString m_formId;
    QString m_templateKey;
    std::shared_ptr<const Json> m_answers;
    std::optional<QString> m_formTitle;
    std::optional<Instant> m_createdAt;
    std::optional<QString> m_workspaceId;
    QString m_sourceKind;
    std::optional<QString> m_matchKind;
};

// A submission row of the backend, decoded strictly: FormatException
// "Soumission Quorel invalide" for a row that is no object, "Champ Quorel
// absent: <key>" for a missing id, form_id, template_key or status, and
// "Réponses Quorel absentes" when the answers are no object.
ConnectedImportSubmission decodeConnectedImportSubmission(const Json &row);

// The text form of a JSON value as the answers read it: a text as it is,
// null as nothing, anything else as compact JSON (12 → "12", 12.0 → "12.0").
std::optional<QString> jsonValueText(const Json &value);

} // namespace ledgra
