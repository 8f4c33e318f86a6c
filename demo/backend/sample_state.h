#pragma once

#include "core/json/canonical_json.h"

#include <QHash>
#include <QList>
#include <QString>

namespace ledgra::sample {

class SampleRegistry;
struct SampleTable;

// An account of the authentication service.
struct SampleUser {
    QString id;
    QString email; // lower case
    QString password;
    bool shownAtStart = false; // printed as a sample sign-in when the backend starts
};

// Who may do what: the membership and role tables that every area's checks read.
inline constexpr const char *kMembersRelation = "ledgra.workspace_members";
inline constexpr const char *kRolesRelation = "ledgra.workspace_roles";
// Every issued invoice and credit note: written by issuing and the money
// functions, read by the money, document, history and origin reads.
inline constexpr const char *kInvoicesRelation = "ledgra.invoices";

// The whole state of a run, in memory only, made from the seed file.
class SampleState {
public:
    // Refuses (std::runtime_error, French text) a seed that does not fit the
    // registered tables: an unknown table or column, a row that is not an
    // object, a repeated key.
    static SampleState fromSeed(const Json &seed, const SampleRegistry &registry);
    static Json readSeedFile(const QString &path);

    QList<Json> &rows(const QString &relation) { return m_tables[relation]; }
    QList<Json> rows(const QString &relation) const { return m_tables.value(relation); }

    const QList<SampleUser> &users() const { return m_users; }
    const SampleUser *userByEmail(const QString &email) const;
    const SampleUser *userById(const QString &id) const;

    // The catalog document the release host serves, by platform ("android").
    Json releaseCatalog(const QString &platform) const;

    // The user's active membership row of the workspace, or null.
    const Json *activeMembership(const QString &userId, const QString &workspaceId) const;
    QList<Json> activeMemberships(const QString &userId) const;
    bool roleAllows(const QString &role, const QString &permission) const;

    // The first row of `rows` that shares a unique key of the table with another,
    // as the key's column names; empty when all keys are unique.
    static QStringList duplicateKey(const SampleTable &table, const QList<Json> &rows, Json *duplicate = nullptr);

private:
    QHash<QString, QList<Json>> m_tables;
    QList<SampleUser> m_users;
    Json m_releases = Json::object();
};

// Text of a JSON value for messages and comparisons (strings without quotes).
QString valueText(const Json &value);

} // namespace ledgra::sample
