/*
 * Guides an import from choosing a target, through its catalogue and a search of its submissions,
 * to a mapped invoice draft. Choosing a target loads the catalogue and then runs an empty search;
 * draftFor() needs the outcome of both. Catalogue loads and searches each have their own epoch, so
 * a coroutine whose ticket has gone stale ends without touching the newer state. Changes are
 * announced through notify(), which falls silent after dispose().
 */
#include "features/imports/application/connected_import_controller.h"

#include "core/async/resume_in.h"
#include "core/domain/ledgra_errors.h"
#include "features/imports/data/quorel_connected_import_repository.h"

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Without a loader the catalogue is empty, which selectTarget() accepts and does not report as an
// error. The loader is taken by value so that the coroutine holds its own copy while suspended.
QCoro::Task<QList<ConnectedImportCatalogItem>> catalogOf(InvoiceCatalogLoader loader, InvoiceDraftTarget target) {
    if (!loader) {
        co_return QList<ConnectedImportCatalogItem>{};
    }
    QCoro::Task<QList<ConnectedImportCatalogItem>> call = loader(std::move(target));
    co_return co_await std::move(call);
}

// Each submission once, by source reference: a later copy takes the place of
// the first one.
QList<ConnectedImportSubmission> merged(QList<ConnectedImportSubmission> into,
                                        const QList<ConnectedImportSubmission> &page) {
    QList<ConnectedImportSubmission> result;
    // Maps a reference to its index in the result, so a repeat updates in place: [a, b] followed
    // by [b2, c], where b2 shares b's reference, gives [a, b2, c].
    QHash<QString, qsizetype> places;
    into.append(page);
    for (const ConnectedImportSubmission &submission : std::as_const(into)) {
        const QString reference = submission.sourceReference();
        const auto place = places.constFind(reference);
        if (place != places.cend()) {
            result[*place] = submission;
        } else {
            places.insert(reference, result.size());
            result.append(submission);
        }
    }
    return result;
}

bool sameTarget(const InvoiceDraftTarget &a, const InvoiceDraftTarget &b) {
    return a.key() == b.key();
}

} // namespace

ConnectedImportController::ConnectedImportController(std::shared_ptr<const QuorelConnectedImportRepository> repository,
                                                     QList<InvoiceDraftTarget> targets,
                                                     InvoiceCatalogLoader loadCatalog, QuorelInvoiceDraftMapper mapper,
                                                     QObject *parent)
    : QObject(parent), m_repository(std::move(repository)), m_targets(std::move(targets)),
      m_loadCatalog(std::move(loadCatalog)), m_mapper(std::move(mapper)) {}

// A coroutine still waiting is abandoned on resuming and so does not reach the destroyed members.
ConnectedImportController::~ConnectedImportController() {
    m_catalogEpoch.invalidate();
    m_searchEpoch.invalidate();
}

void ConnectedImportController::notify() {
    if (!m_disposed) {
        emit changed();
    }
}

QCoro::Task<void> ConnectedImportController::load() {
    if (m_disposed || m_status == ConnectedImportStatus::loading) {
        co_return;
    }
    m_status = ConnectedImportStatus::loading;
    m_searchError.reset();
    notify();
    m_results.clear();
    // Reached without any wait, so ready does not mean that results are in; m_catalogLoading and
    // m_searching tell that.
    m_status = ConnectedImportStatus::ready;
    notify();
    // A lone target is chosen automatically. With several and none chosen, nothing more happens
    // until selectTarget(). A target chosen earlier is searched again, but its catalogue is not
    // reloaded.
    if (!m_target && m_targets.size() == 1) {
        QCoro::Task<void> selecting = selectTarget(m_targets.constFirst());
        co_await std::move(selecting);
    } else if (m_target) {
        QCoro::Task<void> searching = searchIdentifier(QString());
        co_await std::move(searching);
    }
}

QCoro::Task<void> ConnectedImportController::selectTarget(InvoiceDraftTarget target) {
    const auto offered = std::find_if(m_targets.cbegin(), m_targets.cend(),
                                      [&](const InvoiceDraftTarget &t) { return sameTarget(t, target); });
    // The key decides the match, and the controller's own copy is used from here on. An unknown
    // target is refused before any state changes.
    if (offered == m_targets.cend()) {
        throw FormatException(u"Destination inconnue."_s);
    }
    if (m_disposed) {
        co_return;
    }
    const ResumeToken ticket = m_catalogEpoch.next();
    m_target = *offered;
    m_item.reset();
    // Keeps a search still running for the former target from filling the lists of the new one.
    // The forms are cleared separately because forgetSearch() leaves them.
    invalidateSearch();
    m_forms.clear();
    m_catalog.clear();
    m_catalogLoading = true;
    m_catalogError.reset();
    notify();

    std::optional<QList<ConnectedImportCatalogItem>> loaded;
    try {
        QCoro::Task<QList<ConnectedImportCatalogItem>> call = catalogOf(m_loadCatalog, *m_target);
        QCoro::Task<QList<ConnectedImportCatalogItem>> guarded = resumeIn(ticket, std::move(call));
        loaded = co_await std::move(guarded);
    } catch (const ResumeAbandoned &) {
        co_return; // disposed, or another target chosen meanwhile
    } catch (...) {
        // Other failures become an empty optional, which stays distinct from a catalogue that
        // loaded with no articles. Abandonment has to be caught earlier, or a late answer would
        // put an error on the newer target.
        loaded.reset();
    }
    const InvoiceDraftTarget &current = *m_target;
    if (loaded && std::all_of(loaded->cbegin(), loaded->cend(),
                              [&](const ConnectedImportCatalogItem &item) { return item.matches(current); })) {
        m_catalog = *loaded;
    } else {
        // An article of another brand or currency makes the whole list suspect.
        m_catalogError = kCatalogUnavailable;
    }
    m_catalogLoading = false;
    notify();
    // A listener may have disposed the controller or chosen another target during notify(), so the
    // ticket is checked again. The search also runs after a failed catalogue, though draftFor()
    // then refuses.
    if (!m_disposed && ticket.isLive()) {
        QCoro::Task<void> searching = searchIdentifier(QString());
        co_await std::move(searching);
    }
}

