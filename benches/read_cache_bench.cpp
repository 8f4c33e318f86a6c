// A hit of the read cache against a miss, which parses the reply as the backend
// client does, for a short and a long list of rows.
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_read_cache.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace ledgra;

// A reply like a catalog page: one object per row with text, numbers, a list and a nested object.
QByteArray replyText(int rows) {
    Json reply = Json::array();
    for (int index = 0; index < rows; ++index) {
        reply.push_back(Json{{"id", QStringLiteral("0b7c6f3e-5d1a-4a9e-9c47-%1").arg(index, 12, 10, QChar(u'0')).toStdString()},
                             {"workspace_id", "5f0c2d9a-1b3e-4c7d-8e6f-0a1b2c3d4e5f"},
                             {"sku", QStringLiteral("ART-%1").arg(index, 5, 10, QChar(u'0')).toStdString()},
                             {"name", QStringLiteral("Article numéro %1, boîte de douze").arg(index).toStdString()},
                             {"unit_price_minor", 250000 + index},
                             {"currency_code", "XAF"},
                             {"stock_on_hand", index % 37},
                             {"is_active", index % 5 != 0},
                             {"tags", Json::array({"épicerie", "promo", QString::number(index % 9).toStdString()})},
                             {"category", Json{{"id", index % 12}, {"name", "Boissons fraîches"}}},
                             {"updated_at", "2026-03-14T09:26:53.589793+00:00"}});
    }
    return QByteArray::fromStdString(reply.dump());
}

// Reads the task's value; the cache answers without suspending here.
template <typename T> QCoro::Task<void> take(QCoro::Task<T> task) {
    T value = co_await std::move(task);
    benchmark::DoNotOptimize(value);
}

LedgraReadCache::Loader parsingLoader(const QByteArray &text) {
    return [text]() -> QCoro::Task<Json> { co_return parseJson(text, QStringLiteral("bench")); };
}

const RemoteFunction kFunction{QStringLiteral("ledgra"), QStringLiteral("list_catalog_admin_v1")};
const QString kScope = QStringLiteral("user-1:token-1");
const Json kParameters{{"p_workspace_id", "5f0c2d9a-1b3e-4c7d-8e6f-0a1b2c3d4e5f"}, {"p_limit", 200}};

void cacheHit(benchmark::State &state) {
    LedgraReadCache cache;
    const LedgraReadCache::Loader loader = parsingLoader(replyText(static_cast<int>(state.range(0))));
    take(cache.read(kFunction, loader, kParameters, kScope));
    for (auto _ : state) {
        take(cache.read(kFunction, loader, kParameters, kScope));
    }
    if (cache.entryCount() != 1) {
        state.SkipWithError("the reply was not kept");
    }
}
BENCHMARK(cacheHit)->Name("read cache/hit")->ArgName("rows")->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void cacheMiss(benchmark::State &state) {
    LedgraReadCache cache;
    const LedgraReadCache::Loader loader = parsingLoader(replyText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        LedgraReadCache::invalidateAll(); // the next read starts from an empty cache
        take(cache.read(kFunction, loader, kParameters, kScope));
    }
}
BENCHMARK(cacheMiss)->Name("read cache/miss (parses the reply)")->ArgName("rows")->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
