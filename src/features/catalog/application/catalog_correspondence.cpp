/*
 * Decides which rows pass a correspondence filter and gathers the shop sources of one brand. The
 * two match functions answer the same filter for different rows: catalog records, whose sources
 * may be unread, and shop links, which are linked or not. load() collects the distinct targets of
 * the brand, reads them through readSourcesOf, then merges the lists in target order, so a partial
 * failure still gives a result with a count of the failed reads.
 */
#include "features/catalog/application/catalog_correspondence.h"

#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/bounded_async_map.h"

#include <QSet>

#include <algorithm>

namespace ledgra {

namespace {

struct FilterName {
    CorrespondenceFilter filter;
    const char *key;
};

// Read in both directions, by value and by key, so one entry keeps the two conversions in step.
constexpr FilterName kFilterNames[] = {
    {CorrespondenceFilter::all, "all"},
    {CorrespondenceFilter::linked, "linked"},
    {CorrespondenceFilter::missing, "missing"},
    {CorrespondenceFilter::unavailable, "unavailable"},
};

// One target's sources, or none when its read failed or took too long.
QCoro::Task<std::optional<std::vector<ShopMappingSource>>>
readSourcesOf(std::shared_ptr<ShopMappingConfigurationRepository> repository, InvoiceDraftTarget target,
              LedgraClock *clock) {
    // Catching here turns a failure into an empty result for this target alone; otherwise one
    // failed shop read would end the whole batch.
    try {
        QCoro::Task<std::vector<ShopMappingSource>> read = repository->sources(std::move(target));
        QCoro::Task<std::vector<ShopMappingSource>> bounded =
            withTimeout(std::move(read), CatalogCorrespondenceSources::kReadTimeout,
                        QStringLiteral("Boutiques indisponibles."), *clock);
        std::vector<ShopMappingSource> sources = co_await std::move(bounded);
        co_return sources;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

QString correspondenceFilterKey(CorrespondenceFilter filter) {
    for (const FilterName &name : kFilterNames) {
        if (name.filter == filter) {
            return QString::fromLatin1(name.key);
        }
    }
    return {};
}

// The value `linked` gives "CorrespondenceFilter.linked".
QString correspondenceFilterText(CorrespondenceFilter filter) {
    return QStringLiteral("CorrespondenceFilter.") + correspondenceFilterKey(filter);
}

// The comparison is case-sensitive: "linked" is found, "Linked" gives none.
std::optional<CorrespondenceFilter> correspondenceFilterFromKey(const QString &key) {
    for (const FilterName &name : kFilterNames) {
        if (key == QLatin1String(name.key)) {
            return name.filter;
        }
    }
    return std::nullopt;
}

bool matchesCorrespondence(const CatalogRecord &record, CorrespondenceFilter filter) {
    const std::optional<CatalogRecord::Sources> &sources = record.publicSources();
    switch (filter) {
    case CorrespondenceFilter::all:
        return true;
    case CorrespondenceFilter::linked:
        return sources && !sources->empty();
    case CorrespondenceFilter::missing:
        return sources && sources->empty();
    case CorrespondenceFilter::unavailable:
        if (!sources) {
            return true;
        }
        // The test for an empty list is needed because none_of is true on an empty range, and such
        // a record belongs to `missing`. Two sources without a uri match both `linked` and
        // `unavailable`; one uri among them is enough to leave `unavailable`.
        return !sources->empty() && std::none_of(sources->begin(), sources->end(),
                                                 [](const CatalogPublicProductSource &s) { return bool(s.uri()); });
    }
    return false;
}

bool matchesMappingStatus(const ShopProductLink &row, CorrespondenceFilter filter) {
    switch (filter) {
    case CorrespondenceFilter::all:
        return true;
    case CorrespondenceFilter::linked:
        return row.isLinked();
    case CorrespondenceFilter::missing:
    // A link row has no unread state, so both filters select the same rows.
    case CorrespondenceFilter::unavailable:
        return !row.isLinked();
    }
    return false;
}

QCoro::Task<CatalogCorrespondenceSources>
CatalogCorrespondenceSources::load(InvoiceDraftTarget target,
                                   std::shared_ptr<ShopMappingConfigurationRepository> repository,
                                   QList<InvoiceDraftTarget> allTargets, LedgraClock &clock) {
    // The chosen target goes first, which gives it priority when sources are merged below.
    std::vector<InvoiceDraftTarget> targets{target};
    QSet<QString> keys{target.key()};
    for (const InvoiceDraftTarget &candidate : allTargets) {
        if (candidate.workspaceId().value() != target.workspaceId().value() ||
            candidate.businessProfileId().value() != target.businessProfileId().value() ||
            keys.contains(candidate.key())) {
            continue;
        }
        keys.insert(candidate.key());
        targets.push_back(candidate);
    }
    // Checked after filtering, so repeated targets and those of other brands do not use up the
    // limit.
    if (qsizetype(targets.size()) > kMaxTargets) {
        throw FormatException(QStringLiteral("Trop de destinations."));
    }

    LedgraClock *clockPointer = &clock;
    auto read = [repository, clockPointer](const InvoiceDraftTarget &each) {
        return readSourcesOf(repository, each, clockPointer);
    };
    const std::vector<std::optional<std::vector<ShopMappingSource>>> results =
        co_await boundedAsyncMap(targets, read);

    CatalogCorrespondenceSources gathered;
    // results[i] belongs to targets[i]; the owner recorded below depends on this shared order.
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!results[i]) {
            ++gathered.failedReads;
            continue;
        }
        for (const ShopMappingSource &source : *results[i]) {
            const QString key = source.key();
            // The first target to supply a source owns it: if targets 1 and 2 both return it,
            // target 1 is kept and the source is listed once.
            if (gathered.ownerBySource.contains(key)) {
                continue;
            }
            gathered.ownerBySource.insert(key, targets[i]);
            gathered.sources.push_back(source);
        }
    }
    // The chosen target is always in the list, so zero failures cannot equal the size. With three
    // targets, two failures still return sources, and three throw. A read that gave an empty list
    // is not a failure.
    if (gathered.failedReads == int(results.size())) {
        throw FormatException(QStringLiteral("Boutiques indisponibles."));
    }
    // Stable, so shops of the same name keep their merge order. Being case-sensitive, the order
    // puts "Z" before "a".
    std::stable_sort(gathered.sources.begin(), gathered.sources.end(),
                     [](const ShopMappingSource &a, const ShopMappingSource &b) {
                         return QString::compare(a.storeName(), b.storeName(), Qt::CaseSensitive) < 0;
                     });
    co_return gathered;
}

} // namespace ledgra
