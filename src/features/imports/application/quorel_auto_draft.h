#pragma once

#include "features/invoices/domain/connected_import_submission.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class LedgraClock;
class ScheduledCall;

// Opens, a moment after a search, the one submission that surely belongs to
// the person searched for, so that the usual case needs no tap. A match opens
// by itself at most once per target, form filter, submission and identifier;
// an earlier-product record, an approximate match or several matches always
// wait for the user.
class QuorelAutoDraft {
public:
    static constexpr std::chrono::milliseconds kDelay{450};

    using Open = std::function<void(const ConnectedImportSubmission &submission)>;

    // The clock must outlive the automatic draft.
    explicit QuorelAutoDraft(LedgraClock &clock);
    ~QuorelAutoDraft();
    QuorelAutoDraft(const QuorelAutoDraft &) = delete;
    QuorelAutoDraft &operator=(const QuorelAutoDraft &) = delete;

    // Cancels what was pending, then, when eligible, schedules the opening of
    // the single exact match among the results of the form filter.
    void update(const std::optional<QString> &formFilter, const QString &identifier, Open open, bool eligible,
                const QList<ConnectedImportSubmission> &results, const std::optional<QString> &targetKey);
    // Cancels what was pending; nothing opens any more.
    void dispose();

    bool isPending() const noexcept { return m_pending; }
    const std::optional<QString> &lastOpenedKey() const noexcept { return m_lastKey; }

private:
    LedgraClock &m_clock;
    std::unique_ptr<ScheduledCall> m_timer;
    bool m_pending = false;
    bool m_disposed = false;
    std::optional<QString> m_lastKey;
};

} // namespace ledgra
