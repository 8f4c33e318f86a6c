#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace ledgra {

// One page of a list read: at most `pageLimit` items after `cursor` (the id of
// the last item of the previous page, or an opaque cursor a remote function gave).
struct RepositoryPageRequest {
    int pageLimit = 0; // each repository states its range
    std::optional<QString> cursor;

    friend bool operator==(const RepositoryPageRequest &, const RepositoryPageRequest &) = default;
};

template <typename T>
class RepositoryPage {
public:
    RepositoryPage(std::vector<T> items, bool hasMore, std::optional<QString> nextCursor)
        : m_items(std::move(items)), m_hasMore(hasMore), m_nextCursor(std::move(nextCursor)) {}

    const std::vector<T> &items() const noexcept { return m_items; }
    bool hasMore() const noexcept { return m_hasMore; }
    // What to pass as the cursor of the next page.
    const std::optional<QString> &nextCursor() const noexcept { return m_nextCursor; }

    friend bool operator==(const RepositoryPage &, const RepositoryPage &) = default;

private:
    std::vector<T> m_items;
    bool m_hasMore;
    std::optional<QString> m_nextCursor;
};

} // namespace ledgra
