/*
 * Shows the purpose of a count, a help text for it and a field for the counted quantity. m_mode is
 * the single source for the first two: a user's choice or setMode() changes it, then refresh()
 * copies it to the drop-down and the help line. Only a user's choice is reported to the owner
 * through m_onMode. The quantity stays plain text here and is not touched by a mode change.
 */
#include "features/stock/presentation/stock_inventory_count_fields.h"

#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_select_field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the order of the drop-down and is also what modeNamed() searches, so a mode left out here
// can be neither offered nor recognised.
const StockInventoryEntryMode kModes[] = {StockInventoryEntryMode::initial, StockInventoryEntryMode::recount,
                                          StockInventoryEntryMode::rebase};

// Turns the name reported by the drop-down back into a mode; an unknown name gives none, which the
// caller ignores.
std::optional<StockInventoryEntryMode> modeNamed(const QString &name) {
    for (StockInventoryEntryMode mode : kModes) {
        if (stockInventoryEntryModeName(mode) == name) {
            return mode;
        }
    }
    return std::nullopt;
}

} // namespace

QString StockInventoryCountFields::help(StockInventoryEntryMode mode) {
    switch (mode) {
    case StockInventoryEntryMode::initial:
        return u"Première base uniquement si la quantité est inconnue à cet emplacement. Pour une livraison "
               u"supplémentaire, utilisez Enregistrer une entrée."_s;
    case StockInventoryEntryMode::recount:
        return u"Saisissez le total réellement présent, pas la quantité à ajouter. Un écart daté sera enregistré ; "
               u"les anciennes opérations restent conservées."_s;
    case StockInventoryEntryMode::rebase:
        return u"Repartir du total compté à la date effective, par exemple après des ventes hors Ledgra. Les ventes "
               u"postérieures restent déduites ; aucun historique n’est effacé. Une approbation financière "
               u"indépendante peut être requise."_s;
    }
    return {};
}

StockInventoryCountFields::StockInventoryCountFields(StockInventoryEntryMode mode, ModeAction onMode, QWidget *parent)
    : QWidget(parent), m_mode(mode), m_onMode(std::move(onMode)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_modeField = new LedgraSelectField({.objectName = u"stock-inventory-mode"_s, .label = u"But du comptage"_s}, this);
    QList<LedgraSelectField::Entry> entries;
    for (StockInventoryEntryMode each : kModes) {
        // The first part is the value that the chosen signal is matched against, the second is
        // what the user reads.
        entries.append({stockInventoryEntryModeName(each), stockInventoryEntryModeLabel(each)});
    }
    m_modeField->setEntries(entries);
    connect(m_modeField, &LedgraSelectField::chosen, this, [this](const QString &name) {
        const std::optional<StockInventoryEntryMode> chosen = modeNamed(name);
        // Choosing the current mode again does not call the owner. This also stops any echo from
        // refresh(), as m_mode already holds the new value by then.
        if (!chosen || *chosen == m_mode) {
            return;
        }
        // The mode and the help line are updated before the owner is called, so mode() is already
        // right inside the callback, and a setMode() made there is not overwritten afterwards.
        m_mode = *chosen;
        refresh();
        if (m_onMode) {
            m_onMode(m_mode);
        }
    });
    layout->addWidget(m_modeField);
    m_help = ledgraPlainLabel({}, this, {.objectName = u"stock-inventory-mode-help"_s,
                                         .foreground = QPalette::PlaceholderText});
    layout->addWidget(m_help);
    m_quantity = new LedgraFieldRow({.objectName = u"stock-inventory-quantity"_s,
                                     .label = u"Quantité physique comptée"_s,
                                     .helper = u"Zéro est une quantité réelle. Aucune valeur n’est préremplie."_s,
                                     .maxLength = 16},
                                    this);
    // Only a hint for on-screen keyboards: it does not check the text, so the reader of
    // quantityText() must parse it.
    m_quantity->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(m_quantity, &LedgraFieldRow::submitted, this, &StockInventoryCountFields::submitted);
    layout->addWidget(m_quantity);
    refresh();
}

void StockInventoryCountFields::setMode(StockInventoryEntryMode mode) {
    m_mode = mode;
    refresh();
}

// Blocks the user's input only: the typed quantity is kept, and setMode() and clearQuantity()
// still work.
void StockInventoryCountFields::setDisabled(bool disabled) {
    m_modeField->comboBox()->setEnabled(!disabled);
    m_quantity->setReadOnly(disabled);
    m_quantity->lineEdit()->setEnabled(!disabled);
}

// The text as typed. Empty means that nothing was entered, which differs from "0", a real count of
// zero.
QString StockInventoryCountFields::quantityText() const {
    return m_quantity->text();
}

void StockInventoryCountFields::clearQuantity() {
    m_quantity->setText({});
}

// Reads m_mode, so callers must set it first.
void StockInventoryCountFields::refresh() {
    m_modeField->setCurrentValue(stockInventoryEntryModeName(m_mode));
    m_help->setText(help(m_mode));
}

} // namespace ledgra
