// A goods-in entry's replies: the valuation preparation, the record's answer
// and the journal row read back; then the same entry again, which must send
// what it sent the first time. Also a typed quantity.
#include "features/stock/data/stock_retail_receipt_writer.h"
#include "features/stock/domain/stock_retail_dates.h"

#include "fuzz_support.h"
#include "scripted_transport.h"

using namespace ledgra;

namespace {

// Sends one goods-in entry twice through the same writer and checks that each recorded movement
// command equals the first. A clock that stands still keeps time from making the attempts differ,
// and a transport wrapper copies the commands before passing them to the scripted replies taken
// from the input. The start of the same input is also read as a typed quantity.
class FixedClock final : public LedgraClock {
public:
    Instant now() const override { return Instant::fromSecondsSinceEpoch(1'767'225'600); }
    std::chrono::nanoseconds monotonic() const override { return {}; }
    // The callback is dropped and no handle is returned, so delayed work handed to this clock
    // never runs.
    std::unique_ptr<ScheduledCall> schedule(std::chrono::milliseconds, std::function<void()>) override {
        return nullptr;
    }
};

class RecordingTransport final : public LedgraRemoteTransport {
public:
    explicit RecordingTransport(Json script) : m_inner(std::move(script)) {}
    QCoro::Task<RemoteRows> select(RemoteSelectRequest request) override { return m_inner.select(std::move(request)); }
    QCoro::Task<Json> rpc(RemoteFunction function, Json parameters) override {
        // The copy is taken before the parameters are moved into the inner transport, and before
        // its reply is known, so a command is kept even when the reply makes the attempt fail.
        // Other functions pass through unrecorded.
        if (function.name == u"record_stock_movement_v1") {
            recorded.push_back(parameters);
        }
        return m_inner.rpc(std::move(function), std::move(parameters));
    }
    std::vector<Json> recorded;

private:
    fuzz::ScriptedTransport m_inner;
};

// Wraps the writer's void task in one that yields true once it has finished. The selection and
// draft are taken by value, so the coroutine owns them; the writer is only referenced and must
// outlive the task.
QCoro::Task<bool> received(StockRetailReceiptWriter &writer, StockPageSelection selection, StockReceiptDraft draft) {
    QCoro::Task<void> receiving = writer.receive(std::move(selection), std::move(draft));
    co_await std::move(receiving);
    co_return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // This runs before the JSON check, so any input reaches the quantity reader. Only the first 64
    // bytes are used, and the cut may fall inside a UTF-8 character.
    fuzz::refusing([&] { StockRetailDates::quantity(QString::fromUtf8(bytes.left(64))); });
    const std::optional<Json> script = tryParseJson(bytes, JsonDuplicateKeys::lastWins);
    if (!script) {
        return 0;
    }
    const StockPageSelection selection{QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"),
                                       QStringLiteral("bbbbbbbb-0000-4000-8000-000000000001")};
    // The entry is dated 2025-12-31T23:00:00Z, one hour (3600 seconds) before the fixed clock.
    const StockReceiptDraft draft{QStringLiteral("dddddddd-0000-4000-8000-000000000001"),
                                  QStringLiteral("cccccccc-0000-4000-8000-000000000001"),
                                  QStringLiteral("eeeeeeee-0000-4000-8000-000000000001"),
                                  2500,
                                  Instant::fromSecondsSinceEpoch(1'767'222'000),
                                  800,
                                  QStringLiteral("XAF"),
                                  std::nullopt};
    RecordingTransport transport(*script);
    StockRetailReceiptWriter writer(transport, QStringLiteral("99999999-0000-4000-8000-000000000001"),
                                    std::make_shared<FixedClock>());
    for (int attempt = 0; attempt < 2; ++attempt) {
        fuzz::refusing([&] { fuzz::settled(received(writer, selection, draft)); });
    }
    // No recorded command is a valid outcome: the loop then does nothing. These checks stand
    // outside fuzz::refusing, so a command lacking either key would throw out of the run.
    for (const Json &sent : transport.recorded) {
        fuzz::require(sent == transport.recorded.front(), "a retry sends the first command");
        fuzz::require(sent.at("p_expected_version").get<qint64>() >= 1, "the version after the entry");
        // The key is a fixed prefix plus the draft's first id, so it must be changed together with
        // the draft.
        fuzz::require(sent.at("p_idempotency_key") == "stock-receipt:dddddddd-0000-4000-8000-000000000001",
                      "the entry's own key");
    }
    return 0;
}
