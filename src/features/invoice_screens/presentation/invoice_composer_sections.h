#pragma once

#include "core/widgets/ledgra_breakpoint_switch.h"
#include "features/invoice_screens/presentation/document_exact_preview.h"
#include "features/invoice_screens/presentation/invoice_author_editors.h"
#include "features/invoices/application/invoice_section.h"
#include "features/invoices/domain/invoice_creation_context.h"
#include "features/invoices/domain/invoice_draft.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace ledgra {

class LedgraExpandableRow;

class DocumentExactPreview;
class InvoiceCustomerCard;
class InvoiceDraftController;
class InvoiceLinesCard;
class InvoiceQuorelDetailsCard;
class InvoiceSettingsCard;
class InvoiceShopAddressMapping;
class InvoiceShopProductComparison;
class InvoiceTargetSelector;
class InvoicePaymentTermsCard;
class InvoiceRetailControls;
class InvoiceSummaryCard;
class KeyedSlot;
class LedgraClipboard;
class LedgraPickers;
class InvoiceSectionController;
class LedgraActionButton;
class LedgraBreakpointSwitch;
class LedgraCard;
class LedgraFieldRow;
class LedgraHidingStack;
class LedgraMenuButton;
struct InvoiceIssueComposition;

enum class InvoiceEntryTab { client, products, payment, discount };
// "client", "products", …
QString invoiceEntryTabName(InvoiceEntryTab tab);

// The entry form's tab bar: four buttons, the amounts-error row that opens
// Paiement, and the four contents kept mounted, one shown.
class InvoiceEntryTabs final : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceEntryTabs(QWidget *parent = nullptr);

    InvoiceEntryTab current() const noexcept { return m_current; }
    // Takes the focus from the field that holds it, then shows the tab.
    void select(InvoiceEntryTab tab);
    void setAmountsError(const std::optional<QString> &error);
    QWidget *content(InvoiceEntryTab tab) const;
    QWidget *errorRow() const { return m_errorRow; }

signals:
    void currentChanged(InvoiceEntryTab tab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void present();

    InvoiceEntryTab m_current = InvoiceEntryTab::client;
    QList<LedgraActionButton *> m_buttons;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorText = nullptr;
    LedgraHidingStack *m_stack = nullptr;
};

// The card beside or instead of the entry form: its format menu and the
// exact preview once the draft carries its brand settings.
class InvoicePreviewPanel final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kNoPresentation =
        QStringLiteral("Chargez les réglages de marque pour afficher la facture.");

    InvoicePreviewPanel(LedgraClock &clock, InvoicePreviewRender render, QWidget *parent = nullptr);

    void sync(const InvoiceDraft &draft, const std::optional<QString> &proposedNumber);
    void setPreviewHeight(int height);
    DocumentExactPreview *exactPreview() const { return m_exact; }
    LedgraMenuButton *formatMenu() const { return m_format; }

signals:
    void formatChosen(InvoiceDocumentFormat format);

private:
    LedgraClock &m_clock;
    InvoicePreviewRender m_render;
    int m_height = 360;
    LedgraCard *m_card = nullptr;
    LedgraMenuButton *m_format = nullptr;
    QLabel *m_noPresentation = nullptr;
    DocumentExactPreview *m_exact = nullptr;
};

struct InvoiceComposerSectionsInputs {
    InvoiceDraftController *controller = nullptr;        // required
    InvoiceSectionController *sections = nullptr;        // none: the edit section
    const InvoiceIssueComposition *composition = nullptr; // none: no composition
    LedgraClock *clock = nullptr;                         // none: the system clock
    InvoicePreviewRender previewPdf;                      // none: no preview operation
    LedgraPickers *pickers = nullptr;                     // none: the date buttons do nothing
    LedgraClipboard *clipboard = nullptr;                 // none: no e-mail copy button
    InvoiceAvatarSource avatars;                          // none: the person icon for every author
};

