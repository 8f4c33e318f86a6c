#include "core/json/canonical_json.h"

#include "core/domain/ledgra_errors.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace ledgra {

namespace {
void writeString(const std::string &text, std::string &out) {
    // nlohmann's escaping without ensure_ascii: quotes, backslash and control characters only.
    try {
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception &) {
        throw FormatException(QStringLiteral("Texte JSON invalide"));
    }
}

void write(const Json &value, std::string &out) {
    switch (value.type()) {
    case Json::value_t::object: {
        std::vector<std::pair<QString, const Json::object_t::value_type *>> entries;
        entries.reserve(value.size());
        for (const auto &entry : value.get_ref<const Json::object_t &>()) {
            entries.emplace_back(QString::fromStdString(entry.first), &entry);
        }
        // QString compares UTF-16 code units, which is the order the peers use.
        std::sort(entries.begin(), entries.end(),
                  [](const auto &a, const auto &b) { return QStringView(a.first) < QStringView(b.first); });
        out += '{';
        bool first = true;
        for (const auto &[key, entry] : entries) {
            if (!first) {
                out += ',';
            }
            first = false;
            writeString(entry->first, out);
            out += ':';
            write(entry->second, out);
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto &element : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            write(element, out);
        }
        out += ']';
        return;
    }
    case Json::value_t::string:
        writeString(value.get_ref<const std::string &>(), out);
        return;
    case Json::value_t::number_float:
        if (!std::isfinite(value.get<double>())) {
            throw FormatException(QStringLiteral("Nombre JSON non fini"));
        }
        out += value.dump();
        return;
    default:
        out += value.dump();
        return;
    }
}
} // namespace

std::string canonicalJson(const Json &value) {
    std::string out;
    write(value, out);
    return out;
}

namespace {

struct RefusedJson {};

// Watches the parser's events: refuses a container past the depth limit and,
// when asked, a key seen twice in one object. The parser itself is iterative,
// so a refused text never recurses however deep it goes.
class JsonDoorkeeper {
public:
    explicit JsonDoorkeeper(JsonDuplicateKeys duplicates)
        : m_refuseDuplicates(duplicates == JsonDuplicateKeys::refuse) {}

    bool operator()(int depth, Json::parse_event_t event, Json &parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            if (depth >= kJsonMaxDepth) {
                throw RefusedJson{};
            }
            if (m_refuseDuplicates) {
                m_keys.emplace_back();
            }
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            if (m_refuseDuplicates && !m_keys.empty()) {
                m_keys.pop_back();
            }
            break;
        case Json::parse_event_t::key:
            // A key always belongs to the innermost open container, an object.
            if (m_refuseDuplicates && !m_keys.back().insert(parsed.get_ref<const std::string &>()).second) {
                throw RefusedJson{};
            }
            break;
        case Json::parse_event_t::value:
            break;
        }
        return true;
    }

private:
    bool m_refuseDuplicates;
    std::vector<std::unordered_set<std::string>> m_keys;
};

} // namespace

std::optional<Json> tryParseJson(const QByteArray &bytes, JsonDuplicateKeys duplicates) {
    try {
        Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), JsonDoorkeeper(duplicates), true);
        if (parsed.is_discarded()) {
            return std::nullopt;
        }
        return parsed;
    } catch (const Json::exception &) {
        return std::nullopt;
    } catch (const RefusedJson &) {
        return std::nullopt;
    }
}

Json parseJson(const QByteArray &bytes, const QString &message, JsonDuplicateKeys duplicates) {
    std::optional<Json> parsed = tryParseJson(bytes, duplicates);
    if (!parsed) {
        throw FormatException(message);
    }
    return std::move(*parsed);
}

} // namespace ledgra
