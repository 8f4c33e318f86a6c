/*
 * Stores the handlers and tables by key and gives handlers their shared checks. Registration comes
 * first; after that, requests are resolved through lookups that return null when nothing fits. The
 * pointers they return lead into the hashes, so they hold only as long as nothing more is
 * registered. The argument helpers throw a SampleError on bad input, so a handler can use their
 * result directly.
 */
#include "sample_registry.h"

#include "sample_state.h"

#include <QRegularExpression>
#include <QUuid>

namespace ledgra::sample {

const SampleUser &SampleCall::signedInUser() const {
    // The user is null on calls that were admitted without a session, so a handler on such a route
    // gets a 401 here instead of a null dereference.
    if (!user) {
        throw SampleError::rest(401, QStringLiteral("PGRST302"), QStringLiteral("Anonymous access is disabled"));
    }
    return *user;
}

const Json &SampleCall::membership(const QString &workspaceId) const {
    const Json *member = state.activeMembership(signedInUser().id, workspaceId);
    // No active membership gives the same refusal as a missing permission, so the reply does not
    // tell the two apart.
    if (!member) {
        throw SampleError::permissionDenied();
    }
    return *member;
}

void SampleCall::requirePermission(const QString &workspaceId, const QString &permission) const {
    const Json &member = membership(workspaceId);
    if (!state.roleAllows(valueText(member.value("role", Json())), permission)) {
        throw SampleError::permissionDenied();
    }
}

void SampleRegistry::addRoute(const QByteArray &method, const QByteArray &path, SampleAccess access,
                              SampleRouteHandler handler) {
    // The lookup in route joins method and path with the same single space; both places must keep
    // the same form.
    m_routes.insert(method + ' ' + path, Route{access, std::move(handler)});
}

void SampleRegistry::addFunction(const QString &name, SampleAccess access, SampleRouteHandler handler) {
    m_functions.insert(name, Route{access, std::move(handler)});
}

void SampleRegistry::addRpc(SampleRpc rpc) {
    // The key is taken before the move, which may leave the names in rpc empty.
    const QString key = rpc.schema + u'.' + rpc.name;
    m_rpcs.insert(key, std::move(rpc));
}

void SampleRegistry::addTable(SampleTable table) {
    const QString relation = table.relation();
    // Registering a relation again replaces the table but keeps its first place, so the order list
    // has no duplicates.
    if (!m_tables.contains(relation)) {
        m_tableOrder.append(relation);
    }
    m_tables.insert(relation, std::move(table));
}

const SampleRegistry::Route *SampleRegistry::route(const QByteArray &method, const QByteArray &path) const {
    const auto found = m_routes.constFind(method + ' ' + path);
    return found == m_routes.constEnd() ? nullptr : &*found;
}

const SampleRegistry::Route *SampleRegistry::function(const QString &name) const {
    const auto found = m_functions.constFind(name);
    return found == m_functions.constEnd() ? nullptr : &*found;
}

const SampleRpc *SampleRegistry::rpc(const QString &schema, const QString &name) const {
    const auto found = m_rpcs.constFind(schema + u'.' + name);
    return found == m_rpcs.constEnd() ? nullptr : &*found;
}

bool SampleRegistry::hasRpcNamed(const QString &schema, const QString &name) const {
    return m_rpcs.contains(schema + u'.' + name);
}

const SampleTable *SampleRegistry::table(const QString &schema, const QString &name) const {
    return table(schema + u'.' + name);
}

const SampleTable *SampleRegistry::table(const QString &relation) const {
    const auto found = m_tables.constFind(relation);
    return found == m_tables.constEnd() ? nullptr : &*found;
}

QList<const SampleTable *> SampleRegistry::tables() const {
    QList<const SampleTable *> tables;
    for (const QString &relation : m_tableOrder) {
        // The result of find needs no test, because addTable puts each listed name into the hash
        // as well and nothing removes one.
        tables.append(&m_tables.find(relation).value());
    }
    return tables;
}

loopback::HttpResponse jsonReply(int status, const Json &body) {
    // A 204 reply has no content, so the body passed in is ignored.
    if (status == 204) {
        loopback::HttpResponse empty;
        empty.status = 204;
        empty.reason = loopback::HttpResponse::reasonFor(204);
        return empty;
    }
    return loopback::HttpResponse::json(status, QByteArray::fromStdString(body.dump()));
}

bool isUuid(const QString &text) {
    // Only lower-case digits match, and the anchors cover the whole text, so even a trailing line
    // break is refused.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\z"));
    return pattern.match(text).hasMatch();
}

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString textArgument(const Json &arguments, const char *name, bool allowNull) {
    // An absent argument and an explicit null are treated alike: an empty text with allowNull,
    // otherwise a refusal.
    const Json value = arguments.value(name, Json());
    if (value.is_null() && allowNull) {
        return {};
    }
    if (!value.is_string()) {
        throw SampleError::invalidParameter(QStringLiteral("invalid %1").arg(QLatin1String(name)));
    }
    return QString::fromStdString(value.get<std::string>());
}

std::optional<QString> optionalUuidArgument(const Json &arguments, const char *name) {
    // Only absent or null means "none"; an empty text goes on to uuidArgument and is refused
    // there.
    if (arguments.value(name, Json()).is_null()) {
        return std::nullopt;
    }
    return uuidArgument(arguments, name);
}

QString uuidArgument(const Json &arguments, const char *name) {
    // Lowered before the check, so upper-case input is accepted and the caller gets one spelling
    // to compare with.
    const QString text = textArgument(arguments, name).toLower();
    if (!isUuid(text)) {
        // As the database answers a text that does not cast to uuid.
        throw SampleError::rest(400, QStringLiteral("22P02"),
                                QStringLiteral("invalid input syntax for type uuid: \"%1\"").arg(text));
    }
    return text;
}

qint64 integerArgument(const Json &arguments, const char *name, qint64 minimum, qint64 maximum) {
    const Json value = arguments.value(name, Json());
    // The type is tested first so that get never runs on a text. Both bounds are allowed values,
    // and 3.0 is refused because it is not stored as an integer.
    if (!value.is_number_integer() || value.get<qint64>() < minimum || value.get<qint64>() > maximum) {
        throw SampleError::invalidParameter(QStringLiteral("invalid %1").arg(QLatin1String(name)));
    }
    return value.get<qint64>();
}

Json bodyObject(const loopback::HttpRequest &request) {
    // A blank body stands for no arguments, which lets a function without parameters be called
    // with nothing in the request.
    if (request.body.trimmed().isEmpty()) {
        return Json::object();
    }
    // The last argument turns off parse exceptions; malformed text comes back as a discarded value
    // and becomes a 400 instead of a 500.
    Json body = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        throw SampleError::rest(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
    }
    return body;
}

} // namespace ledgra::sample
