#pragma once

#include "core/async/alive_guard.h"
#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/application/catalog_item_editor_controller.h"

#include <optional>

class QScrollArea;

namespace ledgra {

class FinancialChoiceField;
class KeyedSlot;
class LedgraActionButton;
class LedgraStatusLine;
class LedgraThinBar;
class SecureRandomSource;
class CatalogItemFields;

// The currency of the article form: the offered codes, then the current one
// when it is not among them. Only a new article may change it; every choice
// goes to the action, the current code included.
class CatalogCurrencySelector final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;

    explicit CatalogCurrencySelector(QWidget *parent);

    void sync(const QString &currentCode, bool enabled);
    FinancialChoiceField *field() const { return m_field; }

signals:
    void chosen(const QString &code);

private:
    FinancialChoiceField *m_field;
    QString m_listedCode;
};

// The article form, once its currency is known. Its result: true after a
// save, false after "Fermer", none after the title's close button; nothing
// closes it while it saves.
class CatalogResolvedItemEditor final : public LedgraDialog {
    Q_OBJECT
public:
    CatalogResolvedItemEditor(CatalogItemEditor editor, const QString &currencyCode, SecureRandomSource &random,
                              QWidget *anchor);

    CatalogItemEditorController *controller() const { return m_controller; }
    const std::optional<bool> &outcome() const noexcept { return m_outcome; }
    CatalogItemFields *fields() const;
    LedgraActionButton *saveButton() const { return m_save; }

    void save();

private:
    QCoro::Task<void> saveAndClose();
    void refresh();

    CatalogItemEditorController *m_controller;
    LedgraThinBar *m_loading;
    LedgraActionButton *m_retryAccess;
    CatalogCurrencySelector *m_currency;
    KeyedSlot *m_fields;
    LedgraStatusLine *m_error;
    LedgraActionButton *m_close;
    LedgraActionButton *m_save;
    std::optional<bool> m_outcome;
    AliveGuard m_alive;
};

} // namespace ledgra
