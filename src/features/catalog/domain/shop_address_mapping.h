#pragma once

#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace ledgra {

// One customer address field that a shop order fills in its invoice draft.
// The fixed list of eight comes from all(), in display order.
class ShopAddressField {
public:
    const QString &key() const noexcept { return m_key; }
    const QString &label() const noexcept { return m_label; }
    // Where the value lands in the invoice's customer data, shown as is.
    const QString &interfaceTarget() const noexcept { return m_interfaceTarget; }
    // Where it lies inside a stored invoice's customer snapshot, shown as is.
    const QString &snapshotPath() const noexcept { return m_snapshotPath; }
    // A required field cannot be left empty.
    bool required() const noexcept { return m_required; }

    // What the source's automatic rule does for this field, for the user to
    // read; the rule itself is the backend's.
    QString automaticDescription(const QString &source) const;

    static const std::vector<ShopAddressField> &all();
    static const ShopAddressField *find(const QString &key);

    friend bool operator==(const ShopAddressField &, const ShopAddressField &) = default;

private:
    ShopAddressField(QString key, QString label, QString interfaceTarget, QString snapshotPath, bool required)
        : m_key(std::move(key)), m_label(std::move(label)), m_interfaceTarget(std::move(interfaceTarget)),
          m_snapshotPath(std::move(snapshotPath)), m_required(required) {}

    QString m_key;
    QString m_label;
    QString m_interfaceTarget;
    QString m_snapshotPath;
    bool m_required;
};

// A rule: "auto", "ignore" or a JSON Pointer into the captured order.
namespace shop_address_rule {
inline const QString automatic = QStringLiteral("auto");
// What the editor writes for a field left empty.
inline const QString ignore = QStringLiteral("ignore");
inline constexpr qsizetype kMaximumLength = 300;

// Older rules and the captured mapping of a draft say "ignored": both mean
// that the field stays empty.
inline bool isIgnored(const QString &rule) {
    return rule == ignore || rule == QLatin1String("ignored");
}
// Neither automatic nor ignored: a path chosen by the member.
inline bool isPath(const QString &rule) {
    return rule != automatic && !isIgnored(rule);
}

// Whether a path may be stored as a custom rule: under /payload/, /order/ or
// /contact/, at most 300 characters and 7 segments of at most 180, no control
// character, only the "~0" and "~1" escapes, no empty, "*" or ".." segment,
// and none of the words that would reach a credential.
bool isValidPath(const QString &path);
} // namespace shop_address_rule

// Field key to rule; a key that is absent follows the automatic rule.
using ShopAddressRules = QMap<QString, QString>;

// The address rules of one source shop, as the backend stores them.
class ShopAddressMapping {
public:
    ShopAddressMapping(ShopAddressRules fields, bool canManage, std::optional<qint64> revision)
        : m_fields(std::move(fields)), m_canManage(canManage), m_revision(revision) {}

    const ShopAddressRules &fields() const noexcept { return m_fields; }
    // Whether the signed-in member may change the rules.
    bool canManage() const noexcept { return m_canManage; }
    // None: the shop follows the automatic rules.
    const std::optional<qint64> &revision() const noexcept { return m_revision; }

    friend bool operator==(const ShopAddressMapping &, const ShopAddressMapping &) = default;

private:
    ShopAddressRules m_fields;
    bool m_canManage;
    std::optional<qint64> m_revision;
};

} // namespace ledgra
