/*
 * Each update() replaces the pending call: it filters the results, asks the matcher for matches
 * and starts a timer when a single current record is left. The timer's callback stores the key and
 * then opens the match, and an update that yields the last stored key schedules nothing. dispose()
 * is final, since nothing clears the flag it sets.
 */
#include "features/imports/application/quorel_auto_draft.h"

#include "core/domain/clock.h"
#include "features/imports/domain/quorel_submission_matcher.h"

namespace ledgra {

QuorelAutoDraft::QuorelAutoDraft(LedgraClock &clock) : m_clock(clock) {}

QuorelAutoDraft::~QuorelAutoDraft() = default;

void QuorelAutoDraft::update(const std::optional<QString> &formFilter, const QString &identifier, Open open,
                             bool eligible, const QList<ConnectedImportSubmission> &results,
                             const std::optional<QString> &targetKey) {
    m_timer.reset();
    m_pending = false;
    if (m_disposed || !eligible || !targetKey) {
        return;
    }
    QList<ConnectedImportSubmission> candidates;
    for (const ConnectedImportSubmission &submission : results) {
        if (!formFilter || submission.formId() == *formFilter) {
            candidates.append(submission);
        }
    }
    const QList<ConnectedImportSubmission> matches = QuorelSubmissionMatcher::match(candidates, identifier);
    if (matches.size() != 1 || matches.constFirst().isHistorical()) {
        return;
    }
    const ConnectedImportSubmission match = matches.constFirst();
    const QString key = QStringList{*targetKey, formFilter.value_or(QString()), match.id(), identifier.trimmed()}
                            .join(QLatin1Char('|'));
    if (m_lastKey == key) {
        return;
    }
    // The handle of a call that has run stays until the next update: opening
    // may close the screen, which disposes this from inside the call.
    m_pending = true;
    m_timer = m_clock.schedule(kDelay, [this, key, match, open = std::move(open)] {
        m_pending = false;
        if (m_disposed) {
            return;
        }
        // Stored only once the delay has run, so a match whose timer was cancelled can still open
        // later.
        m_lastKey = key;
        if (open) {
            open(match);
        }
    });
}

void QuorelAutoDraft::dispose() {
    m_disposed = true;
    m_pending = false;
    m_timer.reset();
}

} // namespace ledgra
