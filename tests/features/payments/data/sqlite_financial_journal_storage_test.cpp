/*
 * Exercises the SQLite journal store against real files in temporary folders. One test writes,
 * closes and reopens to show that entries survive, another checks permissions and the journalling
 * mode on disk, and the last gives paths that cannot be opened. Each test declares its
 * QTemporaryDir before the stores, so the folder is removed only after they have closed.
 */
#include "features/payments/data/sqlite_financial_journal_storage.h"

#include "payments_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace ledgra;
using namespace ledgra::payments_testing;

namespace {

const QString kKeyA = u"ledgra.financial.pending.v1:a:b:c"_s;
const QString kKeyB = u"ledgra.financial.pending.v1:a:b:d"_s;

} // namespace

TEST(SqliteFinancialJournalStorage, KeepsEntriesAcrossReopening) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The folder "nested" does not exist yet: the store has to create it, since SQLite makes no
    // directories.
    const QString path = folder.filePath(u"nested/financial_journal.sqlite"_s);
    // Quotes and accents travel as bound values, never as SQL.
    const QString text = u"{\"note\":\"l'avoir « soldé »\"}'); DROP TABLE financial_journal; --"_s;
    {
        SqliteFinancialJournalStorage storage(path);
        EXPECT_EQ(storage.readFinancialJournal(kKeyA), std::nullopt);
        storage.writeFinancialJournal(kKeyA, u"first"_s);
        // A second write to the same key replaces the first, so the read after reopening expects
        // only this text.
        storage.writeFinancialJournal(kKeyA, text);
        storage.writeFinancialJournal(kKeyB, u"other"_s);
        storage.removeFinancialJournal(kKeyB);
        // Removing a key that was never written must do nothing, as an exception here would fail
        // the test.
        storage.removeFinancialJournal(u"absent"_s);
    }
    SqliteFinancialJournalStorage reopened(path);
    EXPECT_EQ(reopened.readFinancialJournal(kKeyA), text);
    EXPECT_EQ(reopened.readFinancialJournal(kKeyB), std::nullopt);

    // Two stores on one file see each other's writes at once.
    SqliteFinancialJournalStorage second(path);
    second.writeFinancialJournal(kKeyB, u"from the second"_s);
    EXPECT_EQ(reopened.readFinancialJournal(kKeyB), u"from the second"_s);
}

TEST(SqliteFinancialJournalStorage, TheFileIsTheUsersOnlyAndWriteAheadLogged) {
    QTemporaryDir folder;
    const QString path = folder.filePath(u"financial_journal.sqlite"_s);
    SqliteFinancialJournalStorage storage(path);
    storage.writeFinancialJournal(kKeyA, u"entry"_s);

    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt reports the current user's rights in ReadUser and WriteUser next to the owner's, so those
    // two bits are masked off before comparing.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    for (const QString &companion : {path + u"-wal"_s, path + u"-shm"_s}) {
        // SQLite keeps these companions only while it needs them, so an absent one is not an
        // error.
        if (QFile::exists(companion)) {
            EXPECT_EQ(QFile::permissions(companion) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly)
                << companion.toStdString();
        }
    }
    // Bytes 18 and 19 of the header: 2 and 2 for a database in WAL mode.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(20);
    ASSERT_EQ(header.size(), 20);
    EXPECT_EQ(header.at(18), 2);
    EXPECT_EQ(header.at(19), 2);

    // An existing file with a looser mode is tightened on opening.
    const QString loose = folder.filePath(u"loose.sqlite"_s);
    QFile created(loose);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.close();
    ASSERT_TRUE(QFile::setPermissions(loose, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    SqliteFinancialJournalStorage tightened(loose);
    // SQLite takes the empty file for an empty database, and this read ensures that the store has
    // opened it before the mode is checked.
    EXPECT_EQ(tightened.readFinancialJournal(kKeyA), std::nullopt);
    EXPECT_EQ(QFile::permissions(loose) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
}

TEST(SqliteFinancialJournalStorage, AStoreThatCannotOpenFailsEveryOperation) {
    QTemporaryDir folder;
    QFile blocker(folder.filePath(u"blocker"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Failure unavailable{u"StateException"_s, u"Journal financier persistant indisponible"_s};
    for (const QString &path : {folder.filePath(u"blocker/journal.sqlite"_s), u"relative.sqlite"_s, QString()}) {
        // Construction stands outside failureOfCall, so it must not throw: a bad path shows only
        // when an operation runs.
        SqliteFinancialJournalStorage storage(path);
        EXPECT_EQ(failureOfCall([&] { storage.readFinancialJournal(kKeyA); }), unavailable) << path.toStdString();
        EXPECT_EQ(failureOfCall([&] { storage.writeFinancialJournal(kKeyA, u"x"_s); }), unavailable) << path.toStdString();
        EXPECT_EQ(failureOfCall([&] { storage.removeFinancialJournal(kKeyA); }), unavailable) << path.toStdString();
    }
}
