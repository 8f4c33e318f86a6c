#pragma once

#include "features/catalog/application/catalog_administration_controller.h"
#include "features/catalog/application/catalog_items_view.h"

#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;

namespace ledgra {

class CatalogDropdown;
class CorrespondenceSelector;
class LedgraActionButton;
class LedgraPinnedDataTable;
class LedgraSwitchRow;
class LedgraUrlLauncher;

// Opens a shop's product page in the external browser; a refusal or failure
// says so for 4 s in the message area of `from`, if it is still shown.
void launchCatalogSource(QWidget *from, LedgraUrlLauncher &launcher, const QUrl &address);

// "Fiches produit source": each source's details, with its public page and
// its edit page in the shop when they pass the address gate.
void showCatalogPublicSources(QWidget *from, LedgraUrlLauncher &launcher, const CatalogRecord::Sources &sources);

// "Actif" in blue or "Inactif" in red, on a pale tint of the colour.
class CatalogProductStatus final : public QWidget {
public:
    explicit CatalogProductStatus(bool active, QWidget *parent = nullptr);

    bool isActive() const noexcept { return m_active; }
    // Opaque blue or red for the palette's brightness.
    static QColor colourFor(bool active, bool dark);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active;
    QString m_word;
};

// A flat text button that tells whether Control was held when it was pressed.
class CatalogLinkButton final : public QPushButton {
    Q_OBJECT
public:
    explicit CatalogLinkButton(const QString &text, QWidget *parent = nullptr);
    QString fullText() const { return m_full; }

signals:
    void pressedWith(Qt::KeyboardModifiers modifiers);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_full;
    Qt::KeyboardModifiers m_modifiers;
};

// The table of the catalog page: the controller's records filtered by two
// switches and two selectors, sorted by one column, with the summary line
// that says how far the totals can be trusted. It owns only its view state
// (filters, switches, sort, widths), which survives every new set of inputs,
// and never reads the backend: the page passes the actions in.
class CatalogItemsList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFilterBreakpoint = 650;

    struct Actions {
        std::function<void()> nextPage;
        std::function<void(const CatalogRecord &)> edit;
        std::function<void(const CatalogRecord &)> status;
        // None: no correspondence button and no cell menu.
        std::function<void(const CatalogRecord &)> correspondence;
        std::function<void(const QSet<QString> &)> selectionChanged;
    };

    CatalogItemsList(Actions actions, LedgraUrlLauncher &launcher, QWidget *parent = nullptr);
    ~CatalogItemsList() override;

    static CatalogItemsInputs inputsOf(const CatalogAdministrationController &controller);

    void setInputs(CatalogItemsInputs inputs, QSet<QString> selection);

    const CatalogItemsListState &state() const noexcept { return m_state; }
    const std::vector<CatalogRecord> &filteredRecords() const noexcept { return m_filtered; }
    const std::vector<CatalogRecord> &displayedRecords() const noexcept { return m_displayed; }
    QString summaryText() const;
    LedgraPinnedDataTable *table() const { return m_table; }
    LedgraSwitchRow *commercialPagesSwitch() const { return m_commercialSwitch; }
    LedgraSwitchRow *oldReferencesSwitch() const { return m_oldSwitch; }
    CatalogDropdown *statusSelector() const { return m_statusSelector; }
    CorrespondenceSelector *correspondenceSelector() const { return m_correspondenceSelector; }

    // What a press on a record's name does (with Control: the edit pages).
    void pressName(const CatalogRecord &record, bool control);
    void selectAll(bool selected);

private:
    void render();
    QList<int> tableWidths() const;
    QWidget *cell(QWidget *content, const CatalogRecord &record) const;
    QWidget *textCell(const QString &text, bool numeric) const;
    QWidget *nameCell(const CatalogRecord &record);
    QWidget *sourcesCell(const CatalogRecord &record);
    QWidget *actionsCell(const CatalogRecord &record);
    void handOver(QSet<QString> selection);

    Actions m_actions;
    LedgraUrlLauncher &m_launcher;
    CatalogItemsListState m_state;
    CatalogItemsInputs m_inputs;
    QSet<QString> m_selection;
    std::vector<CatalogRecord> m_filtered;
    std::vector<CatalogRecord> m_displayed;

    LedgraSwitchRow *m_commercialSwitch;
    LedgraSwitchRow *m_oldSwitch;
    CatalogDropdown *m_statusSelector;
    CorrespondenceSelector *m_correspondenceSelector;
    QLabel *m_summary;
    QScrollArea *m_tableScroll;
    LedgraPinnedDataTable *m_table;
    LedgraActionButton *m_more;
    QLabel *m_sortNote;
};

} // namespace ledgra
