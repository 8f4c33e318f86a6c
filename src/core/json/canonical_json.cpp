#include "core/json/canonical_json.h"

#include "core/domain/ledgra_errors.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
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

Json parseJson(const QByteArray &bytes, const QString &message) {
    try {
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const Json::exception &) {
        throw FormatException(message);
    }
}

} // namespace ledgra
