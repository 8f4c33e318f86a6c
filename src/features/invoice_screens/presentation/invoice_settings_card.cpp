/*
 * Shows two sets of choices about a draft: its activity and document format, and the shop it
 * belongs to. The settings card writes each choice straight to the draft controller, whereas the
 * shop selector changes nothing itself and hands the chosen target to a callback. Neither follows
 * the draft by itself, so the owner calls their sync() after a change. For the selector, that call
 * also decides whether it is visible and whether it can be used.
 */
#include "features/invoice_screens/presentation/invoice_settings_card.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/domain/invoice_draft_format.h"

#include <QBoxLayout>
#include <QComboBox>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// ---- InvoiceSettingsCard ----

InvoiceSettingsCard::InvoiceSettingsCard(InvoiceDraftController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(u"invoiceSettingsCard"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new LedgraCard(u"Type et format"_s, this);
    outer->addWidget(card);

    m_template = new LedgraSelectField({.objectName = u"invoice-template"_s, .label = u"Activité"_s});
    QList<LedgraSelectField::Entry> templates;
    for (InvoiceTemplateType type : invoiceTemplateTypes()) {
        // Each entry pairs the type's name, which is the value handed back by the chosen signal,
        // with the label the user reads.
        templates.append({invoiceTemplateTypeName(type), invoiceTemplateTypeLabel(type)});
    }
    m_template->setEntries(templates);
    // The field's icon stands before whichever entry is shown.
    const QColor ink = palette().color(QPalette::ButtonText);
    // Icons belong to the combo box items, so this has to come after setEntries.
    for (int index = 0; index < m_template->comboBox()->count(); ++index) {
        m_template->comboBox()->setItemIcon(index, ledgraIcon(u"storefront"_s, ink));
    }
    // A name that matches no type is ignored and the draft keeps its template.
    connect(m_template, &LedgraSelectField::chosen, this, [this](const QString &name) {
        if (const std::optional<InvoiceTemplateType> type = invoiceTemplateTypeFromName(name)) {
            m_controller->updateTemplate(*type);
        }
    });
    m_format = new LedgraSelectField({.objectName = u"document-format"_s, .label = u"Document"_s});
    QList<LedgraSelectField::Entry> formats;
    for (InvoiceDocumentFormat format : invoiceDocumentFormats()) {
        formats.append({invoiceDocumentFormatName(format), invoiceDocumentFormatLabel(format)});
    }
    m_format->setEntries(formats);
    for (int index = 0; index < m_format->comboBox()->count(); ++index) {
        m_format->comboBox()->setItemIcon(index, ledgraIcon(u"description"_s, ink));
    }
    connect(m_format, &LedgraSelectField::chosen, this, [this](const QString &name) {
        if (const std::optional<InvoiceDocumentFormat> format = invoiceDocumentFormatFromName(name)) {
            m_controller->updateDocumentFormat(*format);
        }
    });

    // Both builders place the widgets they are given and create none. The parts come in the order
    // of the list passed to the switch, so parts[0] is the activity and parts[1] the document.
    // Equal stretch gives each half of the row.
    const auto wide = [](QVBoxLayout *root, const QList<QWidget *> &parts) {
        auto *row = new QHBoxLayout();
        row->setSpacing(12);
        row->addWidget(parts[0], 1);
        row->addWidget(parts[1], 1);
        root->addLayout(row);
    };
    const auto narrow = [](QVBoxLayout *root, const QList<QWidget *> &parts) {
        root->setSpacing(12);
        root->addWidget(parts[0]);
        root->addWidget(parts[1]);
    };
    m_columns = new LedgraBreakpointSwitch(kTwoColumnWidth, {m_template, m_format}, wide, narrow, card);
    m_columns->setObjectName(u"invoiceSettingsColumns"_s);
    card->body()->addSpacing(4);
    card->body()->addWidget(m_columns);
    // Comes last, since it selects values in fields that must already have their entries.
    sync();
}

bool InvoiceSettingsCard::isTwoColumns() const {
    return m_columns->isWide();
}

// Reads both values from the draft again, so a format chosen in another control shows here once
// this is called.
void InvoiceSettingsCard::sync() {
    const InvoiceDraft &draft = m_controller->draft();
    m_template->setCurrentValue(invoiceTemplateTypeName(draft.templateType()));
    m_format->setCurrentValue(invoiceDocumentFormatName(draft.documentFormat()));
}

// ---- InvoiceTargetSelector ----

InvoiceTargetSelector::InvoiceTargetSelector(QList<InvoiceDraftTarget> targets,
                                             std::function<void(InvoiceDraftTarget)> change, QWidget *parent)
    : QWidget(parent), m_targets(std::move(targets)), m_change(std::move(change)) {
    setObjectName(u"invoiceTargetSelector"_s);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    m_field = new LedgraSelectField({.objectName = u"invoice-target"_s, .label = u"Boutique"_s}, this);
    rows->addWidget(m_field);
    // The key is looked up in the list that last filled the field. The loop must end right after
    // the callback, which may lead back to sync() and replace m_candidates while it is being
    // walked.
    connect(m_field, &LedgraSelectField::chosen, this, [this](const QString &key) {
        for (const InvoiceDraftTarget &candidate : std::as_const(m_candidates)) {
            if (candidate.key() == key && m_change) {
                m_change(candidate);
                return;
            }
        }
    });
    // Stays hidden until a sync() finds at least two shops.
    hide();
}

// The draft's own shop is among the results when the given list has it. With shops A1 and A2 in
// one workspace and B1 in another, a draft in A1 gets A1 and A2, so the selector shows. A draft in
// B1 gets B1 alone, and it stays hidden.
QList<InvoiceDraftTarget> InvoiceTargetSelector::candidates(const InvoiceDraft &draft,
                                                            const QList<InvoiceDraftTarget> &targets) {
    QList<InvoiceDraftTarget> found;
    if (!draft.target()) {
        return found;
    }
    for (const InvoiceDraftTarget &target : targets) {
        if (target.workspaceId() == draft.target()->workspaceId()) {
            found.append(target);
        }
    }
    return found;
}

// One catalogue line is enough to hold the draft in its shop; lines without a catalogue item do
// not. A source reference holds it even when there are no lines.
bool InvoiceTargetSelector::canChange(const InvoiceDraft &draft, bool locked) {
    if (locked || draft.sourceReference()) {
        return false;
    }
    for (const InvoiceLineDraft &line : draft.lines()) {
        if (line.catalogItemId()) {
            return false;
        }
    }
    return true;
}

void InvoiceTargetSelector::sync(const InvoiceDraft &draft, bool locked) {
    m_candidates = candidates(draft, m_targets);
    // With fewer than two shops the field keeps its former entries, but it is hidden and they are
    // replaced before it is shown again.
    if (m_candidates.size() < 2) {
        hide();
        return;
    }
    QList<LedgraSelectField::Entry> entries;
    for (const InvoiceDraftTarget &candidate : std::as_const(m_candidates)) {
        entries.append({candidate.key(), candidate.storeName()});
    }
    m_field->setEntries(entries);
    // The target needs no test here: candidates() returns nothing for a draft without one, and
    // that case has already left above.
    m_field->setCurrentValue(draft.target()->key());
    // A draft that cannot move still shows its shop, in a disabled field.
    m_field->comboBox()->setEnabled(canChange(draft, locked));
    show();
}

} // namespace ledgra
