#pragma once

#include <QString>

#include <optional>

namespace ledgra {

// The small local key-value store of texts that the pending financial journal
// writes before a money call leaves the program. Synchronous on purpose: when
// a write returns, the text is on disk. A failure raises; a read that fails
// never passes for "no entry".
class FinancialJournalStorage {
public:
    virtual ~FinancialJournalStorage();

    virtual std::optional<QString> readFinancialJournal(const QString &key) = 0;
    virtual void writeFinancialJournal(const QString &key, const QString &text) = 0;
    virtual void removeFinancialJournal(const QString &key) = 0;
};

} // namespace ledgra
