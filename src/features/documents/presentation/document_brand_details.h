#pragma once

#include "features/documents/data/document_brand_countries.h"
#include "features/documents/domain/document_presentation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace ledgra {

class DocumentBrandInvoiceColors;
class DocumentBrandPhone;
class DocumentContractEditor;
class KeyedSlot;
class LedgraFieldRow;
class LedgraSelectField;

// "Coordonnées et politiques": the brand's model, identity, contacts, links,
// policies, colours and conditions. It edits nothing itself: every edit goes
// to the owner as a whole new presentation. Typed texts stay as typed until
// the revision changes; the checks run only when the owner validates.
class DocumentBrandDetails final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const DocumentPresentation &presentation)>;

    struct TextField {
        QString key;
        QString label;
        bool multiLine = false;
    };

    DocumentBrandDetails(DocumentPresentation presentation, OnChanged onChanged, bool enabled,
                         QList<BrandCountry> countries, std::optional<QString> workspaceId,
                         QWidget *parent = nullptr);

    // The owner's presentation after every change; a new revision starts every
    // field again from the stored text.
    void setPresentation(const DocumentPresentation &presentation, bool enabled);
    // Shows each failed check under its field; true when all passed.
    bool validate();

    // 8000 for "conditions…", 4000 for "…_policy", 500 for the rest.
    static int lengthLimit(const QString &key);
    // The message of a failed check of a text field, or an empty text.
    static QString checkText(const QString &key, const QString &text);
    // The models offered while `current` is the model: retail, training and
    // fitness always, service and subscription only when current.
    static QStringList offeredModels(const QString &current);
    // The text fields in display order (identity grid, then the POS conditions).
    static const QList<TextField> &textFields();

    LedgraSelectField *modelChooser() const { return m_model; }
    LedgraFieldRow *field(const QString &key) const { return m_fields.value(key); }
    LedgraFieldRow *confirmation() const { return m_confirmation; }
    DocumentBrandPhone *phone(bool secondary) const;
    DocumentContractEditor *contractEditor() const;
    DocumentBrandInvoiceColors *colors() const { return m_colors; }

private:
    void set(const QString &key, const QString &text);
    void restart();
    void presentKeyed();
    void refreshModels();

    DocumentPresentation m_presentation;
    OnChanged m_onChanged;
    bool m_enabled;
    QList<BrandCountry> m_countries;
    LedgraSelectField *m_model;
    QHash<QString, LedgraFieldRow *> m_fields;
    LedgraFieldRow *m_confirmation;
    KeyedSlot *m_phone;
    KeyedSlot *m_phoneSecondary;
    KeyedSlot *m_contract;
    DocumentBrandInvoiceColors *m_colors;
};

} // namespace ledgra
