/*
 * Lets the user pick the billing form of a brand and the information printed from it, over one
 * local copy of the presentation. A form choice and a change in the selector both go out through
 * m_onChanged as a whole new presentation, and neither is stored here. The local copy changes when
 * the owner calls setState, which ends in refresh, the one place that derives the chooser, the two
 * messages and the selector from the current state. An owner that keeps a change therefore has to
 * hand it back.
 */
#include "features/documents/presentation/document_brand_print_fields.h"

#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/documents/presentation/document_field_selector.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

namespace {

const QString kFormId = QStringLiteral("form_id");

// Keeps the other keys in their order: "total", "answer:q1", "date" becomes "total", "date". The
// prefix test is case-sensitive.
DocumentTextSet withoutAnswers(const DocumentTextSet &set) {
    QStringList kept;
    for (const QString &key : set) {
        if (!key.startsWith(QStringLiteral("answer:"))) {
            kept.append(key);
        }
    }
    return DocumentTextSet(kept);
}

} // namespace

// The answers go because they belong to the questions of the form chosen before. They are dropped
// even when formId equals the stored one. An empty formId stands for the standard fields alone.
DocumentPresentation DocumentBrandPrintFields::chooseForm(const DocumentPresentation &presentation,
                                                          const QString &formId) {
    return presentation.withBrand(presentation.brand().with(kFormId, formId))
        .withA4Fields(withoutAnswers(presentation.a4Fields()))
        .withPosFields(withoutAnswers(presentation.posFields()));
}

DocumentBrandPrintFields::DocumentBrandPrintFields(DocumentPresentation presentation,
                                                   QList<DocumentFormOption> forms, OnChanged onChanged,
                                                   bool enabled, QWidget *parent)
    : QWidget(parent), m_presentation(std::move(presentation)), m_forms(std::move(forms)),
      m_onChanged(std::move(onChanged)), m_enabled(enabled) {
    setObjectName(QStringLiteral("brand-print-fields"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_form = new LedgraSelectField({.objectName = QStringLiteral("print-form"),
                                    .label = QStringLiteral("Formulaire associé à cette marque")},
                                   this);
    // The width hint then comes from ten characters instead of the longest title, so a long form
    // title does not widen the page.
    m_form->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_form->comboBox()->setMinimumContentsLength(10);
    // The new presentation is built on the last one handed in by the owner. The callback is tested
    // first because calling an empty std::function throws.
    connect(m_form, &LedgraSelectField::chosen, this, [this](const QString &id) {
        if (m_enabled && m_onChanged) {
            m_onChanged(chooseForm(m_presentation, id));
        }
    });
    column->addWidget(m_form);
    m_noForms = ledgraPlainLabel(
        QStringLiteral("Aucun formulaire de facturation disponible pour cette marque. Créez un formulaire de "
                       "facturation dans Quorel, puis rechargez la marque."),
        this, {.objectName = QStringLiteral("print-no-forms"), .role = LedgraRole::note});
    column->addWidget(m_noForms);
    m_unknown = ledgraPlainLabel(
        QStringLiteral("Le formulaire précédemment associé n’est pas reconnu comme formulaire de facturation. "
                       "Choisissez une source éligible ou les champs standards."),
        this, {.objectName = QStringLiteral("print-unknown-form"), .role = LedgraRole::error});
    column->addWidget(m_unknown);
    column->addWidget(ledgraPlainLabel(
        QStringLiteral("Seuls les formulaires de facturation sont proposés. Les questions affichées proviennent "
                       "uniquement du formulaire choisi. Vous pouvez reformuler une question dans Quorel en "
                       "conservant sa clé : sa correspondance métier reste identique."),
        this, {.role = LedgraRole::note}));
    m_selector = new DocumentFieldSelector(
        m_presentation,
        [this](const DocumentPresentation &next) {
            if (m_enabled && m_onChanged) {
                m_onChanged(next);
            }
        },
        {}, this);
    column->addSpacing(12);
    column->addWidget(m_selector);
    column->addStretch(1);
    // Both messages exist by now, and this first pass decides which of them show. It also gives
    // the selector the fields of the stored form and the enabled state.
    refresh();
}

// All three values are replaced before refresh, which reads them together: the stored form id has
// a meaning only against the list that came with it.
void DocumentBrandPrintFields::setState(const DocumentPresentation &presentation,
                                        const QList<DocumentFormOption> &forms, bool enabled) {
    m_presentation = presentation;
    m_forms = forms;
    m_enabled = enabled;
    refresh();
}

// The pointer leads into m_forms, so it holds only until that list is next changed. With duplicate
// ids the first form wins.
const DocumentFormOption *DocumentBrandPrintFields::chosen() const {
    const QString id = m_presentation.value(kFormId);
    for (const DocumentFormOption &form : m_forms) {
        if (form.id == id) {
            return &form;
        }
    }
    return nullptr;
}

void DocumentBrandPrintFields::refresh() {
    QList<LedgraSelectField::Entry> entries{{QString(), QStringLiteral("Champs standards uniquement")}};
    for (const DocumentFormOption &form : m_forms) {
        entries.append({form.id, form.title});
    }
    m_form->setEntries(entries);
    const DocumentFormOption *form = chosen();
    // An id missing from the list shows as the standard entry, while m_presentation keeps that id
    // until the user chooses.
    m_form->setCurrentValue(form ? form->id : QString());
    m_form->setEnabled(m_enabled);
    m_noForms->setVisible(m_forms.isEmpty());
    // With forms f1 and f2, a stored "f1" or an empty id hides the message and "f9" shows it. A
    // stored id with no forms at all shows both messages.
    m_unknown->setVisible(!form && !m_presentation.value(kFormId).isEmpty());
    m_selector->setState(m_presentation, form ? form->fields : DocumentTextMap{}, m_enabled);
}

} // namespace ledgra
