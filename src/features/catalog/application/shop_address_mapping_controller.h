#pragma once

#include "core/async/alive_guard.h"
#include "core/async/request_sequence.h"
#include "features/catalog/application/shop_mapping_configuration_repository.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace ledgra {

// The address rules of one source shop while a member edits them: the mapping
// last read or saved, the working copy of its rules and the read and save in
// progress. Emits changed() on every change. Only the latest read applies;
// nothing resumes once the controller is gone.
class ShopAddressMappingController : public QObject {
    Q_OBJECT
public:
    static const QString kReadFailure;
    static const QString kSaveFailure;
    static const QString kSaved;

    ShopAddressMappingController(InvoiceDraftTarget target, ShopMappingSource source,
                                 std::shared_ptr<ShopMappingConfigurationRepository> repository,
                                 QObject *parent = nullptr);
    ~ShopAddressMappingController() override;

    const InvoiceDraftTarget &target() const noexcept { return m_target; }
    const ShopMappingSource &source() const noexcept { return m_source; }
    const std::optional<ShopAddressMapping> &mapping() const noexcept { return m_mapping; }
    const ShopAddressRules &rules() const noexcept { return m_rules; }
    bool isLoading() const noexcept { return m_loading; }
    bool isSaving() const noexcept { return m_saving; }
    bool isDirty() const noexcept { return m_dirty; }
    const QString &error() const noexcept { return m_error; }
    const QString &notice() const noexcept { return m_notice; }

    // The working rule of a field; "auto" when it has none.
    QString ruleOf(const QString &key) const;
    bool canManage() const { return m_mapping && m_mapping->canManage(); }
    bool canRefresh() const { return !m_saving; }
    bool canSave() const { return canManage() && !m_loading && !m_saving && m_dirty; }
    bool canRestore() const { return canManage() && !m_loading && !m_saving; }
    bool canEdit() const { return canManage() && !m_saving; }

    // Reads the rules again; a read still under way is then dropped.
    void load();
    // Saves the whole working map with the mapping's revision.
    void save();
    // Empties the working rules: saved, they restore the automatic rules.
    void restoreAutomaticRules();
    // Puts `rule` under the field in a new copy of the working rules ("auto" included).
    void applyRule(const QString &key, const QString &rule);

signals:
    void changed();

private:
    QCoro::Task<void> read(ResumeToken ticket);
    QCoro::Task<void> store(ResumeToken alive, ShopAddressRules rules, std::optional<qint64> revision);

    InvoiceDraftTarget m_target;
    ShopMappingSource m_source;
    std::shared_ptr<ShopMappingConfigurationRepository> m_repository;
    std::optional<ShopAddressMapping> m_mapping;
    ShopAddressRules m_rules;
    bool m_loading = true;
    bool m_saving = false;
    bool m_dirty = false;
    QString m_error;
    QString m_notice;
    RequestSequence m_reads;
    AliveGuard m_alive;
};

} // namespace ledgra
