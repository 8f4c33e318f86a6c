/*
 * Keeps journal entries as key and text rows in a local SQLite file, through a Qt connection owned
 * by the object. Reading, writing and removing each call open() first; it prepares the file,
 * configures the connection and sets m_open only after the table exists, so a failed attempt is
 * repeated in full by the next call. Statements then pass through prepared() and run(), which turn
 * an SQL failure into the one StateException.
 */
#include "features/payments/data/sqlite_financial_journal_storage.h"

#include "core/domain/ledgra_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>

namespace ledgra {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

[[noreturn]] void unavailable() {
    throw StateException(QStringLiteral("Journal financier persistant indisponible"));
}

// Qt keeps connections in a process-wide table, where adding a name twice replaces the first
// connection. The counter gives each storage object its own name, the first being
// "ledgra.financial_journal.1".
QString nextConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("ledgra.financial_journal.") + QString::number(++counter);
}

// Creates the file readable by the user only before SQLite opens it; SQLite
// gives its -wal and -shm files the same mode.
void prepareFile(const QString &path) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        unavailable();
    }
    QFile file(path);
    if (!file.exists()) {
        // NewOnly fails if another process created the file after the exists() check, and passing
        // the mode here avoids a moment with wider permissions.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
            unavailable();
        }
        file.close();
    }
    if (!file.setPermissions(kOwnerOnly)) {
        unavailable();
    }
}

QSqlQuery prepared(const QSqlDatabase &database, const QString &statement) {
    QSqlQuery query(database);
    if (!query.prepare(statement)) {
        unavailable();
    }
    return query;
}

void run(QSqlQuery &query) {
    if (!query.exec()) {
        unavailable();
    }
}

} // namespace

QString SqliteFinancialJournalStorage::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/financial_journal.sqlite");
}

SqliteFinancialJournalStorage::SqliteFinancialJournalStorage(QString filePath)
    : m_filePath(std::move(filePath)), m_connectionName(nextConnectionName()) {}

SqliteFinancialJournalStorage::~SqliteFinancialJournalStorage() {
    // The name is unregistered if open() did not get as far as addDatabase. The inner scope ends
    // the local handle first, because removeDatabase must not run while a QSqlDatabase copy is
    // alive.
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void SqliteFinancialJournalStorage::open() {
    if (m_open) {
        return;
    }
    // SQLite takes an empty name as a temporary database that vanishes on close, and a relative
    // path would follow the working directory.
    if (m_filePath.isEmpty() || QFileInfo(m_filePath).isRelative()) {
        unavailable();
    }
    prepareFile(m_filePath);
    // A failed attempt leaves the name registered, so it is reused; `false` stops Qt from opening
    // it before the settings below are made.
    QSqlDatabase database = QSqlDatabase::contains(m_connectionName)
                                ? QSqlDatabase::database(m_connectionName, false)
                                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!database.isValid()) {
        unavailable();
    }
    database.setDatabaseName(m_filePath);
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(kBusyTimeout.count()));
    if (!database.open()) {
        unavailable();
    }
    QSqlQuery query(database);
    // journal_mode answers the mode in force: anything but WAL is a failure.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next() ||
        query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0 ||
        !query.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
        !query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS financial_journal ("
                                   "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"))) {
        database.close();
        unavailable();
    }
    m_open = true;
}

std::optional<QString> SqliteFinancialJournalStorage::readFinancialJournal(const QString &key) {
    open();
    QSqlQuery query = prepared(QSqlDatabase::database(m_connectionName, false),
                               QStringLiteral("SELECT value FROM financial_journal WHERE key = ?"));
    query.addBindValue(key);
    run(query);
    // No row and a failed step both make next() return false. Only the error tells them apart, and
    // nullopt must mean that no entry exists.
    if (!query.next()) {
        if (query.lastError().isValid()) {
            unavailable();
        }
        return std::nullopt;
    }
    return query.value(0).toString();
}

void SqliteFinancialJournalStorage::writeFinancialJournal(const QString &key, const QString &text) {
    open();
    // The key is the primary key, so a second write replaces the earlier text.
    QSqlQuery query = prepared(QSqlDatabase::database(m_connectionName, false),
                               QStringLiteral("INSERT OR REPLACE INTO financial_journal (key, value) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(text);
    run(query);
}

void SqliteFinancialJournalStorage::removeFinancialJournal(const QString &key) {
    open();
    QSqlQuery query = prepared(QSqlDatabase::database(m_connectionName, false),
                               QStringLiteral("DELETE FROM financial_journal WHERE key = ?"));
    query.addBindValue(key);
    run(query);
}

} // namespace ledgra
