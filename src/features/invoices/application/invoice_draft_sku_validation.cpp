/*
 * Checks that the lines of a draft carry product codes, by one of two routes. validate goes
 * through the catalogue when the draft has a target and a loader was given, and that route
 * rewrites each line's code from the catalogue; otherwise the draft is checked on its own fields
 * and comes back as it was. Both routes collect the failing lines first, so that one exception
 * names them together.
 */
#include "features/invoices/application/invoice_draft_sku_validation.h"

#include "core/persistence/repository_errors.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace ledgra {

namespace {

// Each name once, in first-seen order.
[[noreturn]] void failMissing(const QStringList &names) {
    QStringList distinct;
    for (const QString &name : names) {
        if (!distinct.contains(name)) {
            distinct.append(name);
        }
    }
    throw RepositoryValidationFailure(
        QStringLiteral("Code produit (SKU) obligatoire : ") + distinct.join(QStringLiteral(", ")) +
        QStringLiteral(". Renseignez le code dans Produits puis sélectionnez l’article du catalogue."));
}

QString lineName(const QString &name, const InvoiceLineDraft &line) {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("ligne ") + QString::number(line.id()) : trimmed;
}

bool isBlank(const std::optional<QString> &text) {
    return !text || text->trimmed().isEmpty();
}

void checkLocally(const InvoiceDraft &draft) {
    const bool hasTarget = draft.target().has_value();
    QStringList missing;
    for (const InvoiceLineDraft &line : draft.lines()) {
        if (isBlank(line.sku()) || (hasTarget && !line.catalogItemId())) {
            missing.append(lineName(line.description(), line));
        }
    }
    if (!missing.isEmpty()) {
        failMissing(missing);
    }
}

// Wraps the synchronous check in a coroutine, so that its exception is held in the task and
// reaches the caller on co_await, as in the catalogue route.
QCoro::Task<InvoiceDraft> checkedLocally(InvoiceDraft draft) {
    checkLocally(draft);
    co_return draft;
}

QCoro::Task<InvoiceDraft> checkedAgainstCatalog(InvoiceCatalogLoader loader, InvoiceDraft draft) {
    // validate has made sure that the target is set.
    const InvoiceDraftTarget target = *draft.target();
    QStringList free;
    for (const InvoiceLineDraft &line : draft.lines()) {
        if (!line.catalogItemId()) {
            free.append(lineName(line.description(), line));
        }
    }
    // Has to come before the catalogue loop below, which dereferences each line's catalogItemId
    // without testing it.
    if (!free.isEmpty()) {
        failMissing(free);
    }
    if (draft.lines().isEmpty()) {
        co_return draft;
    }

    QList<ConnectedImportCatalogItem> catalog;
    bool loaded = false;
    try {
        QCoro::Task<QList<ConnectedImportCatalogItem>> call = loader(target);
        catalog = co_await std::move(call);
        loaded = true;
    } catch (...) {
    }
    if (!loaded) {
        throw RepositoryValidationFailure(QStringLiteral(
            "Impossible de vérifier les codes produits. Actualisez le catalogue avant de préparer ou d’exporter la facture."));
    }

    QHash<QString, qsizetype> byId;
    for (qsizetype i = 0; i < catalog.size(); ++i) {
        const ConnectedImportCatalogItem &item = catalog.at(i);
        // One item of another workspace, business profile or currency, or an id seen twice,
        // refuses the whole catalogue, since its codes could then be the wrong ones.
        if (!(item.workspaceId() == target.workspaceId()) ||
            !(item.businessProfileId() == target.businessProfileId()) ||
            item.currencyCode() != target.currencyCode() || byId.contains(item.id().value())) {
            throw RepositoryValidationFailure(
                QStringLiteral("Le catalogue ne correspond pas à cet espace. Actualisez les produits."));
        }
        byId.insert(item.id().value(), i);
    }

    QStringList missing;
    QList<InvoiceLineDraft> lines;
    lines.reserve(draft.lines().size());
    for (const InvoiceLineDraft &line : draft.lines()) {
        const auto found = byId.constFind(line.catalogItemId()->value());
        const ConnectedImportCatalogItem *item = found == byId.constEnd() ? nullptr : &catalog.at(*found);
        // The catalogue's code replaces the line's: "A1" on the line and " B2 " in the catalogue
        // give "B2". An article that is absent, or whose code is blank, counts as missing.
        const QString sku = item && item->sku() ? item->sku()->trimmed() : QString();
        if (sku.isEmpty()) {
            missing.append(lineName(item ? item->name() : line.description(), line));
            continue;
        }
        lines.append(line.copyWith({.sku = sku}));
    }
    if (!missing.isEmpty()) {
        failMissing(missing);
    }
    co_return draft.copyWith({.lines = std::move(lines)});
}

} // namespace

InvoiceDraftSkuValidation::InvoiceDraftSkuValidation(InvoiceCatalogLoader catalogLoader)
    : m_catalogLoader(std::move(catalogLoader)) {}

QCoro::Task<InvoiceDraft> InvoiceDraftSkuValidation::validate(InvoiceDraft draft) const {
    if (draft.target() && m_catalogLoader) {
        return checkedAgainstCatalog(m_catalogLoader, std::move(draft));
    }
    return checkedLocally(std::move(draft));
}

InvoiceDraft InvoiceDraftSkuValidation::validateLocal(const InvoiceDraft &draft) {
    checkLocally(draft);
    return draft;
}

} // namespace ledgra
