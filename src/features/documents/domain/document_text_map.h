/*
 * Provides two ordered containers that pair a list, which holds the order, with a hash, which
 * answers lookups without scanning. The map fills both through its private put, and the set fills
 * both in its list constructor, so the two halves agree on content. Methods that change a map
 * return a new one and leave the original as it was. Iteration follows the list, while equality
 * goes through the hash.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace ledgra {

// An immutable text-to-text map that keeps the order in which keys first
// appeared; a later value for a known key replaces the value in place.
// Equality ignores the order.
class DocumentTextMap {
public:
    using Entry = std::pair<QString, QString>;

    DocumentTextMap() = default;
    DocumentTextMap(std::initializer_list<Entry> entries) : DocumentTextMap(QList<Entry>(entries)) {}
    // Entries go in one by one, so duplicates follow the rule of put: (a,1), (b,2), (a,3) becomes
    // (a,3), (b,2).
    explicit DocumentTextMap(const QList<Entry> &entries) {
        for (const auto &[key, value] : entries) {
            put(key, value);
        }
    }

    qsizetype size() const noexcept { return m_entries.size(); }
    bool isEmpty() const noexcept { return m_entries.isEmpty(); }
    bool contains(const QString &key) const { return m_index.contains(key); }
    // The value under `key`, or an empty text.
    QString value(const QString &key) const {
        // An unknown key and a key stored with an empty text look the same here; contains() tells
        // them apart.
        const auto found = m_index.constFind(key);
        return found == m_index.cend() ? QString() : m_entries.at(*found).second;
    }
    const QList<Entry> &entries() const noexcept { return m_entries; }
    QList<Entry>::const_iterator begin() const noexcept { return m_entries.cbegin(); }
    QList<Entry>::const_iterator end() const noexcept { return m_entries.cend(); }
    QStringList keys() const {
        QStringList result;
        result.reserve(m_entries.size());
        for (const auto &entry : m_entries) {
            result.append(entry.first);
        }
        return result;
    }

    // A known key keeps its position and a new one goes to the end.
    DocumentTextMap with(const QString &key, const QString &value) const {
        DocumentTextMap copy = *this;
        copy.put(key, value);
        return copy;
    }
    // Rebuilds the map instead of erasing in place, because a removal shifts later positions:
    // dropping b from a, b, c moves c from 2 to 1, and its index entry must follow. An unknown key
    // yields an equal map.
    DocumentTextMap without(const QString &key) const {
        QList<Entry> kept;
        for (const auto &entry : m_entries) {
            if (entry.first != key) {
                kept.append(entry);
            }
        }
        return DocumentTextMap(kept);
    }

    friend bool operator==(const DocumentTextMap &a, const DocumentTextMap &b) {
        if (a.size() != b.size()) {
            return false;
        }
        // One direction is enough: keys are unique and the sizes match, so if each key of `a` is
        // found in `b`, then `b` has no extra key.
        for (const auto &[key, value] : a.m_entries) {
            const auto found = b.m_index.constFind(key);
            if (found == b.m_index.cend() || b.m_entries.at(*found).second != value) {
                return false;
            }
        }
        return true;
    }

private:
    // The only place that writes to the list and the index, which keeps their positions in step.
    void put(const QString &key, const QString &value) {
        const auto found = m_index.constFind(key);
        if (found != m_index.cend()) {
            m_entries[*found].second = value;
            return;
        }
        // The size is read before the append, so it is the position the new entry is about to
        // take; swapping these two lines would store positions one too high.
        m_index.insert(key, m_entries.size());
        m_entries.append({key, value});
    }

    QList<Entry> m_entries;
    // Maps each key to its position in m_entries.
    QHash<QString, qsizetype> m_index;
};

// An immutable set of texts in first-seen order; equality ignores the order.
class DocumentTextSet {
public:
    DocumentTextSet() = default;
    DocumentTextSet(std::initializer_list<QString> values) : DocumentTextSet(QStringList(values)) {}
    explicit DocumentTextSet(const QStringList &values) {
        for (const auto &value : values) {
            // The hash decides whether a text is new, and only new ones reach the list: phone,
            // email, phone gives phone, email.
            if (!m_set.contains(value)) {
                m_set.insert(value);
                m_values.append(value);
            }
        }
    }

    qsizetype size() const noexcept { return m_values.size(); }
    bool isEmpty() const noexcept { return m_values.isEmpty(); }
    bool contains(const QString &value) const { return m_set.contains(value); }
    const QStringList &values() const noexcept { return m_values; }
    QStringList::const_iterator begin() const noexcept { return m_values.cbegin(); }
    QStringList::const_iterator end() const noexcept { return m_values.cend(); }
    // Ascending by UTF-16 code units.
    QStringList sorted() const {
        // Sorts a copy, so the first-seen order in m_values survives. Code-unit order puts "Z"
        // before "a" and takes no account of locale.
        QStringList copy = m_values;
        std::sort(copy.begin(), copy.end());
        return copy;
    }

    // Comparing the hashed sets is enough, as m_values holds the same texts and differs only in
    // order.
    friend bool operator==(const DocumentTextSet &a, const DocumentTextSet &b) { return a.m_set == b.m_set; }

private:
    // Holds the order for iteration, while m_set below answers membership; both contain the same
    // texts without duplicates.
    QStringList m_values;
    QSet<QString> m_set;
};

} // namespace ledgra
