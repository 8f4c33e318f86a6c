/*
 * Turns route texts into what the shell should show, and invoice drafts back into route texts.
 * Destination lookups go through normalize(), which drops the query, so resolve() can compare
 * exactly with the destination table; shopHandOff() takes the raw text because it needs that
 * query. The two shop value checks share one UUID pattern and serve both directions, so a hand-off
 * written by shopPreparationRoute() can be read back by shopHandOff().
 */
#include "navigation/ledgra_route_map.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace ledgra {

namespace {

const QString &uuidPattern() {
    static const QString pattern =
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    return pattern;
}

bool matchesWhole(const QRegularExpression &expression, const QString &value) {
    return expression.match(value).hasMatch();
}

} // namespace

// The order of the steps matters: the "#" goes before the leading slash is checked, and the query
// before the final slash is looked for. " #/stock/?tab=1 " becomes "/stock/?tab=1", then
// "/stock/", then "/stock".
QString LedgraRouteMap::normalize(const std::optional<QString> &route) {
    if (!route) {
        return QStringLiteral("/");
    }
    QString text = route->trimmed();
    if (text.isEmpty()) {
        return QStringLiteral("/");
    }
    if (text.startsWith(u'#')) {
        text.remove(0, 1);
    }
    const qsizetype query = text.indexOf(u'?');
    if (query >= 0) {
        text.truncate(query);
    }
    if (!text.startsWith(u'/')) {
        text.prepend(u'/');
    }
    // The size test keeps a bare "/" from becoming empty. At most one slash goes, so "/stock//"
    // ends as "/stock/" and matches no destination.
    if (text.size() > 1 && text.endsWith(u'/')) {
        text.chop(1);
    }
    return text;
}

QString LedgraRouteMap::initialRoute(const QUrl &address) {
    const QString fragment = address.fragment(QUrl::FullyDecoded);
    return normalize(fragment.isEmpty() ? address.path(QUrl::FullyDecoded) : fragment);
}

// A given route is returned as it stands, even when empty, and keeps its query; the base address's
// route is normalised and loses it.
QString LedgraRouteMap::startRoute(const std::optional<QString> &givenRoute, const QUrl &baseAddress) {
    if (givenRoute) {
        return *givenRoute;
    }
    return initialRoute(baseAddress);
}

LedgraDestination LedgraRouteMap::resolve(const QString &route) {
    const QString normalized = normalize(route);
    for (LedgraDestination destination : kLedgraDestinations) {
        if (ledgraDestinationRoute(destination) == normalized) {
            return destination;
        }
    }
    return LedgraDestination::overview;
}

LedgraRoutePlan LedgraRouteMap::build(const LedgraRouteSettings &settings) {
    LedgraRoutePlan plan;
    plan.destination = resolve(settings.name);
    plan.rawName = settings.name;
    // The variant holds one alternative, so at most one branch runs. The monostate matches none
    // and leaves the plan's defaults in place.
    if (const auto *intent = std::get_if<InvoiceNavigationIntent>(&settings.argument)) {
        plan.initialSection = intent->section;
    } else if (const auto *draft = std::get_if<InvoiceDraft>(&settings.argument)) {
        plan.draft = *draft;
    } else if (const auto *fast = std::get_if<QuorelFastInvoiceIntent>(&settings.argument)) {
        plan.fastInvoice = true;
        plan.pendingIdentifier = fast->pendingIdentifier;
    }
    return plan;
}

bool LedgraRouteMap::isShopWorkspaceValue(const QString &value) {
    // \A and \z tie the pattern to the whole text; unlike "$", \z does not accept a line break at
    // the end.
    static const QRegularExpression expression(QStringLiteral("\\A%1\\z").arg(uuidPattern()));
    return matchesWhole(expression, value);
}

bool LedgraRouteMap::isShopSourceValue(const QString &value) {
    // One arg() call replaces every %1, so the order form gets both its UUIDs. The prefixes match
    // in lower case only, while the UUID digits take either case.
    static const QRegularExpression expression(
        QStringLiteral("\\A(?:vantro:%1|shop_order:youcan:%1:%1)\\z").arg(uuidPattern()));
    return matchesWhole(expression, value);
}

QString LedgraRouteMap::shopPreparationRoute(const InvoiceDraft &draft) {
    const QString plain = ledgraDestinationRoute(LedgraDestination::invoices);
    if (!draft.target() || !draft.sourceReference()) {
        return plain;
    }
    const QString workspace = draft.target()->workspaceId().value();
    const QString &source = *draft.sourceReference();
    if (!isShopWorkspaceValue(workspace) || !isShopSourceValue(source)) {
        return plain;
    }
    return shopRoute(workspace, source);
}

QString LedgraRouteMap::shopRoute(const QString &workspace, const std::optional<QString> &source) {
    // QUrlQuery leaves a colon bare; a query component written by a form has it encoded.
    const auto component = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString route = ledgraDestinationRoute(LedgraDestination::invoices) + QStringLiteral("?shop_workspace=") +
                    component(workspace);
    if (source) {
        route += QStringLiteral("&shop_source=") + component(*source);
    }
    return route;
}

std::optional<LedgraShopHandOff> LedgraRouteMap::shopHandOff(const QString &rawRoute) {
    const qsizetype mark = rawRoute.indexOf(u'?');
    if (mark < 0) {
        return std::nullopt;
    }
    QString queryText = rawRoute.mid(mark + 1);
    // A fragment after the query is not part of it.
    const qsizetype fragment = queryText.indexOf(u'#');
    if (fragment >= 0) {
        queryText.truncate(fragment);
    }
    const QUrlQuery query(queryText);
    // All values are read, not just the first, so that a repeated key shows: two shop_workspace
    // values give no hand-off even when they are equal.
    const QStringList workspaces = query.allQueryItemValues(QStringLiteral("shop_workspace"), QUrl::FullyDecoded);
    const QStringList sources = query.allQueryItemValues(QStringLiteral("shop_source"), QUrl::FullyDecoded);
    // The size test comes first because constFirst() must not be called on an empty list.
    if (workspaces.size() != 1 || sources.size() > 1 || !isShopWorkspaceValue(workspaces.constFirst())) {
        return std::nullopt;
    }
    if (!sources.isEmpty() && !isShopSourceValue(sources.constFirst())) {
        return std::nullopt;
    }
    // Identifiers are lower-case texts; the hand-off accepts either case.
    return LedgraShopHandOff{WorkspaceId(workspaces.constFirst().toLower()),
                             sources.isEmpty() ? std::nullopt : std::optional<QString>(sources.constFirst())};
}

} // namespace ledgra
