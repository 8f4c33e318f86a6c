#pragma once

#include "features/payments/data/financial_journal_storage.h"

#include <chrono>

namespace ledgra {

// The journal's durable store: one key-value table in an SQLite file of the
// per-user application data folder, readable by the user only, in WAL mode
// with synchronous=FULL so that a written entry survives a crash or a power
// cut. Opened at first use on a connection of its own; used from the event
// loop's thread only. Every failure raises StateException "Journal financier
// persistant indisponible" (the SQL error is never shown).
class SqliteFinancialJournalStorage final : public FinancialJournalStorage {
public:
    static constexpr std::chrono::milliseconds kBusyTimeout{2000};

    // <per-user application data>/financial_journal.sqlite
    static QString defaultFilePath();

    explicit SqliteFinancialJournalStorage(QString filePath = defaultFilePath());
    ~SqliteFinancialJournalStorage() override;
    SqliteFinancialJournalStorage(const SqliteFinancialJournalStorage &) = delete;
    SqliteFinancialJournalStorage &operator=(const SqliteFinancialJournalStorage &) = delete;

    const QString &filePath() const noexcept { return m_filePath; }

    std::optional<QString> readFinancialJournal(const QString &key) override;
    void writeFinancialJournal(const QString &key, const QString &text) override;
    void removeFinancialJournal(const QString &key) override;

private:
    void open();

    QString m_filePath;
    QString m_connectionName;
    bool m_open = false;
};

} // namespace ledgra
