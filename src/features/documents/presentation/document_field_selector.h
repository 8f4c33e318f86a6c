#pragma once

#include "features/documents/domain/document_presentation.h"

#include <QCheckBox>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;

namespace ledgra {

class LedgraActionButton;

// "Informations imprimées": which pieces of information A4 documents and POS
// receipts print, the standard ones and the chosen form's answers. Holds no
// state: every tick hands the owner a presentation with that one set changed.
class DocumentFieldSelector final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const DocumentPresentation &presentation)>;

    struct Row {
        QString key;
        QString label;

        friend bool operator==(const Row &, const Row &) = default;
    };

    static constexpr int kColumnWidth = 54;
    static const QList<Row> &standardRows();
    static const DocumentTextSet &defaultA4();
    static const DocumentTextSet &defaultPos();
    // The standard rows, then one "answer:" row per form field in its order.
    static QList<Row> rowsFor(const DocumentTextMap &formFields);

    DocumentFieldSelector(DocumentPresentation presentation, OnChanged onChanged, DocumentTextMap formFields,
                          QWidget *parent = nullptr);

    void setState(const DocumentPresentation &presentation, const DocumentTextMap &formFields, bool enabled);

    const QList<Row> &rows() const { return m_rows; }
    QCheckBox *box(const QString &key, bool pos) const;
    LedgraActionButton *resetButton() const { return m_reset; }

private:
    void rebuildRows();
    void refreshTicks();
    void ticked(const QString &key, bool pos, bool checked);

    DocumentPresentation m_presentation;
    OnChanged m_onChanged;
    DocumentTextMap m_formFields;
    bool m_enabled = true;
    QList<Row> m_rows;
    QList<QCheckBox *> m_a4Boxes;
    QList<QCheckBox *> m_posBoxes;
    QWidget *m_rowsHost;
    QGridLayout *m_grid;
    LedgraActionButton *m_reset;
};

} // namespace ledgra
