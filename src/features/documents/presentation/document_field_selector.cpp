/*
 * Shows a grid of rows with one A4 box and one POS box per row, and turns a click into a changed
 * copy of the presentation for the owner's callback. The widget does not adopt that copy itself:
 * m_presentation changes in setState(), so a tick lasts once the owner has passed the new
 * presentation back. The row list and the two box lists share one index, which is why
 * rebuildRows() fills all three together and refreshTicks() and box() can look up one by the
 * position of another.
 */
#include "features/documents/presentation/document_field_selector.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_section_header.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Keeps form keys apart from the standard ones: a form field keyed "phone" becomes "answer:phone"
// and cannot tick the client's phone row.
const QString kAnswer = QStringLiteral("answer:");

// Works on a copy, so the set passed in stays as it was. Removing before appending means a key
// that is already there is not doubled: ticking "phone" in [phone, logo] passes on [logo, phone],
// and unticking a key that is absent changes nothing.
DocumentTextSet toggled(const DocumentTextSet &set, const QString &key, bool checked) {
    QStringList values = set.values();
    values.removeAll(key);
    if (checked) {
        values.append(key);
    }
    return DocumentTextSet(values);
}

} // namespace

// The order here is the order on screen. The keys are what the A4 and POS sets hold, so renaming
// one would leave boxes unticked for presentations that carry the old key.
const QList<DocumentFieldSelector::Row> &DocumentFieldSelector::standardRows() {
    static const QList<Row> rows{
        {QStringLiteral("phone"), QStringLiteral("Téléphone client")},
        {QStringLiteral("email"), QStringLiteral("E-mail client")},
        {QStringLiteral("author"), QStringLiteral("Auteur de la facture")},
        {QStringLiteral("address"), QStringLiteral("Adresse client")},
        {QStringLiteral("logo"), QStringLiteral("Logo")},
        {QStringLiteral("stamp"), QStringLiteral("Cachet")},
        {QStringLiteral("signature"), QStringLiteral("Signature")},
        {QStringLiteral("website"), QStringLiteral("QR code du site")},
        {QStringLiteral("whatsapp"), QStringLiteral("QR code WhatsApp")},
        {QStringLiteral("conditions"), QStringLiteral("Conditions")},
        {QStringLiteral("refund_policy"), QStringLiteral("Politique de remboursement")},
        {QStringLiteral("privacy_policy"), QStringLiteral("Politique de confidentialité")},
        {QStringLiteral("message"), QStringLiteral("Message de fin")},
    };
    return rows;
}

// Each key must also be in standardRows(), or the reset would select something that has no box to
// show it.
const DocumentTextSet &DocumentFieldSelector::defaultA4() {
    static const DocumentTextSet set{QStringLiteral("phone"), QStringLiteral("email"), QStringLiteral("author"),
                                     QStringLiteral("logo")};
    return set;
}

const DocumentTextSet &DocumentFieldSelector::defaultPos() {
    static const DocumentTextSet set{QStringLiteral("phone"), QStringLiteral("author"), QStringLiteral("logo")};
    return set;
}

// The copy detaches on the first append, so the shared standard list keeps its 13 rows. With one
// form field keyed "size", the result has 14 rows and the last key is "answer:size".
QList<DocumentFieldSelector::Row> DocumentFieldSelector::rowsFor(const DocumentTextMap &formFields) {
    QList<Row> rows = standardRows();
    for (const auto &[key, title] : formFields) {
        rows.append({kAnswer + key, title});
    }
    return rows;
}

