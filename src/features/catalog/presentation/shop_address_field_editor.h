#pragma once

#include "core/widgets/ledgra_dialog.h"
#include "features/catalog/domain/shop_address_mapping.h"
#include "features/catalog/domain/shop_mapping_source.h"

#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;
class LedgraMenuButton;
class LedgraStatusLine;

// The rule of one address field: the source's automatic rule, a JSON Pointer
// of the member's choice, or nothing for a field that is not required. Opened
// with LedgraDialog::ask; once accepted, rule() holds "auto", "ignore" or the
// trimmed path.
class ShopAddressFieldEditor : public LedgraDialog {
    Q_OBJECT
public:
    static const QString kInvalidPath;

    ShopAddressFieldEditor(ShopAddressField field, ShopMappingSource source, const QString &rule, QWidget *anchor);
    ~ShopAddressFieldEditor() override;

    // "auto", "custom" or "ignore".
    const QString &mode() const noexcept { return m_mode; }
    void setMode(const QString &mode);
    // What the editor closed with; none until it was accepted.
    const std::optional<QString> &rule() const noexcept { return m_rule; }
    // Accepts with the chosen rule, or shows why the path cannot be kept.
    void apply();

    LedgraMenuButton *modeButton() const { return m_modeButton; }
    LedgraFieldRow *pathField() const { return m_path; }
    LedgraStatusLine *errorLine() const { return m_error; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    ShopAddressField m_field;
    ShopMappingSource m_source;
    QString m_mode;
    std::optional<QString> m_rule;
    LedgraMenuButton *m_modeButton;
    QLabel *m_automatic;
    QWidget *m_custom;
    LedgraFieldRow *m_path;
    LedgraStatusLine *m_error;
    LedgraActionButton *m_cancel = nullptr;
};

} // namespace ledgra
