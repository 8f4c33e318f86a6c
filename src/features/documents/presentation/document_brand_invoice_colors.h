#pragma once

#include "features/documents/domain/document_presentation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace ledgra {

class DocumentBrandColorPicker;
class DocumentBrandFieldsGrid;
class LedgraStatusLine;

// "Couleurs des factures": the brand's seven invoice colours over a sample of
// the invoices' gradient banner. A change hands on the presentation with that
// one brand key set.
class DocumentBrandInvoiceColors final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const DocumentPresentation &presentation)>;

    struct Entry {
        QString key;
        QString label;
    };
    static const QList<Entry> &entries();

    DocumentBrandInvoiceColors(DocumentPresentation presentation, bool enabled, std::optional<QString> workspaceId,
                               OnChanged onChanged, QWidget *parent = nullptr);

    // The owner's presentation after a change.
    void setPresentation(const DocumentPresentation &presentation, bool enabled);
    // The colour shown for a brand key, stored or default, "#RRGGBB".
    QString colorOf(const QString &key) const;
    bool validate();

    DocumentBrandColorPicker *picker(const QString &key) const;
    QWidget *banner() const { return m_banner; }

private:
    void refresh();

    DocumentPresentation m_presentation;
    bool m_enabled;
    std::optional<QString> m_workspaceId;
    OnChanged m_onChanged;
    QHash<QString, QString> m_colors;
    QWidget *m_banner;
    LedgraStatusLine *m_status;
    DocumentBrandFieldsGrid *m_grid;
    QList<DocumentBrandColorPicker *> m_pickers;
};

} // namespace ledgra