// rebuildRows() comes last because it needs the grid, its host and the presentation in place.
DocumentFieldSelector::DocumentFieldSelector(DocumentPresentation presentation, OnChanged onChanged,
                                             DocumentTextMap formFields, QWidget *parent)
    : QWidget(parent), m_presentation(std::move(presentation)), m_onChanged(std::move(onChanged)),
      m_formFields(std::move(formFields)) {
    setObjectName(QStringLiteral("print-field-selector"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new LedgraSectionHeader(
        QStringLiteral("Informations imprimées"),
        QStringLiteral("Choisissez séparément les informations A4 et POS. Les liens privés et pièces jointes sont "
                       "représentés par une mention Quorel."),
        this));

    auto *heading = new QHBoxLayout;
    heading->addStretch(1);
    for (const QString &title : {QStringLiteral("A4"), QStringLiteral("POS")}) {
        QLabel *label = ledgraPlainLabel(title, this, {.alignment = Qt::AlignCenter, .role = LedgraRole::fieldLabel,
                                                       .wrap = false});
        // Same width as the minimum of grid columns 1 and 2 below; the three have to change
        // together.
        label->setFixedWidth(kColumnWidth);
        heading->addWidget(label);
    }
    column->addLayout(heading);

    m_reset = new LedgraActionButton(ledgraIcon(QStringLiteral("restore")),
                                     QStringLiteral("Réinitialiser les préférences par défaut"),
                                     LedgraActionStyle::text, this);
    m_reset->setObjectName(QStringLiteral("print-fields-reset"));
    connect(m_reset, &QAbstractButton::clicked, this, [this] {
        if (m_enabled && m_onChanged) {
            // Both sets go out in one call, so the owner sees one change. The defaults hold no
            // "answer:" keys, so ticked form answers are dropped too.
            m_onChanged(m_presentation.withA4Fields(defaultA4()).withPosFields(defaultPos()));
        }
    });
    column->addWidget(m_reset, 0, Qt::AlignLeft);

    m_rowsHost = new QWidget(this);
    m_grid = new QGridLayout(m_rowsHost);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(4);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnMinimumWidth(1, kColumnWidth);
    m_grid->setColumnMinimumWidth(2, kColumnWidth);
    column->addWidget(m_rowsHost);
    rebuildRows();
}

void DocumentFieldSelector::setState(const DocumentPresentation &presentation, const DocumentTextMap &formFields,
                                     bool enabled) {
    m_presentation = presentation;
    m_enabled = enabled;
    // Compares the finished rows, so a new key, label or order rebuilds the grid, while a mere
    // change of ticks keeps the existing boxes and their keyboard focus. Both branches read
    // m_presentation, which is why it is stored first.
    if (rowsFor(formFields) != m_rows) {
        m_formFields = formFields;
        rebuildRows();
    } else {
        refreshTicks();
    }
    m_reset->setEnabled(enabled);
    // Covers the mouse for the whole host; disabling the boxes below also stops the keyboard.
    m_rowsHost->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    for (QCheckBox *box : std::as_const(m_a4Boxes) + m_posBoxes) {
        box->setEnabled(enabled);
    }
}

void DocumentFieldSelector::rebuildRows() {
    // A tick may be what led here: the old rows go later, hidden at once.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item but not its widget, so the two are released
        // separately.
        delete item;
    }
    m_a4Boxes.clear();
    m_posBoxes.clear();
    m_rows = rowsFor(m_formFields);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row row = m_rows.at(i);
        m_grid->addWidget(ledgraPlainLabel(row.label, m_rowsHost, {.objectName = QStringLiteral("print-label-") + row.key}),
                          int(i), 0);
        for (const bool pos : {false, true}) {
            auto *box = new QCheckBox(m_rowsHost);
            box->setObjectName((pos ? QStringLiteral("print-pos-") : QStringLiteral("print-a4-")) + row.key);
            box->setAccessibleName(row.label + QStringLiteral(" · ") + (pos ? QStringLiteral("POS") : QStringLiteral("A4")));
            box->setEnabled(m_enabled);
            const QString key = row.key;
            // Listens to clicked, which setChecked() does not emit, so refreshTicks() cannot come
            // back into ticked(). The key is captured by value because the row it comes from ends
            // with this iteration.
            connect(box, &QCheckBox::clicked, this, [this, key, pos](bool checked) { ticked(key, pos, checked); });
            m_grid->addWidget(box, int(i), pos ? 2 : 1, Qt::AlignCenter);
            (pos ? m_posBoxes : m_a4Boxes).append(box);
        }
    }
    refreshTicks();
}

// Needs the three lists to be of equal length. Keys in the presentation without a row are not
// shown, yet they stay in its sets and travel on with the next tick.
void DocumentFieldSelector::refreshTicks() {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // Keeps listeners on the box's toggled signal from taking a redraw for a user's change.
        const QSignalBlocker a4(m_a4Boxes.at(i));
        m_a4Boxes.at(i)->setChecked(m_presentation.a4Fields().contains(m_rows.at(i).key));
        const QSignalBlocker pos(m_posBoxes.at(i));
        m_posBoxes.at(i)->setChecked(m_presentation.posFields().contains(m_rows.at(i).key));
    }
}

void DocumentFieldSelector::ticked(const QString &key, bool pos, bool checked) {
    if (!m_enabled || !m_onChanged) {
        // Qt has already flipped the box by the time clicked arrives, so a refused tick must be
        // undone here.
        refreshTicks();
        return;
    }
    const DocumentPresentation next =
        pos ? m_presentation.withPosFields(toggled(m_presentation.posFields(), key, checked))
            : m_presentation.withA4Fields(toggled(m_presentation.a4Fields(), key, checked));
    // The owner decides: the box shows the stored state until it answers.
    refreshTicks();
    // Last on purpose: the callback may call setState() at once and replace the rows. Unticking
    // "logo" with A4 [phone, logo] hands over A4 [phone] and leaves POS alone.
    m_onChanged(next);
}

// Form answers are found under their prefixed key; a key without a row gives nullptr.
QCheckBox *DocumentFieldSelector::box(const QString &key, bool pos) const {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key) {
            return (pos ? m_posBoxes : m_a4Boxes).at(i);
        }
    }
    return nullptr;
}

} // namespace ledgra
