/*
 * Records a manual stock receipt and returns only once the stored row has been read back and
 * matches the draft. receive checks the draft, reads the location, has prepare build the command,
 * sends it, then selects the row for checkReadBack. The shared State remembers, per movement id,
 * the parameters sent and a signature of the draft. A repeated call with the same draft therefore
 * sends the same command again, while a changed draft under the same id is refused.
 */
#include "features/stock/data/stock_retail_receipt_writer.h"

#include "core/domain/ledgra_errors.h"
#include "features/stock/data/stock_retail_codec.h"
#include "features/stock/data/supabase_stock_location_repository.h"

namespace ledgra {

namespace {

using Codec = StockRetailCodec;

Json text(const QString &value) {
    return Json(value.toStdString());
}

Json textOrNull(const std::optional<QString> &value) {
    return value ? text(*value) : Json(nullptr);
}

// No cost is sent as null, which stays distinct from a cost of 0.
Json costOrNull(const std::optional<qint64> &cost) {
    return cost ? Json(*cost) : Json(nullptr);
}

// Derived from the movement id alone, so each retry of an entry carries the same key. prepare
// sends it and checkReadBack expects it, so both must go through this function.
QString receiptKey(const QString &movementId) {
    return QStringLiteral("stock-receipt:") + movementId;
}

bool isText(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

} // namespace

// The state sits behind a shared pointer so that a receive still waiting on the network can hold
// it independently of the writer.
StockRetailReceiptWriter::StockRetailReceiptWriter(LedgraRemoteTransport &transport, QString userId,
                                                   std::shared_ptr<const LedgraClock> clock)
    : m_state(std::make_shared<State>(State{transport, std::move(userId), std::move(clock), {}})) {}

// Any difference in these fields makes another signature, even an absent reason against an empty
// one. The array keeps the fields apart, which plain joining of texts would not. The movement id
// is left out because it is already the key of the attempts.
std::string StockRetailReceiptWriter::signature(const StockPageSelection &selection, const StockReceiptDraft &draft) {
    return canonicalJson(Json::array({text(selection.workspaceId), text(selection.storeId), text(draft.locationId),
                                      text(draft.catalogItemId), draft.quantityDeltaMilliunits,
                                      costOrNull(draft.unitCostMinor), text(draft.currencyCode),
                                      text(draft.occurredAt.toIso8601()), textOrNull(draft.reason)}));
}

void StockRetailReceiptWriter::check(const StockPageSelection &selection, const StockReceiptDraft &draft) const {
    const auto attempted = m_state->attempts.constFind(draft.movementId);
    // Tested before the values, so a changed retry gets this message even when its new values are
    // invalid too.
    if (attempted != m_state->attempts.constEnd() && attempted->signature != signature(selection, draft)) {
        throw FormatException(QStringLiteral("Une entrée déjà tentée ne peut plus être modifiée."));
    }
    // The quantity must be above zero, the cost may be absent or 0, and a date equal to the
    // current time is still accepted.
    if (draft.quantityDeltaMilliunits <= 0 || (draft.unitCostMinor && *draft.unitCostMinor < 0) ||
        draft.occurredAt > m_state->clock->now()) {
        throw FormatException(QStringLiteral("Quantité, coût et date de l’entrée invalides."));
    }
}

// The arguments are taken by value because the coroutine suspends during the call, when references
// to a caller's objects could have expired. The movement id also serves as source id, which
// checkReadBack relies on.
QCoro::Task<Json> StockRetailReceiptWriter::prepare(std::shared_ptr<State> state, StockPageSelection selection,
                                                    StockReceiptDraft draft) {
    Json asked = Json::object();
    asked["p_workspace_id"] = text(selection.workspaceId);
    asked["p_store_id"] = text(selection.storeId);
    asked["p_location_id"] = text(draft.locationId);
    asked["p_catalog_item_id"] = text(draft.catalogItemId);
    QCoro::Task<Json> preparing =
        state->transport.rpc(RemoteFunction{QStringLiteral("kelvro"), QStringLiteral("prepare_receipt_valuation_v1")},
                             std::move(asked));
    const Json answer = Codec::scoped(co_await std::move(preparing), selection);
    // Only the presence and form of the scope id are checked; its value is not used further.
    Codec::uuid(Codec::field(answer, "valuation_scope_id"));
    // The answer must repeat the place, item and currency of the draft. The right to view costs
    // matters only when the draft carries a cost, so an entry without one passes either way.
    if (!isText(Codec::field(answer, "location_id"), draft.locationId) ||
        !isText(Codec::field(answer, "catalog_item_id"), draft.catalogItemId) ||
        !isText(Codec::field(answer, "currency_code"), draft.currencyCode) ||
        (draft.unitCostMinor && !Codec::flag(Codec::field(answer, "can_view_costs")))) {
        throw FormatException(QStringLiteral("Coût ou périmètre de stock non autorisé."));
    }
    const qint64 version = Codec::integer(Codec::field(answer, "version"));
    // Version 0 is valid and makes the command expect 1; a version of 7 makes it expect 8.
    if (version < 0) {
        throw FormatException(QStringLiteral("Version de stock invalide."));
    }
    // The backend expects the version the entry will create, not the one it read.
    co_return Json{{"p_workspace_id", text(selection.workspaceId)},
                   {"p_movement_id", text(draft.movementId)},
                   {"p_location_id", text(draft.locationId)},
                   {"p_catalog_item_id", text(draft.catalogItemId)},
                   {"p_kind", "receipt"},
                   {"p_quantity_delta_milliunits", draft.quantityDeltaMilliunits},
                   {"p_unit_cost_minor", costOrNull(draft.unitCostMinor)},
                   {"p_currency_code", text(draft.currencyCode)},
                   {"p_expected_version", version + 1},
                   {"p_source_type", "manual_receipt"},
                   {"p_source_id", text(draft.movementId)},
                   {"p_idempotency_key", text(receiptKey(draft.movementId))},
                   {"p_occurred_at", text(draft.occurredAt.toIso8601())},
                   {"p_correlation_id", nullptr},
                   {"p_reason", textOrNull(draft.reason)}};
}

void StockRetailReceiptWriter::checkReadBack(const RemoteRows &rows, const StockPageSelection &selection,
                                             const StockReceiptDraft &draft, const QString &userId) {
    const QString unverified = QStringLiteral("L’entrée doit être vérifiée dans le journal.");
    // No row means the entry cannot be seen in the journal. As the command has already been sent,
    // the message asks for a check there instead of declaring a failure.
    if (rows.size() != 1 || !rows.front().is_object()) {
        throw FormatException(unverified);
    }
    const Json &row = rows.front();
    // Each key read here must stay in the column list of receive: a column left out reads as null
    // and would refuse every entry.
    const bool matches =
        isText(Codec::field(row, "id"), draft.movementId) &&
        isText(Codec::field(row, "workspace_id"), selection.workspaceId) &&
        isText(Codec::field(row, "actor_id"), userId) &&
        isText(Codec::field(row, "catalog_item_id"), draft.catalogItemId) &&
        isText(Codec::field(row, "location_id"), draft.locationId) &&
        isText(Codec::field(row, "kind"), QStringLiteral("receipt")) &&
        isText(Codec::field(row, "source_type"), QStringLiteral("manual_receipt")) &&
        isText(Codec::field(row, "source_id"), draft.movementId) &&
        isText(Codec::field(row, "idempotency_key"), receiptKey(draft.movementId)) &&
        isText(Codec::field(row, "currency_code"), draft.currencyCode);
    // Evaluated only once the texts match. Quantity and date are compared as parsed values, so
    // 1500 and "1500" are equal; an unreadable one raises the codec's own message.
    if (!matches || Codec::integer(Codec::field(row, "quantity_delta_milliunits")) != draft.quantityDeltaMilliunits ||
        Codec::date(Codec::field(row, "occurred_at")) != draft.occurredAt) {
        throw FormatException(unverified);
    }
}

QCoro::Task<void> StockRetailReceiptWriter::receive(StockPageSelection selection, StockReceiptDraft draft) {
    // Refuses a bad draft before any remote call.
    check(selection, draft);
    // The local copy keeps the attempts alive across the waits below, even if the writer is
    // destroyed meanwhile.
    const std::shared_ptr<State> state = m_state;
    const std::string drawn = signature(selection, draft);

    // Before anything is prepared or wrapped: a receipt command carries no
    // store, so the shop's own check could not catch a foreign location.
    auto locations = std::make_shared<SupabaseStockLocationRepository>(state->transport);
    QCoro::Task<std::optional<StockLocation>> finding =
        locations->findById(StockLocationId(draft.locationId), WorkspaceId(selection.workspaceId));
    const std::optional<StockLocation> location = co_await std::move(finding);
    // The emptiness tests come first because the later ones dereference the location and its
    // store. A location attached to no store is refused as well.
    if (!location || !location->isActive() || !location->storeId() ||
        location->storeId()->value() != selection.storeId ||
        location->kind() == StockLocationKind::virtualLocation) {
        throw FormatException(QStringLiteral("Emplacement physique actif de cette boutique requis."));
    }

    Json parameters;
    // Looked up again because another call may have stored an attempt since check ran.
    const auto attempted = state->attempts.constFind(draft.movementId);
    if (attempted != state->attempts.constEnd()) {
        if (attempted->signature != drawn) { // changed while the location was read
            throw FormatException(QStringLiteral("Une entrée déjà tentée ne peut plus être modifiée."));
        }
        // A retry skips prepare and keeps its first expected version. If version 7 was read and
        // the entry was recorded but its reply lost, a new prepare could read 8 and ask for 9
        // under the same idempotency key.
        parameters = attempted->parameters;
    } else {
        QCoro::Task<Json> preparing = prepare(state, selection, draft);
        parameters = co_await std::move(preparing);
        // A second call for the same entry may have finished preparing during the wait. The
        // earlier iterator is not reused, since an insertion can invalidate it; the first stored
        // attempt wins and its parameters are sent.
        const auto raced = state->attempts.constFind(draft.movementId);
        if (raced != state->attempts.constEnd()) {
            if (raced->signature != drawn) {
                throw FormatException(QStringLiteral("Une entrée déjà tentée ne peut plus être modifiée."));
            }
            parameters = raced->parameters;
        }
    }
    // Stored before sending, so a lost reply or a failure still ties the id to this draft. A
    // failure in prepare stores nothing, and the draft can then still be changed.
    state->attempts.insert(draft.movementId, Attempt{parameters, drawn});

    QCoro::Task<Json> recording = state->transport.rpc(
        RemoteFunction{QStringLiteral("kelvro"), QStringLiteral("record_stock_movement_v1")}, parameters);
    const Json recorded = co_await std::move(recording);
    // The kind is tested first so that a null reply gives this message. Codec::uuid lower-cases
    // the reply, so the draft's id must be in lower case to match.
    if (!recorded.is_string() || Codec::uuid(recorded) != draft.movementId) {
        throw FormatException(QStringLiteral("Entrée non confirmée. Réessayez la même saisie."));
    }

    // The reply confirms only the id, so the row itself is fetched to compare the rest. If this
    // read fails, the attempt remains stored and the same draft can be sent again.
    RemoteSelectRequest request;
    request.schema = QStringLiteral("kelvro");
    request.table = QStringLiteral("stock_movements");
    request.columns = QStringLiteral("id,workspace_id,location_id,catalog_item_id,kind,quantity_delta_milliunits,"
                                     "currency_code,source_type,source_id,idempotency_key,actor_id,occurred_at");
    request.orderBy = QStringLiteral("id");
    request.limit = 1;
    request.filters = {{QStringLiteral("workspace_id"), selection.workspaceId, RemoteFilterOperator::equal},
                       {QStringLiteral("id"), draft.movementId, RemoteFilterOperator::equal}};
    QCoro::Task<RemoteRows> reading = state->transport.select(std::move(request));
    const RemoteRows rows = co_await std::move(reading);
    checkReadBack(rows, selection, draft, state->userId);
}

} // namespace ledgra
