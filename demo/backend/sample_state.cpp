/*
 * Builds the sample data from a JSON seed and answers lookups on users, memberships, roles and
 * release catalogs. Loading goes from file to parsed object to state, and the first flaw throws,
 * so a caller gets a complete state or none. Rows are completed and checked against the registered
 * tables on the way in, which lets the lookups read columns without checking that a row is an
 * object. Lookups that return a pointer point into the state's own lists, so the pointer lasts
 * only while that list is unchanged.
 */
#include "sample_state.h"

#include "sample_registry.h"

#include <QFile>
#include <QSet>

#include <stdexcept>

namespace ledgra::sample {

namespace {

[[noreturn]] void refuseSeed(const QString &message) {
    throw std::runtime_error(message.toStdString());
}

// Each value is dumped as JSON, which keeps the text "1" and the number 1 apart, and a missing
// column reads as null. The dump escapes control characters, so the separator cannot occur inside
// a part and two different rows of values cannot join to the same text.
QString keyOf(const Json &row, const QStringList &columns) {
    QStringList parts;
    for (const QString &column : columns) {
        parts << QString::fromStdString(row.value(column.toStdString(), Json()).dump());
    }
    return parts.join(u'\x1f');
}

} // namespace

// Strings come out without JSON quotes and other values as their JSON form, so true becomes the
// text true and 12 becomes 12.
QString valueText(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

Json SampleState::readSeedFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuseSeed(QStringLiteral("Fichier d’exemple illisible : %1").arg(path));
    }
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, a syntax error yields a discarded value, so malformed JSON and a
    // non-object root get the same refusal.
    Json seed = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (seed.is_discarded() || !seed.is_object()) {
        refuseSeed(QStringLiteral("Fichier d’exemple invalide (JSON attendu) : %1").arg(path));
    }
    return seed;
}

SampleState SampleState::fromSeed(const Json &seed, const SampleRegistry &registry) {
    SampleState state;
    for (const SampleTable *table : registry.tables()) {
        // Registered tables get an entry even when the seed omits them, so they read as empty
        // rather than absent.
        state.m_tables.insert(table->relation(), {});
    }

    QSet<QString> ids;
    QSet<QString> emails;
    for (const Json &user : seed.value("users", Json::array())) {
        // A missing field defaults to null and fails the text test, so the at() calls below cannot
        // throw.
        if (!user.is_object() || !user.value("id", Json()).is_string() || !user.value("email", Json()).is_string() ||
            !user.value("password", Json()).is_string()) {
            refuseSeed(QStringLiteral("Utilisateur d’exemple invalide : id, email et password sont des textes."));
        }
        // Id and address are normalised before the duplicate test, so spellings that differ only
        // in case collide. The address gets the same treatment in userByEmail; userById compares
        // as given and needs the lower-case id.
        SampleUser account{QString::fromStdString(user.at("id").get<std::string>()).toLower(),
                           QString::fromStdString(user.at("email").get<std::string>()).trimmed().toLower(),
                           QString::fromStdString(user.at("password").get<std::string>()),
                           user.value("shown_at_start", false)};
        if (!isUuid(account.id) || ids.contains(account.id) || emails.contains(account.email)) {
            refuseSeed(QStringLiteral("Utilisateur d’exemple en double ou sans UUID : %1").arg(account.email));
        }
        ids.insert(account.id);
        emails.insert(account.email);
        state.m_users.append(account);
    }

    const Json tables = seed.value("tables", Json::object());
    if (!tables.is_object()) {
        refuseSeed(QStringLiteral("« tables » doit être un objet."));
    }
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QString relation = QString::fromStdString(it.key());
        const SampleTable *table = registry.table(relation);
        if (!table) {
            refuseSeed(QStringLiteral("Table inconnue dans l’exemple : %1 (déclarez-la dans handlers/).").arg(relation));
        }
        QList<Json> &rows = state.m_tables[relation];
        for (const Json &row : it.value()) {
            if (!row.is_object()) {
                refuseSeed(QStringLiteral("Ligne qui n’est pas un objet dans %1.").arg(relation));
            }
            Json complete = Json::object();
            // Stored rows carry every declared column, with null where the seed gave none.
            for (const QString &column : table->columns) {
                complete[column.toStdString()] = row.value(column.toStdString(), Json());
            }
            for (auto field = row.begin(); field != row.end(); ++field) {
                if (!table->columns.contains(QString::fromStdString(field.key()))) {
                    refuseSeed(QStringLiteral("Colonne inconnue %1 dans %2.")
                                   .arg(QString::fromStdString(field.key()), relation));
                }
            }
            rows.append(complete);
        }
        // Runs on the completed rows, once per table, so a key column left out of the seed counts
        // as null.
        if (const QStringList key = duplicateKey(*table, rows); !key.isEmpty()) {
            refuseSeed(QStringLiteral("Clé en double (%1) dans %2.").arg(key.join(u','), relation));
        }
    }

    const Json releases = seed.value("release_catalogs", Json::object());
    // releaseCatalog looks platforms up by key, which needs an object here; an unlisted platform
    // then reads as null.
    if (!releases.is_object()) {
        refuseSeed(QStringLiteral("« release_catalogs » doit être un objet."));
    }
    state.m_releases = releases;
    return state;
}