void ConnectedImportController::forgetSearch() {
    m_lastIdentifier.reset();
    m_lastFormId.reset();
    m_results.clear();
    m_nextOffset.reset();
    m_exactCount = 0;
}

void ConnectedImportController::invalidateSearch() {
    if (m_disposed) {
        return;
    }
    m_searchEpoch.drop();
    forgetSearch();
    // The abandoned search returns without resetting this flag, so it is done here.
    m_searching = false;
    m_searchError.reset();
    notify();
}

QCoro::Task<void> ConnectedImportController::searchIdentifier(QString identifier, std::optional<QString> formId,
                                                              bool more) {
    if (m_disposed || !m_target) {
        co_return;
    }
    qint64 offset = 0;
    if (more) {
        // A further page must continue the very search that is shown. If "A12" returned a next
        // offset of 20, asking for more of "A12" with the same form starts at 20, while asking for
        // more of "B7" does nothing.
        if (m_searching || m_lastIdentifier != identifier || m_lastFormId != formId || !m_nextOffset) {
            co_return;
        }
        offset = *m_nextOffset;
    }
    const ResumeToken ticket = m_searchEpoch.next();
    m_searching = true;
    m_searchError.reset();
    // A fresh search empties the list at once; a further page keeps the earlier results on show
    // while it loads.
    if (!more) {
        forgetSearch();
    }
    notify();

    std::optional<InvoiceSourceSearchPage> page;
    try {
        QCoro::Task<InvoiceSourceSearchPage> call = m_repository->searchSources(formId, identifier, offset, *m_target);
        QCoro::Task<InvoiceSourceSearchPage> guarded = resumeIn(ticket, std::move(call));
        page = co_await std::move(guarded);
    } catch (const ResumeAbandoned &) {
        co_return; // a newer search, an invalidation or dispose
    } catch (...) {
        page.reset();
    }
    if (page) {
        // Even a first page goes through merged(), which removes repeats within it.
        m_results = merged(more ? m_results : QList<ConnectedImportSubmission>{}, page->submissions);
        m_forms = page->forms;
        m_exactCount = page->exactCount;
        m_nextOffset = page->nextOffset;
        // Recorded on success alone. After a failed first page there is nothing to continue,
        // whereas a failed further page keeps its offset and can be asked for again.
        m_lastIdentifier = identifier;
        m_lastFormId = formId;
    } else {
        m_searchError = kSearchUnavailable;
    }
    m_searching = false;
    notify();
}

// An empty optional clears the choice; anything else must be in the catalogue of the current
// target.
void ConnectedImportController::selectCatalogItem(const std::optional<ConnectedImportCatalogItem> &item) {
    if (item && !m_catalog.contains(*item)) {
        throw FormatException(u"Article inconnu."_s);
    }
    m_item = item;
    notify();
}

InvoiceDraft ConnectedImportController::draftFor(const ConnectedImportSubmission &submission) const {
    // The article is optional, but the catalogue must have loaded without error, and the
    // submission must be among the current results.
    if (!m_target || m_catalogLoading || m_catalogError || !m_results.contains(submission)) {
        throw FormatException(u"Sélection Quorel incomplète."_s);
    }
    return m_mapper.map(submission, *m_target, m_item);
}

bool ConnectedImportController::canAutoOpen() const {
    // The blank search that follows choosing a target does not qualify, even when its exact count
    // is 1.
    return !m_searching && m_lastIdentifier && !m_lastIdentifier->trimmed().isEmpty() && m_exactCount == 1;
}

void ConnectedImportController::dispose() {
    if (m_disposed) {
        return;
    }
    // May be called repeatedly. Pending coroutines are abandoned, and later calls to load() or
    // searchIdentifier() return without doing anything.
    m_disposed = true;
    m_catalogEpoch.invalidate();
    m_searchEpoch.invalidate();
}

} // namespace ledgra
