/*
 * Turns a backend row into a submission with trimmed texts and canonical answers. The decoder
 * reads the row and reports missing fields as format errors, then the constructor applies its own
 * checks, which also cover submissions built directly. Row fields and answers share one conversion
 * from JSON to text, so a number is accepted where a text is expected.
 */
#include "features/invoices/domain/connected_import_submission.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/quorel_mapped_answers.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

QString requiredText(const QString &value, const QString &name) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        throw ArgumentException(u"Valeur de soumission requise"_s, name, value);
    }
    return trimmed;
}

// Absent is allowed but blank is not: a given text of spaces throws instead of becoming absent.
std::optional<QString> optionalText(const std::optional<QString> &value, const QString &name) {
    if (!value) {
        return std::nullopt;
    }
    return requiredText(*value, name);
}

// Absent, null or blank: nothing; anything else its text form, trimmed.
std::optional<QString> rowText(const Json &row, const char *key) {
    const auto found = row.find(key);
    if (found == row.end()) {
        return std::nullopt;
    }
    const std::optional<QString> text = jsonValueText(*found);
    // Blank becomes absent here, so the decoder never passes the constructor a blank optional
    // text, which it would refuse.
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text->trimmed();
}

// A numeric id of 12 passes as "12"; only absent, null or blank values are refused.
QString requiredRowText(const Json &row, const char *key) {
    std::optional<QString> text = rowText(row, key);
    if (!text) {
        throw FormatException(u"Champ Quorel absent: "_s + QString::fromLatin1(key));
    }
    return *text;
}

} // namespace

std::optional<QString> jsonValueText(const Json &value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (value.is_string()) {
        return jsonToQString(value);
    }
    // Invalid UTF-8 is replaced instead of making the dump throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

ConnectedImportSubmission::ConnectedImportSubmission(Fields fields)
    : m_id(requiredText(fields.id, u"id"_s)),
      m_formId(requiredText(fields.formId, u"formId"_s)),
      m_templateKey(requiredText(fields.templateKey, u"templateKey"_s)),
      m_formTitle(optionalText(fields.formTitle, u"formTitle"_s)),
      m_createdAt(fields.createdAt),
      m_workspaceId(optionalText(fields.workspaceId, u"workspaceId"_s)),
      m_sourceKind(requiredText(fields.sourceKind, u"sourceKind"_s)),
      m_matchKind(optionalText(fields.matchKind, u"matchKind"_s)) {
    if (!fields.answers.is_object()) {
        throw ArgumentException(u"Réponses de soumission invalides"_s, u"answers"_s);
    }
    // Moved only after the object check. Copies of a submission share this one JSON object, which
    // is const so that no copy can change another's answers.
    m_answers = std::make_shared<const Json>(std::move(fields.answers));
}

std::optional<QString> ConnectedImportSubmission::answerText(const QString &key) const {
    const auto found = m_answers->find(key.toStdString());
    if (found == m_answers->end()) {
        return std::nullopt;
    }
    const std::optional<QString> text = jsonValueText(*found);
    // Only null and blank count as no answer: false gives "false" and an empty list gives "[]".
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text->trimmed();
}

bool operator==(const ConnectedImportSubmission &a, const ConnectedImportSubmission &b) {
    // The answers are compared by content, not by pointer, so two rows decoded separately can be
    // equal.
    return a.m_id == b.m_id && a.m_formId == b.m_formId && a.m_templateKey == b.m_templateKey &&
           *a.m_answers == *b.m_answers && a.m_formTitle == b.m_formTitle && a.m_createdAt == b.m_createdAt &&
           a.m_workspaceId == b.m_workspaceId && a.m_sourceKind == b.m_sourceKind && a.m_matchKind == b.m_matchKind;
}

ConnectedImportSubmission decodeConnectedImportSubmission(const Json &row) {
    if (!row.is_object()) {
        throw FormatException(u"Soumission Quorel invalide"_s);
    }
    ConnectedImportSubmission::Fields fields;
    fields.id = requiredRowText(row, "id");
    fields.formId = requiredRowText(row, "form_id");
    fields.templateKey = requiredRowText(row, "template_key");
    // A row without a status is refused even though the value is dropped.
    requiredRowText(row, "status"); // checked, not kept
    const auto answers = row.find("answers");
    if (answers == row.end() || !answers->is_object()) {
        throw FormatException(u"Réponses Quorel absentes"_s);
    }
    const auto formFields = row.find("form_fields");
    // The answers are mapped with the row's own form fields; a row without them passes null to the
    // mapping.
    fields.answers = QuorelMappedAnswers::decode(*answers, formFields == row.end() ? Json() : *formFields);
    fields.formTitle = rowText(row, "form_title");
    // A missing or blank creation time leaves the field unset and does not refuse the row.
    if (const std::optional<QString> createdAt = rowText(row, "created_at")) {
        fields.createdAt = Instant::parseIso8601(*createdAt, QTimeZone::systemTimeZone());
    }
    fields.workspaceId = rowText(row, "workspace_id");
    rowText(row, "workspace_slug"); // read, not kept
    // A row that names no source counts as "quorel", so isHistorical() is false and id 12 gives
    // the reference "quorel:12".
    fields.sourceKind = rowText(row, "source_kind").value_or(u"quorel"_s);
    fields.matchKind = rowText(row, "match_kind");
    return ConnectedImportSubmission(std::move(fields));
}

} // namespace ledgra
