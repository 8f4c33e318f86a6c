/*
 * Edits a shop's address rules through asynchronous reads and saves against a repository. A read
 * fills the stored mapping and the working rules together; edits then touch only the working rules
 * and raise the dirty flag, and a save sends those rules with the mapping's revision and adopts
 * the mapping it gets back. The loading, saving and dirty state decides which calls go through,
 * and a refused call returns without a signal.
 */
#include "features/catalog/application/shop_address_mapping_controller.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"

namespace ledgra {

const QString ShopAddressMappingController::kReadFailure =
    QStringLiteral("Correspondances d’adresses indisponibles ou accès refusé.");
const QString ShopAddressMappingController::kSaveFailure =
    QStringLiteral("Enregistrement non confirmé. Les droits ou la version ont changé. Actualisez avant de réessayer.");
const QString ShopAddressMappingController::kSaved =
    QStringLiteral("Correspondances enregistrées. Préparez à nouveau le brouillon pour appliquer ces règles.");

ShopAddressMappingController::ShopAddressMappingController(
    InvoiceDraftTarget target, ShopMappingSource source, std::shared_ptr<ShopMappingConfigurationRepository> repository,
    QObject *parent)
    : QObject(parent), m_target(std::move(target)), m_source(std::move(source)), m_repository(std::move(repository)) {}

ShopAddressMappingController::~ShopAddressMappingController() {
    // Both guards end before the members are destroyed, because the pending coroutines and their
    // callbacks use this object.
    m_reads.invalidate();
    m_alive.invalidate();
}

QString ShopAddressMappingController::ruleOf(const QString &key) const {
    return m_rules.value(key, shop_address_rule::automatic);
}

void ShopAddressMappingController::load() {
    if (m_saving) {
        return;
    }
    const ResumeToken ticket = m_reads.next();
    m_loading = true;
    m_error.clear();
    m_notice.clear();
    // With no mapping canManage() is false, which blocks edits during the read even though
    // canEdit() does not test m_loading.
    m_mapping.reset();
    m_rules.clear();
    m_dirty = false;
    emit changed();
    // The repository's own message is not shown: one fixed sentence says it all.
    spawnGuarded(
        ticket, read(ticket), [this](const QString &) { m_error = kReadFailure; },
        [this] {
            m_loading = false;
            emit changed();
        });
}

QCoro::Task<void> ShopAddressMappingController::read(ResumeToken ticket) {
    // This frame's own share keeps the repository alive while the call is suspended, even if the
    // controller goes away meanwhile.
    std::shared_ptr<ShopMappingConfigurationRepository> repository = m_repository;
    QCoro::Task<ShopAddressMapping> call = repository->address(m_target, m_source);
    ShopAddressMapping mapping = co_await resumeIn(ticket, std::move(call));
    // The rules must be taken before the next line moves the mapping away.
    m_rules = mapping.fields();
    m_mapping = std::move(mapping);
}

void ShopAddressMappingController::save() {
    if (!canSave()) {
        return;
    }
    m_saving = true;
    m_error.clear();
    m_notice.clear();
    emit changed();
    const ResumeToken alive = m_alive.token();
    // canSave() has established that a mapping exists, so its revision can be read here.
    spawnGuarded(
        alive, store(alive, m_rules, m_mapping->revision()), [this](const QString &) { m_error = kSaveFailure; },
        [this] {
            m_saving = false;
            emit changed();
        });
}

QCoro::Task<void> ShopAddressMappingController::store(ResumeToken alive, ShopAddressRules rules,
                                                      std::optional<qint64> revision) {
    std::shared_ptr<ShopMappingConfigurationRepository> repository = m_repository;
    QCoro::Task<ShopAddressMapping> call = repository->saveAddress(m_target, m_source, std::move(rules), revision);
    // A failed save throws here, before a member is written: the working rules and the dirty flag
    // stay as they were, ready for another attempt.
    ShopAddressMapping saved = co_await resumeIn(alive, std::move(call));
    m_rules = saved.fields();
    m_mapping = std::move(saved);
    m_dirty = false;
    m_notice = kSaved;
}

void ShopAddressMappingController::restoreAutomaticRules() {
    if (!canRestore()) {
        return;
    }
    m_rules = ShopAddressRules();
    m_dirty = true;
    m_notice.clear();
    emit changed();
}

void ShopAddressMappingController::applyRule(const QString &key, const QString &rule) {
    // A key that is not a known address field is ignored, so it never enters the map to be saved.
    if (!canEdit() || !ShopAddressField::find(key)) {
        return;
    }
    ShopAddressRules rules = m_rules;
    rules.insert(key, rule);
    m_rules = std::move(rules);
    m_dirty = true;
    m_notice.clear();
    emit changed();
}

} // namespace ledgra
