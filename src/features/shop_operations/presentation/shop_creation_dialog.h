#pragma once

#include "core/async/alive_guard.h"
#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/invoices/domain/invoice_draft_target.h"
#include "features/shop_operations/data/supabase_shop_operations_repository.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;

// Creates a local shop of the program under one of the workspace's brands.
// The store id is chosen once when the dialog opens and the form locks at
// the first attempt, so "Vérifier / réessayer" sends exactly the first request
// again and an unconfirmed creation never makes a second shop.
class ShopCreationDialog final : public LedgraDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCreateLimit{25'000};
    static constexpr int kNameLength = 100;
    static constexpr int kCodeLength = 32;
    static const QString kUnconfirmedMessage;

    // `targets` is not empty.
    ShopCreationDialog(QString workspaceId, std::shared_ptr<SupabaseShopOperationsRepository> repository,
                       QList<InvoiceDraftTarget> targets, LedgraClock &clock, SecureRandomSource &random,
                       QWidget *anchor);
    ~ShopCreationDialog() override;

    // One entry per brand, in order of first appearance, with its last label.
    static QList<LedgraSelectField::Entry> brands(const QList<InvoiceDraftTarget> &targets);

    const QString &storeId() const noexcept { return m_storeId; }
    bool isSaving() const noexcept { return m_saving; }
    bool attempted() const noexcept { return m_attempted; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }

    LedgraSelectField *brandField() const { return m_brand; }
    LedgraFieldRow *nameField() const { return m_name; }
    LedgraFieldRow *codeField() const { return m_code; }
    LedgraFieldRow *timezoneField() const { return m_timezone; }
    LedgraActionButton *submitButton() const { return m_submit; }

    void submit();

private:
    bool validate();
    QCoro::Task<void> create(ResumeToken alive, QString brand, QString code, QString name, QString zone);
    void refresh();

    QString m_workspaceId;
    std::shared_ptr<SupabaseShopOperationsRepository> m_repository;
    LedgraClock &m_clock;
    QString m_storeId;
    QString m_chosenBrand;
    bool m_saving = false;
    bool m_attempted = false;
    std::optional<QString> m_errorMessage;

    LedgraSelectField *m_brand;
    LedgraFieldRow *m_name;
    LedgraFieldRow *m_code;
    LedgraFieldRow *m_timezone;
    QLabel *m_error;
    LedgraActionButton *m_submit;
    AliveGuard m_alive;
};

} // namespace ledgra