const SampleUser *SampleState::userByEmail(const QString &email) const {
    const QString wanted = email.trimmed().toLower();
    for (const SampleUser &user : m_users) {
        if (user.email == wanted) {
            return &user;
        }
    }
    return nullptr;
}

const SampleUser *SampleState::userById(const QString &id) const {
    for (const SampleUser &user : m_users) {
        if (user.id == id) {
            return &user;
        }
    }
    return nullptr;
}

Json SampleState::releaseCatalog(const QString &platform) const {
    return m_releases.value(platform.toStdString(), Json());
}

const Json *SampleState::activeMembership(const QString &userId, const QString &workspaceId) const {
    const auto found = m_tables.constFind(QString::fromLatin1(kMembersRelation));
    if (found == m_tables.constEnd()) {
        return nullptr;
    }
    for (const Json &member : *found) {
        // The flag must be the JSON value true; the number 1 or the text "true" does not make a
        // member active. Ids are compared exactly, case included.
        if (valueText(member.value("user_id", Json())) == userId &&
            valueText(member.value("workspace_id", Json())) == workspaceId && member.value("is_active", Json()) == Json(true)) {
            return &member;
        }
    }
    return nullptr;
}

QList<Json> SampleState::activeMemberships(const QString &userId) const {
    QList<Json> memberships;
    for (const Json &member : m_tables.value(QString::fromLatin1(kMembersRelation))) {
        if (valueText(member.value("user_id", Json())) == userId && member.value("is_active", Json()) == Json(true)) {
            memberships.append(member);
        }
    }
    return memberships;
}

bool SampleState::roleAllows(const QString &role, const QString &permission) const {
    for (const Json &row : m_tables.value(QString::fromLatin1(kRolesRelation))) {
        if (valueText(row.value("role", Json())) != role) {
            continue;
        }
        // A null list, as left by a seed row without permissions, iterates as empty and grants
        // nothing. The search goes on through further rows of the same role, so their permissions
        // add up.
        for (const Json &granted : row.value("permissions", Json::array())) {
            if (granted.is_string() && QString::fromStdString(granted.get<std::string>()) == permission) {
                return true;
            }
        }
    }
    return false;
}

// Checks the primary key first, then the unique keys, and returns the columns of the first one
// violated, or an empty list. For key (a, b) and rows (1, 2), (1, null), (1, 2), the second is
// skipped and the third is reported. The duplicate output receives that later row and is left
// untouched when nothing collides.
QStringList SampleState::duplicateKey(const SampleTable &table, const QList<Json> &rows, Json *duplicate) {
    QList<QStringList> keys{{table.primaryKey}};
    keys += table.uniqueKeys;
    for (const QStringList &key : keys) {
        QSet<QString> seen;
        for (const Json &row : rows) {
            bool hasNull = false;
            for (const QString &column : key) {
                hasNull = hasNull || row.value(column.toStdString(), Json()).is_null();
            }
            if (hasNull) {
                continue; // as in SQL, nulls never collide
            }
            const QString text = keyOf(row, key);
            if (seen.contains(text)) {
                if (duplicate) {
                    *duplicate = row;
                }
                return key;
            }
            seen.insert(text);
        }
    }
    return {};
}

} // namespace ledgra::sample
