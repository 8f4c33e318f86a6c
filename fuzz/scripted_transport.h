#pragma once

#include "core/persistence/ledgra_remote_transport.h"

#include <QHash>
#include <QString>

namespace ledgra::fuzz {

// A transport that answers every call at once from a script read out of the
// fuzz input: a JSON object whose member named after a table or a function is
// a list of replies, handed out one per call in order. A select turns its
// reply into rows as the real transport does (a list of objects, else
// FormatException); once its list is spent a table answers no rows and a
// function null.
class ScriptedTransport final : public LedgraRemoteTransport {
public:
    explicit ScriptedTransport(Json script) : m_script(std::move(script)) {}

    QCoro::Task<RemoteRows> select(RemoteSelectRequest request) override {
        const Json reply = next(request.table, Json::array());
        co_return remoteRowsOf(reply);
    }

    QCoro::Task<Json> rpc(RemoteFunction function, Json) override { co_return next(function.name, Json()); }

    int calls() const noexcept { return m_calls; }

private:
    Json next(const QString &name, Json spent) {
        ++m_calls;
        const auto found = m_script.is_object() ? m_script.find(name.toStdString()) : m_script.end();
        if (found == m_script.end() || !found->is_array()) {
            return spent;
        }
        std::size_t &position = m_positions[name];
        if (position >= found->size()) {
            return spent;
        }
        return (*found)[position++];
    }

    Json m_script;
    QHash<QString, std::size_t> m_positions;
    int m_calls = 0;
};

} // namespace ledgra::fuzz
