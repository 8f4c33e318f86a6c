#pragma once

#include "features/invoices/application/invoice_draft_line_updates.h"
#include "features/invoices/domain/connected_import_catalog_item.h"
#include "features/invoices/domain/invoice_draft.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QToolButton;

namespace ledgra {

class InvoiceCatalogDropdown;
class InvoiceDraftController;
class LedgraActionButton;
class LedgraAmountField;
class LedgraCard;
class LedgraFieldRow;

// Shop orders carry their products: their lines are read only.
bool isShopSourcedDraft(const InvoiceDraft &draft);
// Form answers and Tellura records declared their amounts.
bool isFormOrHistorySourcedDraft(const InvoiceDraft &draft);

struct InvoiceLineEditorState {
    InvoiceLineDraft line;
    QString currencyCode;
    qint64 maximumQuantity = 0;
    qint64 maximumUnitPrice = 0;
    bool canRemove = false;
    bool canChangePrice = false;
    bool shopSourced = false;
    std::optional<InvoiceDraftTarget> target; // with a loader: the catalogue dropdown
};

struct InvoiceLineEditorActions {
    std::function<void(qint64 lineId, const InvoiceLineEdit &edit)> changed;
    std::function<void(qint64 lineId)> removed;
    std::function<void(qint64 lineId)> clearCatalog;
    std::function<void(qint64 lineId, const ConnectedImportCatalogItem &item)> selected;
    InvoiceCatalogLoader loadCatalog;
};

// One line: its product (a catalogue dropdown, a free description or the shop's
// product), quantity, unit price, total and delete button. The fields show
// what the user typed; a new catalogue selection recreates them with the
// line's values, and a refused edit puts the draft's value back.
class InvoiceLineEditor final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 690;

    InvoiceLineEditor(InvoiceLineEditorState state, InvoiceLineEditorActions actions, QWidget *parent = nullptr);

    void sync(const InvoiceLineEditorState &state);
    // The draft's values again, after the controller refused an edit.
    void restoreFromDraft();
    bool isWide() const noexcept { return m_wide; }
    LedgraAmountField *quantityField() const { return m_quantity; }
    LedgraAmountField *priceField() const { return m_price; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString key(const QString &prefix) const;
    void buildFields();
    void arrange();
    void present();

    InvoiceLineEditorState m_state;
    InvoiceLineEditorActions m_actions;
    qint64 m_fieldsRevision = -1;
    bool m_wide = true;
    QWidget *m_product = nullptr; // the selector or the description field
    LedgraFieldRow *m_description = nullptr;
    InvoiceCatalogDropdown *m_dropdown = nullptr;
    LedgraFieldRow *m_shopProduct = nullptr;
    QToolButton *m_unlink = nullptr;
    LedgraAmountField *m_quantity = nullptr;
    LedgraAmountField *m_price = nullptr;
    QWidget *m_total = nullptr;
    QLabel *m_totalValue = nullptr;
    QToolButton *m_delete = nullptr;
    QBoxLayout *m_layout = nullptr;
};

struct InvoiceLinesCardInputs {
    InvoiceDraftController *controller = nullptr; // required
    InvoiceCatalogLoader loadCatalog;             // none: free descriptions only
};

// "Produits et services": one editor per line of the draft, kept by line id.
class InvoiceLinesCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr qsizetype kMaximumLines = 100;

    explicit InvoiceLinesCard(InvoiceLinesCardInputs inputs, QWidget *parent = nullptr);

    void setCanChangePrice(bool canChangePrice);
    void sync();
    InvoiceLineEditor *editor(qint64 lineId) const { return m_editors.value(lineId); }

private:
    void guarded(qint64 lineId, const std::function<void()> &edit);

    InvoiceLinesCardInputs m_inputs;
    bool m_canChangePrice = false;
    LedgraCard *m_card = nullptr;
    LedgraActionButton *m_add = nullptr;
    QLabel *m_limit = nullptr;
    QLabel *m_currencyHelp = nullptr;
    QLabel *m_sourceNote = nullptr;
    QWidget *m_list = nullptr;
    QBoxLayout *m_rows = nullptr;
    QMap<qint64, InvoiceLineEditor *> m_editors;
    QList<QWidget *> m_dividers;
};

} // namespace ledgra
