#pragma once

#include "core/json/canonical_json.h"
#include "loopback_http.h"
#include "sample_error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ledgra {
class LedgraClock;
}

namespace ledgra::sample {

class SampleSessions;
class SampleState;
struct SampleUser;

// What a request must carry before its handler runs.
enum class SampleAccess {
    open,      // nothing (the runtime configuration, the release catalog)
    publicKey, // the project's public key in `apikey`
    signedIn,  // the public key and the access token of a live session as bearer
};

// The backend's own settings, as started.
struct SampleSettings {
    QString publicKey;
    QString advertisedUrl; // the backend address the runtime configuration names
};

// Everything a handler may use for one request.
struct SampleCall {
    SampleCall(const loopback::HttpRequest &request, SampleState &state, SampleSessions &sessions,
               const SampleSettings &settings, LedgraClock &clock, std::function<void(const QString &)> console)
        : request(request), state(state), sessions(sessions), settings(settings), clock(clock),
          console(std::move(console)) {}

    const loopback::HttpRequest &request;
    SampleState &state;
    SampleSessions &sessions;
    const SampleSettings &settings;
    LedgraClock &clock;
    std::function<void(const QString &)> console;
    const SampleUser *user = nullptr; // set when the access is `signedIn`
    QString accessToken;              // the bearer of a signed-in call

    const SampleUser &signedInUser() const;
    // The caller's active membership of the workspace, else the 42501 refusal.
    const Json &membership(const QString &workspaceId) const;
    // The 42501 refusal unless the caller's role there grants the permission.
    void requirePermission(const QString &workspaceId, const QString &permission) const;
};

using SampleRouteHandler = std::function<loopback::HttpResponse(SampleCall &)>;
using SampleRpcHandler = std::function<Json(SampleCall &, const Json &arguments)>;

// A remote function under /rest/v1/rpc/<name>. It is found only when the
// argument names are exactly `parameters`, as the REST interface matches them.
struct SampleRpc {
    QString schema;
    QString name;
    QStringList parameters;
    SampleRpcHandler handler;
    // The argument that carries an idempotency key: the same key with the same
    // arguments answers the stored reply again; other arguments are refused.
    QString idempotencyKey;
};

// A table under /rest/v1/<name>. Rows are JSON objects with these columns.
struct SampleTable {
    SampleTable() = default;
    SampleTable(QString schema, QString name, QStringList columns)
        : schema(std::move(schema)), name(std::move(name)), columns(std::move(columns)) {}

    QString schema;
    QString name;
    QStringList columns;
    QString primaryKey = QStringLiteral("id");
    QList<QStringList> uniqueKeys; // besides the primary key
    // Who reads a row, first rule that is set: active members of the workspace
    // this column names (and, for a member kept to one shop, only rows whose
    // `storeColumn` names that shop); the user this column names; any signed-in
    // user. With none set the table cannot be read.
    QString workspaceColumn;
    QString storeColumn;
    QString userColumn;
    bool readableBySignedIn = false;
    // The permission a member needs in the row's workspace to insert, change or
    // delete it; empty: the table is read-only over REST.
    QString writePermission;

    QString relation() const { return schema + u'.' + name; }
};

// The handlers of every area. Each area registers its own in one file under
// handlers/ (see registerSampleAreas); nothing else needs to change.
class SampleRegistry {
public:
    void addRoute(const QByteArray &method, const QByteArray &path, SampleAccess access, SampleRouteHandler handler);
    void addFunction(const QString &name, SampleAccess access, SampleRouteHandler handler);
    void addRpc(SampleRpc rpc);
    void addTable(SampleTable table);

    struct Route {
        SampleAccess access;
        SampleRouteHandler handler;
    };
    const Route *route(const QByteArray &method, const QByteArray &path) const;
    const Route *function(const QString &name) const;
    const SampleRpc *rpc(const QString &schema, const QString &name) const;
    // Any function of that name in the schema, whatever its parameters.
    bool hasRpcNamed(const QString &schema, const QString &name) const;
    const SampleTable *table(const QString &schema, const QString &name) const;
    const SampleTable *table(const QString &relation) const;
    QList<const SampleTable *> tables() const;

private:
    QHash<QByteArray, Route> m_routes;
    QHash<QString, Route> m_functions;
    QHash<QString, SampleRpc> m_rpcs;
    QHash<QString, SampleTable> m_tables;
    QStringList m_tableOrder;
};

// Registers the handlers of every area (sample_areas.cpp).
void registerSampleAreas(SampleRegistry &registry);

// Helpers for handlers.
loopback::HttpResponse jsonReply(int status, const Json &body);
QString textArgument(const Json &arguments, const char *name, bool allowNull = false);
std::optional<QString> optionalUuidArgument(const Json &arguments, const char *name);
QString uuidArgument(const Json &arguments, const char *name);
qint64 integerArgument(const Json &arguments, const char *name, qint64 minimum, qint64 maximum);
Json bodyObject(const loopback::HttpRequest &request);
bool isUuid(const QString &text);
QString newUuid();

} // namespace ledgra::sample
