/*
 * Sends a physical count as a preview and then a record, and reads back past counts. Each public
 * coroutine builds its parameters, awaits one remote call and passes the answer to a static
 * checker that compares it with the request. The preview returns a stock version that the caller
 * must put in the draft before recording. A retry of the same count must keep the same
 * operationId, because the idempotency key is built from it.
 */
#include "features/stock/data/supabase_stock_inventory_entry_repository.h"

#include "core/domain/ledgra_errors.h"
#include "features/stock/data/stock_retail_codec.h"

#include <QSet>

namespace ledgra {

namespace {

using Codec = StockRetailCodec;

RemoteFunction stockFunction(const char *name) {
    return RemoteFunction{QStringLiteral("kelvro"), QString::fromLatin1(name)};
}

Json scopeOf(const StockPageSelection &selection) {
    Json scope = Json::object();
    scope["p_workspace_id"] = Codec::uuid(Json(selection.workspaceId.toStdString())).toStdString();
    scope["p_store_id"] = Codec::uuid(Json(selection.storeId.toStdString())).toStdString();
    return scope;
}

// A value that is not a string counts as a mismatch instead of raising an error. The comparison is
// exact, so two identifiers that differ only in letter case do not match.
bool textEquals(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

// Whether an answer is about the entry: same location, purpose and instant.
void requireAboutEntry(const Json &answer, const StockInventoryEntryDraft &draft) {
    const QString text = QStringLiteral("Réponse d’inventaire hors emplacement ou date.");
    // The draft's own text is compared here, not the form returned by Codec::uuid, so
    // draft.locationId must already be spelled the way the answer spells it.
    if (!textEquals(Codec::field(answer, "location_id"), draft.locationId) ||
        !textEquals(Codec::field(answer, "mode"), stockInventoryEntryModeName(draft.mode))) {
        throw FormatException(text);
    }
    // Compared after parsing rather than as text, so the answer may write the instant differently
    // from the request.
    if (Codec::date(Codec::field(answer, "effective_at")) != draft.effectiveAt) {
        throw FormatException(text);
    }
}

// Returns the text unchanged. Only a zero-length string or a value of another type is refused; a
// string of spaces passes.
QString nonEmptyText(const Json &value) {
    // The type test must come first: get_ref on a value that is not a string would raise the JSON
    // library's own error instead of FormatException.
    if (!value.is_string() || value.get_ref<const std::string &>().empty()) {
        throw FormatException(QStringLiteral("Texte stock invalide."));
    }
    return jsonToQString(value);
}

} // namespace

SupabaseStockInventoryEntryRepository::SupabaseStockInventoryEntryRepository(
    LedgraRemoteTransport &transport, std::shared_ptr<const LedgraClock> clock)
    : m_transport(transport), m_clock(std::move(clock)) {}

Json SupabaseStockInventoryEntryRepository::entryParameters(const StockPageSelection &selection,
                                                            const StockInventoryEntryDraft &draft,
                                                            const Instant &now) {
    // The length bound applies to the reason as typed, the minimum to its trimmed form.
    const qsizetype trimmed = draft.reason.trimmed().size();
    // Zero is a valid count and an effective date equal to now is accepted. A reason such as "  ab
    // " has six characters but only two once trimmed, so it is refused.
    if (draft.countedMilliunits < 0 || draft.countedMilliunits > kMaxCountedMilliunits || trimmed < 3 ||
        draft.reason.size() > 240 || draft.effectiveAt > now) {
        throw FormatException(QStringLiteral("Quantité réelle, date effective et motif obligatoires."));
    }
    Json parameters = scopeOf(selection);
    parameters["p_location_id"] = Codec::uuid(Json(draft.locationId.toStdString())).toStdString();
    parameters["p_effective_at"] = draft.effectiveAt.toIso8601().toStdString();
    parameters["p_mode"] = stockInventoryEntryModeName(draft.mode).toStdString();
    Json line{{"catalog_item_id", Codec::uuid(Json(draft.catalogItemId.toStdString())).toStdString()},
              {"counted_milliunits", draft.countedMilliunits}};
    // The preview is sent before a version is known, so the key is left out when there is none,
    // not sent as null. recordInventoryEntry refuses such a draft before it gets here.
    if (draft.expectedVersion) {
        line["expected_version"] = *draft.expectedVersion;
    }
    // Json::array makes the one-element list explicit; bare braces around a single Json value can
    // be taken as a copy of that value.
    parameters["p_lines"] = Json::array({line});
    return parameters;
}

StockInventoryEntryPreview SupabaseStockInventoryEntryRepository::readPreview(const Json &answer,
                                                                              const StockPageSelection &selection,
                                                                              const StockInventoryEntryDraft &draft) {
    const Json scoped = Codec::scoped(answer, selection);
    requireAboutEntry(scoped, draft);
    const std::vector<Json> lines = Codec::rows(Codec::field(scoped, "lines"), 1);
    if (lines.empty()) {
        throw FormatException(QStringLiteral("Liste stock invalide."));
    }
    const Json &line = lines.front();
    // The line must repeat both the product and the count that were sent, so figures computed for
    // another entry are never returned as this one's preview.
    if (!textEquals(Codec::field(line, "catalog_item_id"), draft.catalogItemId) ||
        Codec::integer(Codec::field(line, "counted_milliunits")) != draft.countedMilliunits) {
        throw FormatException(QStringLiteral("Aperçu d’inventaire hors produit."));
    }
    StockInventoryEntryPreview preview;
    // Two equations tie these figures together: counted = expected + adjustment, and projected =
    // on hand + adjustment. With 8000 counted and 10000 expected at the effective date, the
    // adjustment is -2000; if 7000 are on hand now, the projection is 5000. A backdated count
    // therefore shifts the current stock by the difference and does not replace it.
    preview.expectedAtEffectiveMilliunits = Codec::integer(Codec::field(line, "expected_at_effective_milliunits"));
    preview.adjustmentMilliunits = Codec::integer(Codec::field(line, "adjustment_milliunits"));
    // Used only for the second equation below; it is not part of the returned preview.
    const qint64 onHand = Codec::integer(Codec::field(line, "current_on_hand_milliunits"));
    preview.projectedCurrentMilliunits = Codec::integer(Codec::field(line, "projected_current_milliunits"));
    // Integers are within ±(2^53−1), so these sums cannot overflow.
    if (draft.countedMilliunits != preview.expectedAtEffectiveMilliunits + preview.adjustmentMilliunits ||
        preview.adjustmentMilliunits + onHand != preview.projectedCurrentMilliunits) {
        throw FormatException(QStringLiteral("Rapprochement d’inventaire incohérent."));
    }
    preview.currentReservedMilliunits = Codec::integer(Codec::field(line, "current_reserved_milliunits"));
    preview.expectedVersion = Codec::integer(Codec::field(line, "expected_version"));
    preview.quantityKnown = Codec::requiredBoolean(Codec::field(line, "quantity_known"));
    preview.financialApprovalRequired = Codec::requiredBoolean(Codec::field(line, "financial_approval_required"));
    preview.canRebase = Codec::requiredBoolean(Codec::field(scoped, "can_rebase"));
    // Only an explicit false means that the cost is not configured. True, null or a value of
    // another type reads as configured, unlike the flags above, which go through requiredBoolean.
    const Json &cost = Codec::field(line, "cost_configured");
    preview.costConfigured = !(cost.is_boolean() && !cost.get<bool>());
    return preview;
}

void SupabaseStockInventoryEntryRepository::checkRecord(const Json &answer, const StockPageSelection &selection,
                                                        const StockInventoryEntryDraft &draft) {
    const Json scoped = Codec::scoped(answer, selection);
    requireAboutEntry(scoped, draft);
    // The results of these three calls are dropped: they serve only to check the identifiers and
    // the recording date.
    Codec::uuid(Codec::field(scoped, "entry_id"));
    Codec::uuid(Codec::field(scoped, "actor_id"));
    Codec::date(Codec::field(scoped, "recorded_at"));
    const std::vector<Json> lines = Codec::rows(Codec::field(scoped, "lines"), 1);
    // The size test must stay first, since it keeps front() from being called on an empty list.
    // The reason is compared in trimmed form because that is what recordInventoryEntry sends.
    if (lines.size() != 1 || !textEquals(Codec::field(lines.front(), "catalog_item_id"), draft.catalogItemId) ||
        Codec::integer(Codec::field(lines.front(), "counted_milliunits")) != draft.countedMilliunits ||
        !textEquals(Codec::field(scoped, "reason"), draft.reason.trimmed())) {
        throw FormatException(QStringLiteral("Inventaire non confirmé. Réessayez la même saisie."));
    }
}

std::vector<Json> SupabaseStockInventoryEntryRepository::readEntries(const Json &answer,
                                                                     const StockPageSelection &selection) {
    const Json scoped = Codec::scoped(answer, selection);
    // The entries are returned as raw JSON; the loop below only checks them. One bad entry throws
    // and so rejects the whole list.
    std::vector<Json> entries = Codec::rows(Codec::field(scoped, "entries"), kEntriesLimit);
    static const QSet<QString> modes{QStringLiteral("initial"), QStringLiteral("recount"), QStringLiteral("rebase")};
    for (const Json &entry : entries) {
        // Each entry is checked against the selection on its own, in addition to the answer that
        // contains it.
        Codec::scoped(entry, selection);
        Codec::uuid(Json(nonEmptyText(Codec::field(entry, "entry_id")).toStdString()));
        Codec::uuid(Json(nonEmptyText(Codec::field(entry, "actor_id")).toStdString()));
        const QString location = Codec::uuid(Json(nonEmptyText(Codec::field(entry, "location_id")).toStdString()));
        Codec::date(Json(nonEmptyText(Codec::field(entry, "effective_at")).toStdString()));
        Codec::date(Json(nonEmptyText(Codec::field(entry, "recorded_at")).toStdString()));
        nonEmptyText(Codec::field(entry, "reason"));
        const Json &mode = Codec::field(entry, "mode");
        const bool known = mode.is_string() && modes.contains(jsonToQString(mode));
        // Without a selected location, entries from any location pass this test. With one, both
        // identifiers go through Codec::uuid before they are compared.
        if (!known || (selection.locationId && location != Codec::uuid(Json(selection.locationId->toStdString())))) {
            throw FormatException(QStringLiteral("Historique d’inventaire hors périmètre."));
        }
        for (const Json &line : Codec::rows(Codec::field(entry, "lines"), kMaxEntryLines)) {
            Codec::uuid(Json(nonEmptyText(Codec::field(line, "catalog_item_id")).toStdString()));
            const Json &counted = Codec::field(line, "counted_milliunits");
            const Json &adjustment = Codec::field(line, "adjustment_milliunits");
            // Tests the JSON type before the value: 1500 is accepted, but 1500.0 is stored as a
            // floating-point number and refused even though it is whole.
            if (!counted.is_number_integer() || !adjustment.is_number_integer()) {
                throw FormatException(QStringLiteral("Quantité stock invalide."));
            }
            Codec::integer(counted);
            Codec::integer(adjustment);
        }
    }
    return entries;
}

QCoro::Task<std::vector<Json>> SupabaseStockInventoryEntryRepository::inventoryEntries(StockPageSelection selection) {
    Json parameters = scopeOf(selection);
    // A selection without a location still sends the parameter, as an explicit null.
    parameters["p_location_id"] =
        selection.locationId ? Json(selection.locationId->toStdString()) : Json(nullptr);
    parameters["p_limit"] = kEntriesLimit;
    parameters["p_before_recorded_at"] = nullptr;
    parameters["p_before_id"] = nullptr;
    QCoro::Task<Json> reading = m_transport.rpc(stockFunction("read_inventory_entries_v1"), std::move(parameters));
    const Json answer = co_await std::move(reading);
    co_return readEntries(answer, selection);
}

// The selection and draft are taken by value so that they live in the coroutine across the
// suspension; readPreview needs them once the answer arrives. A refused draft raises its error
// when the task is awaited.
QCoro::Task<StockInventoryEntryPreview>
SupabaseStockInventoryEntryRepository::previewInventoryEntry(StockPageSelection selection,
                                                             StockInventoryEntryDraft draft) {
    Json parameters = entryParameters(selection, draft, m_clock->now());
    QCoro::Task<Json> previewing = m_transport.rpc(stockFunction("preview_inventory_entry_v1"), std::move(parameters));
    const Json answer = co_await std::move(previewing);
    co_return readPreview(answer, selection, draft);
}

QCoro::Task<void> SupabaseStockInventoryEntryRepository::recordInventoryEntry(StockPageSelection selection,
                                                                             StockInventoryEntryDraft draft) {
    if (!draft.expectedVersion) {
        throw FormatException(QStringLiteral("Vérifiez l’aperçu avant de confirmer."));
    }
    // All the bounds are checked again against a fresh clock reading, because the draft may have
    // changed since the preview.
    Json parameters = entryParameters(selection, draft, m_clock->now());
    // The preview checks the reason but does not send it; only the record carries it.
    parameters["p_reason"] = draft.reason.trimmed().toStdString();
    // Depends on operationId alone: sending the same draft again repeats the key, while a new
    // operationId makes a new one.
    parameters["p_idempotency_key"] =
        "inventory-entry:" + Codec::uuid(Json(draft.operationId.toStdString())).toStdString();
    QCoro::Task<Json> recording = m_transport.rpc(stockFunction("record_inventory_entry_v1"), std::move(parameters));
    const Json answer = co_await std::move(recording);
    checkRecord(answer, selection, draft);
}

} // namespace ledgra