// The composer's body: the numbering and brand rows, then the workspace that
// splits the preview and the entry form from 1000 px on. Every part stays
// mounted while hidden and is synced, not rebuilt, at each change.
class InvoiceComposerSections final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSplitBreakpoint = 1000;

    explicit InvoiceComposerSections(InvoiceComposerSectionsInputs inputs, QWidget *parent = nullptr);
    ~InvoiceComposerSections() override;

    // Blocks clicks, keys and the format menu of the workspace.
    void setLocked(bool locked);
    void setProposedNumber(const std::optional<QString> &number);
    // The workspace's reload count: a clean brand loader reads again.
    void setRevision(qint64 revision);
    // The creation context's price right (none while it is not loaded).
    void setCanChangePrice(std::optional<bool> contextAnswer);
    // The target's creation context (none while it is not loaded).
    void setCreationContext(const std::optional<InvoiceCreationContext> &context);
    // The split follows this widget's width (the page's) rather than the body's own.
    void measureWidthOf(QWidget *page);
    void sync();

    InvoiceEntryTabs *tabs() const { return m_tabs; }
    InvoicePreviewPanel *previewPanel() const { return m_preview; }
    InvoiceLinesCard *linesCard() const { return m_lines; }
    InvoiceSummaryCard *summaryCard() const { return m_summary; }
    KeyedSlot *brandLoader() const { return m_brand; }
    InvoiceRetailControls *retailControls() const { return m_retail; }
    InvoicePaymentTermsCard *paymentTermsCard() const { return m_paymentTerms; }
    InvoiceAuthorSection *authorSection() const { return m_author; }
    // The Client tab's card and the Client section's.
    InvoiceCustomerCard *customerCard() const { return m_customerCard; }
    InvoiceCustomerCard *customerSectionCard() const { return m_customerSectionCard; }
    LedgraBreakpointSwitch *workspace() const { return m_workspace; }
    bool isSplit() const;
    InvoiceSettingsCard *settingsCard() const { return m_settingsCard; }
    InvoiceQuorelDetailsCard *detailsCard() const { return m_detailsCard; }
    LedgraExpandableRow *provenanceRow() const { return m_provenance; }
    InvoiceTargetSelector *targetSelector() const { return m_targetSelector; }
    InvoiceShopProductComparison *shopComparison() const { return m_shopComparison; }
    InvoiceShopAddressMapping *shopAddressMapping() const { return m_shopAddressMapping; }

    // Where the later cards go; each is an empty named slot until then.
    QWidget *slot(const QString &objectName) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeSlot(const QString &objectName, QWidget *parent);
    void ensurePreview();
    void arrange();
    int windowHeight() const;
    InvoiceSection currentSection() const;

    InvoiceComposerSectionsInputs m_inputs;
    std::optional<QString> m_proposedNumber;
    std::optional<bool> m_contextCanChangePrice;
    InvoiceLinesCard *m_lines = nullptr;
    InvoiceSummaryCard *m_summary = nullptr;
    KeyedSlot *m_brand = nullptr;
    InvoiceRetailControls *m_retail = nullptr;
    bool m_retailScans = false;
    qint64 m_revision = 0;
    QList<QWidget *> m_slots;
    QWidget *m_referenceSlot = nullptr;
    QWidget *m_entry = nullptr;
    QWidget *m_sectionCards = nullptr;
    QWidget *m_customerSection = nullptr;
    QWidget *m_settingsSection = nullptr;
    QWidget *m_quorelSection = nullptr;
    QLabel *m_noQuorel = nullptr;
    InvoiceEntryTabs *m_tabs = nullptr;
    InvoicePaymentTermsCard *m_paymentTerms = nullptr;
    InvoiceAuthorSection *m_author = nullptr;
    InvoiceCustomerCard *m_customerCard = nullptr;
    InvoiceCustomerCard *m_customerSectionCard = nullptr;
    QWidget *m_form = nullptr;
    QScrollArea *m_formScroll = nullptr;
    QWidget *m_previewHolder = nullptr;
    InvoicePreviewPanel *m_preview = nullptr;
    LedgraBreakpointSwitch *m_workspace = nullptr;
    InvoiceSettingsCard *m_settingsCard = nullptr;
    InvoiceQuorelDetailsCard *m_detailsCard = nullptr;
    LedgraExpandableRow *m_provenance = nullptr;
    InvoiceQuorelDetailsCard *m_provenanceCard = nullptr;
    InvoiceTargetSelector *m_targetSelector = nullptr;
    InvoiceShopProductComparison *m_shopComparison = nullptr;
    InvoiceShopAddressMapping *m_shopAddressMapping = nullptr;
};

} // namespace ledgra
