/*
 * Keeps history pages as JSON text in the shared storage, each with its expiry and last use. A
 * caller first selects the access scope, which may empty the cache, then makes a key from the same
 * access and its request, and reads or puts under that key. Reading renews the last use but not
 * the expiry; putting also sweeps out expired, unreadable and surplus entries. The times come from
 * the caller as server time, so the local clock decides nothing here.
 */
#include "features/invoices/data/tellura_history_cache.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_write_generation.h"
#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/tellura_historical_values.h"

#include <QCryptographicHash>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The v2 names serve only in clear(), which removes what is still stored under them; no v2 entry
// is read as a page.
const QString kOldEntryPrefix = u"ledgra.history.v2:"_s;
const QString kOldScopeKey = u"ledgra.history.scope.v2"_s;

struct Entry {
    Instant expiresAt;
    Instant usedAt;
    Json page;
};

QString jsonText(const Json &value) {
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A missing or non-text time throws the same exception type as a malformed one, so callers need a
// single catch to discard the entry.
Instant instantOf(const Json &entry, const char *key) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) {
        throw FormatException(u"Entrée d’historique invalide"_s);
    }
    return Instant::parseIso8601OrThrow(jsonToQString(*found), u"Entrée d’historique invalide"_s);
}

// FormatException for anything that is not an entry we wrote.
Entry decodeEntry(const QString &text) {
    const Json entry = parseJson(text.toUtf8(), u"Entrée d’historique invalide"_s);
    if (!entry.is_object() || !entry.contains("page") || !entry.at("page").is_object()) {
        throw FormatException(u"Entrée d’historique invalide"_s);
    }
    return Entry{instantOf(entry, "expires_at"), instantOf(entry, "used_at"), entry.at("page")};
}

QString encodeEntry(const Entry &entry) {
    return jsonText(Json{{"expires_at", entry.expiresAt.toIso8601().toStdString()},
                         {"used_at", entry.usedAt.toIso8601().toStdString()},
                         {"page", entry.page}});
}

// Any missing or unreadable step gives nothing, and the item then sets no limit on the page's
// life.
std::optional<Instant> paidValidUntil(const Json &item) {
    if (!item.is_object()) {
        return std::nullopt;
    }
    const auto answers = item.find("answers");
    if (answers == item.end() || !answers->is_object()) {
        return std::nullopt;
    }
    const auto value = answers->find("history.paid_valid_until");
    if (value == answers->end()) {
        return std::nullopt;
    }
    const std::optional<QString> text = jsonValueText(*value);
    if (!text) {
        return std::nullopt;
    }
    const std::optional<QDateTime> parsed = telluraIsoDateTime(text->trimmed());
    if (!parsed) {
        return std::nullopt;
    }
    return Instant::fromDateTime(*parsed);
}

} // namespace

TelluraHistoryCache &TelluraHistoryCache::shared() {
    // The storage is built while the cache is being initialised, so it is destroyed after the
    // cache that refers to it.
    static TelluraHistoryCache cache(TelluraCacheStorage::shared(), ledgraWriteGeneration());
    return cache;
}

TelluraHistoryCache::TelluraHistoryCache(TelluraCacheStorage &storage, qint64 writeGeneration)
    : m_storage(storage), m_generation(writeGeneration) {}

void TelluraHistoryCache::selectScope(const Json &access) {
    const qint64 generation = ledgraWriteGeneration();
    if (generation != m_generation) {
        clear();
        m_generation = generation;
    }
    // The scope is stored as the digest of the access with empty parameters. After a generation
    // change clear() has removed it, so the comparison below fails too and the scope is written
    // again.
    const QString scope = key(access, Json::object());
    if (m_storage.read(kScopeKey) != scope) {
        clear();
        m_storage.write(kScopeKey, scope);
    }
}

QString TelluraHistoryCache::key(const Json &access, const Json &parameters) {
    const auto field = [&access](const char *name) { return access.is_object() ? access.value(name, Json()) : Json(); };
    // Position gives each value its meaning, so reordering or adding a field changes every key. A
    // missing field counts as null, and the summary right is reduced to true or false, so absent,
    // null and false give the same key.
    const Json scope = Json::array({field("actor_id"), field("workspace_id"), field("business_profile_id"),
                                    field("store_id"), field("access_role"), field("quota_exceeded"),
                                    field("privacy_day"), field("can_view_summary") == Json(true), parameters});
    const QByteArray digest = QCryptographicHash::hash(jsonText(scope).toUtf8(), QCryptographicHash::Sha256);
    return kEntryPrefix + QString::fromLatin1(digest.toHex());
}

