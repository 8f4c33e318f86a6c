/*
 * Checks a backend reply about a workspace's advertising pixel and builds the configuration value
 * from it. fromJson goes from the frame to the single ids, then to the account list, and stops at
 * the first failure with a FormatException whose text names the kind of problem. The same id
 * pattern serves single ids and list entries. The constructor itself checks nothing, so the
 * guarantees about ids and revision hold for values that came through fromJson. The integer reader
 * is shared with other code that reads revisions.
 */
#include "features/meta_tracking/domain/workspace_pixel_repository.h"

#include "core/domain/ledgra_errors.h"

#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace ledgra {

namespace {

const QString kUnverified = QStringLiteral("Configuration pixel non vérifiée.");
const QString kBadId = QStringLiteral("Identifiant pixel non valide.");
const QString kBadList = QStringLiteral("Liste de comptes publicitaires non valide.");
const QString kPrincipalMismatch = QStringLiteral("Compte publicitaire principal incohérent.");

// An exact, case-sensitive match: a state outside these four makes the whole reply fail, so a new
// backend state has to be added here before it can be read.
bool isConnectionState(const std::string &state) {
    return state == "not_configured" || state == "verified" || state == "revoked" || state == "provider_error";
}

// Absent or null gives none; anything but an id text fails.
std::optional<QString> optionalId(const Json &object, const char *key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw FormatException(kBadId);
    }
    const QString text = jsonToQString(*found);
    // An empty string is present and not null, so it fails the pattern here instead of counting as
    // no id.
    if (!WorkspacePixelConfiguration::isPixelId(text)) {
        throw FormatException(kBadId);
    }
    return text;
}

} // namespace

std::optional<qint64> nonNegativeJsonInteger(const Json &value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // The range is checked before the conversion, since an unsigned value can exceed the
        // signed type: 9223372036854775807 passes, while 9223372036854775808 gives none.
        if (number <= std::uint64_t(std::numeric_limits<qint64>::max())) {
            return qint64(number);
        }
        return std::nullopt;
    }
    // Values stored as signed arrive here, for instance a Json built from a plain int.
    // Floating-point numbers fail the integer test, and -1 fails the comparison.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

WorkspacePixelConfiguration::WorkspacePixelConfiguration(QString workspaceId, bool canManage, bool enabled,
                                                         bool cartReady, bool salesReady, qint64 revision,
                                                         QString connectionState, std::optional<QString> datasetId,
                                                         std::optional<QString> businessId, QStringList adAccountIds)
    : m_workspaceId(std::move(workspaceId)), m_canManage(canManage), m_enabled(enabled), m_cartReady(cartReady),
      m_salesReady(salesReady), m_revision(revision), m_connectionState(std::move(connectionState)),
      m_datasetId(std::move(datasetId)), m_businessId(std::move(businessId)),
      m_adAccountIds(std::move(adAccountIds)) {}

bool WorkspacePixelConfiguration::isPixelId(const QString &text) {
    // Anchored at both ends so that the whole text must match: "12345" passes, while "1234" and
    // "12345" followed by a line break do not. Being static, the pattern is built once.
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{5,25}\\z"));
    return pattern.match(text).hasMatch();
}

QStringList WorkspacePixelConfiguration::validateAdAccountIds(const QStringList &ids) {
    if (ids.size() > kMaximumAdAccounts) {
        throw FormatException(kBadList);
    }
    QSet<QString> seen;
    for (const QString &id : ids) {
        // Ids are compared as text, so "012345" and "12345" count as two different accounts. An
        // empty list passes.
        if (!isPixelId(id) || seen.contains(id)) {
            throw FormatException(kBadList);
        }
        seen.insert(id);
    }
    return ids;
}

WorkspacePixelConfiguration WorkspacePixelConfiguration::fromJson(const Json &value,
                                                                  const QString &expectedWorkspaceId) {
    // 1. The frame of the reply.
    if (!value.is_object()) {
        throw FormatException(kUnverified);
    }
    // Gives a pointer into the reply, or null for an absent key. A key holding JSON null still
    // gives a pointer, so the type tests below have to reject it.
    const auto field = [&value](const char *key) -> const Json * {
        const auto found = value.find(key);
        return found == value.end() ? nullptr : &*found;
    };
    const Json *workspace = field("workspace_id");
    const Json *canManage = field("can_manage");
    const Json *enabled = field("enabled");
    const Json *cartReady = field("cart_ready");
    const Json *salesReady = field("sales_ready");
    const Json *revisionValue = field("revision");
    const Json *state = field("connection_state");
    if (!workspace || !workspace->is_string() || jsonToQString(*workspace) != expectedWorkspaceId) {
        throw FormatException(kUnverified);
    }
    // Checks presence and type together; the unguarded reads through these pointers in the return
    // statement rely on it.
    for (const Json *flag : {canManage, enabled, cartReady, salesReady}) {
        if (!flag || !flag->is_boolean()) {
            throw FormatException(kUnverified);
        }
    }
    const std::optional<qint64> revision = revisionValue ? nonNegativeJsonInteger(*revisionValue) : std::nullopt;
    if (!revision || !state || !state->is_string() || !isConnectionState(state->get<std::string>())) {
        throw FormatException(kUnverified);
    }

    // 2. The ids, in this order.
    const std::optional<QString> datasetId = optionalId(value, "dataset_id");
    const std::optional<QString> principal = optionalId(value, "ad_account_id");
    const std::optional<QString> businessId = optionalId(value, "business_id");

    // 3. The account list, or the principal account alone.
    QStringList accounts;
    const Json *list = field("ad_account_ids");
    // An absent list and a null one differ: the first falls back to the principal account, the
    // second fails as a bad list.
    if (list) {
        if (!list->is_array()) {
            throw FormatException(kBadList);
        }
        for (const Json &element : *list) {
            if (!element.is_string()) {
                throw FormatException(kBadList);
            }
            accounts << jsonToQString(element);
        }
        accounts = validateAdAccountIds(accounts);
        // 4. The principal account leads the list.
        const std::optional<QString> first =
            accounts.isEmpty() ? std::nullopt : std::optional<QString>(accounts.constFirst());
        // Compares two optionals, so an empty list agrees with an absent principal. With the list
        // "11111", "22222" the principal must be "11111"; "22222" or none is refused.
        if (principal != first) {
            throw FormatException(kPrincipalMismatch);
        }
    } else if (principal) {
        // This id has already passed optionalId, and one entry can neither repeat nor exceed the
        // maximum, so the list check isn't needed.
        accounts << *principal;
    }

    return WorkspacePixelConfiguration(expectedWorkspaceId, canManage->get<bool>(), enabled->get<bool>(),
                                       cartReady->get<bool>(), salesReady->get<bool>(), *revision,
                                       jsonToQString(*state), datasetId, businessId, accounts);
}

} // namespace ledgra
