#pragma once

#include "features/documents/data/document_quorel_fields.h"
#include "features/documents/domain/document_presentation.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace ledgra {

class DocumentFieldSelector;
class LedgraSelectField;

// "Informations à imprimer": the brand's billing form and the A4 and POS
// choices of printed information. Rebuilt from what the owner hands it.
class DocumentBrandPrintFields final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const DocumentPresentation &presentation)>;

    DocumentBrandPrintFields(DocumentPresentation presentation, QList<DocumentFormOption> forms, OnChanged onChanged,
                             bool enabled, QWidget *parent = nullptr);

    void setState(const DocumentPresentation &presentation, const QList<DocumentFormOption> &forms, bool enabled);

    // Sets form_id and drops every selected answer of both sets.
    static DocumentPresentation chooseForm(const DocumentPresentation &presentation, const QString &formId);

    LedgraSelectField *formChooser() const { return m_form; }
    DocumentFieldSelector *selector() const { return m_selector; }
    QLabel *noFormsText() const { return m_noForms; }
    QLabel *unknownFormText() const { return m_unknown; }

private:
    void refresh();
    const DocumentFormOption *chosen() const;

    DocumentPresentation m_presentation;
    QList<DocumentFormOption> m_forms;
    OnChanged m_onChanged;
    bool m_enabled;
    LedgraSelectField *m_form;
    QLabel *m_noForms;
    QLabel *m_unknown;
    DocumentFieldSelector *m_selector;
};

} // namespace ledgra