std::optional<Json> TelluraHistoryCache::read(const QString &key, const Instant &serverTime) {
    const std::optional<QString> stored = m_storage.read(key);
    if (!stored) {
        return std::nullopt;
    }
    Entry entry;
    try {
        entry = decodeEntry(*stored);
    } catch (const FormatException &) {
        m_storage.remove(key);
        return std::nullopt;
    }
    // The expiry instant itself is already too late: a page that expires at 10:02:00 is served at
    // 10:01:59 and removed at 10:02:00.
    if (!(serverTime < entry.expiresAt)) {
        m_storage.remove(key);
        return std::nullopt;
    }
    entry.usedAt = serverTime;
    m_storage.write(key, encodeEntry(entry));
    return entry.page;
}

// The key must come from key(): the sweep below and clear() recognise entries by their prefix and
// would pass over others.
void TelluraHistoryCache::put(const QString &key, const Json &page, const Instant &serverTime) {
    Instant expiry = serverTime.plus(kEntryLife);
    if (const auto items = page.find("items"); items != page.end() && items->is_array()) {
        for (const Json &item : *items) {
            // The earliest limit among the items wins. If it is already past, the entry is written
            // and then removed by the sweep in this same call.
            if (const std::optional<Instant> until = paidValidUntil(item); until && *until < expiry) {
                expiry = *until;
            }
        }
    }
    const auto day = std::chrono::floor<std::chrono::days>(serverTime.timePoint());
    const Instant lastHour(day + std::chrono::hours(23));
    // At 22:59:10 the 120 s would end at 23:01:10, so the expiry becomes 23:00:00. From 23:00 on
    // this limit no longer applies.
    if (serverTime < lastHour && lastHour < expiry) {
        expiry = lastHour;
    }
    m_storage.write(key, encodeEntry(Entry{expiry, serverTime, page}));

    std::vector<std::pair<Instant, QString>> living;
    QStringList keys = m_storage.keys();
    // The map has no fixed order; sorting the keys first lets the stable sort below settle equal
    // times by key, so the choice of dropped entries is repeatable.
    keys.sort();
    for (const QString &stored : keys) {
        if (!stored.startsWith(kEntryPrefix)) {
            continue;
        }
        try {
            const Entry entry = decodeEntry(m_storage.read(stored).value_or(QString()));
            if (serverTime < entry.expiresAt) {
                living.emplace_back(entry.usedAt, stored);
                continue;
            }
        } catch (const FormatException &) {
        }
        // Reached by expired entries and, through the empty catch, by unreadable ones.
        m_storage.remove(stored);
    }
    std::stable_sort(living.begin(), living.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // The entry just written is the most recent even when others share its time.
    const auto written = std::find_if(living.begin(), living.end(), [&key](const auto &e) { return e.second == key; });
    if (written != living.end()) {
        // Moves the new entry to the end and keeps the others in order: a, new, b, c becomes a, b,
        // c, new.
        std::rotate(written, written + 1, living.end());
    }
    // Oldest use comes first, so 25 living entries lose index 0. The count is signed: with 10
    // entries it is -14 and the loop does not run.
    const qsizetype surplus = qsizetype(living.size()) - kMaxEntries;
    for (qsizetype index = 0; index < surplus; ++index) {
        m_storage.remove(living[std::size_t(index)].second);
    }
}

void TelluraHistoryCache::clear() {
    for (const QString &stored : m_storage.keys()) {
        if (stored.startsWith(kEntryPrefix) || stored.startsWith(kOldEntryPrefix)) {
            m_storage.remove(stored);
        }
    }
    // The scope keys do not start with the entry prefixes, so the loop leaves them and they are
    // removed by name.
    m_storage.remove(kScopeKey);
    m_storage.remove(kOldScopeKey);
}

} // namespace ledgra
