#pragma once

#include "storage/sqlstatement.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class KTLogBaseClass;
class KTUser;
class QObject;
class ktChannelData;
class ktDataBase;
class QSqlQuery;

// One ticked channel of a log search, copied when the search is called so
// the task on the database thread reads no object of the GUI thread.
struct LogChannelEntry
{
    qint64 channelId = 0;
    qint64 groupId = 0;
    QString channelName;
    QString groupName;
};

// Helpers the three log tables share for their searches.
namespace LogSearch {

// Every search delivers at most this many rows, the newest.
constexpr int maxRows = 4000;

// The entries of the channels: live channels name their tree group; channels
// of deleted devices carry the group name they were kept with.
QVector<LogChannelEntry> channelEntries(const QList<ktChannelData *> &channels, bool deletedDevices);

// Whose rows a search may see: the given account; without one, the account
// logged in unless it is the administrator (then all accounts, -1).
qint64 searchedUserId(const KTUser *user);

// Account names by ID, copied from the account list at the call.
QHash<qint64, QString> accountNames();

// Reads the account list for accountNames(). The account list sits above the
// logs: start-up registers a reader of it where it creates the list; without
// one, only the current account is known.
using AccountNameReader = std::function<QHash<qint64, QString>()>;
void setAccountNameReader(const AccountNameReader &reader);

// "GroupChannelID IN(?,?)" with the channel ids in list order, and
// "GroupID IN(?,?)" with the distinct group ids in ascending order.
QString channelPart(const QVector<LogChannelEntry> &entries, QVariantList &values);
QString groupPart(const QVector<LogChannelEntry> &entries, QVariantList &values);

// SELECT columns FROM table WHERE the conditions ORDER BY HappenTime DESC
// LIMIT maxRows; conditions in order: user, channel, type, both time bounds.
// A negative user id or type adds no condition; an empty channel condition none.
SqlStatement selectStatement(const QString &columns, const QString &table, qint64 userId,
                             const QString &channelCondition, const QVariantList &channelValues, int logType,
                             const QDateTime &start, const QDateTime &end);

// The indexes the searches use, as statements that leave an existing index
// alone: run by the "Alarm" schema upgrade at start-up.
QStringList indexStatements();

// Prepares and runs the statement on the task's connection, read forward
// only; false (logged) when it fails.
bool run(ktDataBase *db, QSqlQuery &query, const SqlStatement &statement);

// Posts a statement that changes rows as a task of the "Alarm" worker.
void postStatement(const SqlStatement &statement);

// Whether searches read the connection's SQLite handle directly (the default)
// or always go through QSqlQuery, the road taken where the handle cannot be
// used; tests run the searches both ways.
void setDirectReading(bool direct);

// Steps through the rows of a search statement on the task's connection.
// Reads the connection's own SQLite handle directly when it can (no value
// objects per column), otherwise through a forward-only QSqlQuery.
class RowCursor
{
public:
    RowCursor();
    ~RowCursor();
    RowCursor(const RowCursor &) = delete;
    RowCursor &operator=(const RowCursor &) = delete;

    // Prepares, binds and starts the statement; false (logged) when it fails.
    bool open(ktDataBase *db, const SqlStatement &statement);
    bool next();
    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    void *m_statement = nullptr; // the handle's prepared statement
    QSqlQuery *m_query = nullptr;
    bool m_first = false;
    int m_firstStep = 0;
};

// Hands the records to the receiver on its thread in one QlogEvent; when the
// receiver is gone by then, the records are freed with the event.
void deliver(const QList<KTLogBaseClass *> &records, const QPointer<QObject> &receiver);

// Runs a search statement as a task of the "Alarm" worker and delivers the
// record that record() makes of each row (on the worker's thread) to the
// receiver in one result; an empty one when the statement fails.
void postSearch(const SqlStatement &statement, const QPointer<QObject> &receiver,
                const std::function<KTLogBaseClass *(const RowCursor &rows)> &record);

} // namespace LogSearch
