#pragma once

#include "core/async/alive_guard.h"
#include "features/catalog/application/shop_address_mapping_controller.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;

namespace ledgra {

class LedgraActionButton;
class LedgraStatusLine;
class LedgraThinBar;

// The rule shown for a field ("auto" when it has none): "Automatique : " and
// the source's description, "Laisser vide", or "Personnalisée : " and the path.
QString shopAddressRuleText(const ShopAddressField &field, const QString &source, const QString &rule);

// Where each customer address field of a shop order's draft is taken from,
// for one target and one source shop; the member edits the rules one field at
// a time and saves them together. Customer values are never shown. It reads
// the rules as it is made.
class ShopAddressMappingPanel : public QWidget {
    Q_OBJECT
public:
    ShopAddressMappingPanel(InvoiceDraftTarget target, ShopMappingSource source,
                            std::shared_ptr<ShopMappingConfigurationRepository> repository, QWidget *parent = nullptr);
    ~ShopAddressMappingPanel() override;

    ShopAddressMappingController *controller() const { return m_controller; }
    // Opens the field editor; its rule goes into the working rules.
    void editField(const QString &key);

private:
    struct FieldCard {
        QToolButton *edit = nullptr;
        QLabel *rule = nullptr;
    };

    void render();
    QCoro::Task<void> edit(ShopAddressField field);

    ShopAddressMappingController *m_controller;
    LedgraThinBar *m_progress;
    LedgraStatusLine *m_error;
    QLabel *m_notice;
    LedgraActionButton *m_refresh;
    LedgraActionButton *m_save;
    LedgraActionButton *m_restore;
    QWidget *m_content;
    QLabel *m_version;
    QLabel *m_readOnly;
    QHash<QString, FieldCard> m_cards;
    AliveGuard m_alive;
};

} // namespace ledgra
