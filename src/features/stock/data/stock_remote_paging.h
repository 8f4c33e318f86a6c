#pragma once

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "core/persistence/repository_errors.h"
#include "core/persistence/repository_page.h"
#include "core/persistence/task_traits.h"

#include <qcoro/qcorotask.h>

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace ledgra {

namespace detail {
template <typename Page>
struct RepositoryPageItem;
template <typename T>
struct RepositoryPageItem<RepositoryPage<T>> {
    using type = T;
};
template <typename Fetch>
using CollectedItemOf = typename RepositoryPageItem<TaskValueOf<Fetch, RepositoryPageRequest>>::type;
} // namespace detail

// Reads page after page until the last one, up to a maximum of items. A
// cursor that is missing, repeated or seen before, and a volume beyond the
// maximum, fail as validation failures rather than loop or truncate.
class StockRepositoryPageCollector {
public:
    static constexpr int kDefaultPageLimit = 200;

    StockRepositoryPageCollector() = delete;

    // `fetchPage` takes a RepositoryPageRequest and gives a task of a RepositoryPage.
    template <typename Fetch>
    static QCoro::Task<std::vector<detail::CollectedItemOf<Fetch>>> collect(Fetch fetchPage, qint64 maxItems,
                                                                           int pageLimit = kDefaultPageLimit) {
        using Item = detail::CollectedItemOf<Fetch>;
        if (maxItems < 0 || pageLimit < 1) {
            throw RepositoryValidationFailure(QStringLiteral("Limite de collecte Kelvro invalide."));
        }
        std::vector<Item> items;
        std::optional<QString> cursor;
        QSet<QString> seen;
        for (;;) {
            QCoro::Task<RepositoryPage<Item>> fetching = fetchPage(RepositoryPageRequest{pageLimit, cursor});
            RepositoryPage<Item> page = co_await std::move(fetching);
            for (const Item &item : page.items()) {
                items.push_back(item);
            }
            if (qint64(items.size()) > maxItems) {
                throw RepositoryValidationFailure(QStringLiteral("Volume Kelvro supérieur à la limite autorisée."));
            }
            if (!page.hasMore()) {
                co_return items;
            }
            const QString next = page.nextCursor().value_or(QString()).trimmed();
            if (next.isEmpty() || next == cursor || seen.contains(next)) {
                throw RepositoryValidationFailure(QStringLiteral("Pagination Kelvro distante incohérente."));
            }
            seen.insert(next);
            cursor = next;
        }
    }
};

// One keyset page of a stock table: rows ascending by `orderBy` after the
// cursor, one row more than the page to learn whether another follows.
class StockRemotePageLoader {
public:
    explicit StockRemotePageLoader(LedgraRemoteTransport &transport) : m_transport(transport) {}

    // `decode` turns one row into an item; the next cursor is the cursor
    // column of the last row kept, read as a UUID.
    template <typename Decode>
    QCoro::Task<RepositoryPage<std::invoke_result_t<Decode &, const Json &>>>
    load(QString table, QString columns, QString orderBy, QString cursorColumn, QList<RemoteFilter> filters,
         RepositoryPageRequest request, Decode decode) {
        using Item = std::invoke_result_t<Decode &, const Json &>;
        LedgraRemoteTransport &transport = m_transport;
        if (request.pageLimit < 1) {
            throw ArgumentException(QStringLiteral("Limite de page invalide"), QStringLiteral("pageLimit"),
                                    QString::number(request.pageLimit));
        }
        if (request.cursor) {
            filters.append(RemoteFilter{cursorColumn,
                                        LedgraRemoteValueCodec::uuid(*request.cursor, QStringLiteral("cursor")),
                                        RemoteFilterOperator::greaterThan});
        }
        RemoteSelectRequest select{QStringLiteral("kelvro"), table,  columns, orderBy, request.pageLimit + 1,
                                   std::move(filters)};
        QCoro::Task<RemoteRows> selecting = transport.select(std::move(select));
        const RemoteRows rows = co_await std::move(selecting);
        const bool hasMore = rows.size() > std::size_t(request.pageLimit);
        const std::size_t kept = std::min(rows.size(), std::size_t(request.pageLimit));
        std::vector<Item> items;
        items.reserve(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            items.push_back(decode(rows[i]));
        }
        std::optional<QString> nextCursor;
        if (hasMore) {
            nextCursor = LedgraRemoteValueCodec::rowUuid(rows[kept - 1], cursorColumn.toStdString());
        }
        co_return RepositoryPage<Item>(std::move(items), hasMore, std::move(nextCursor));
    }

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
