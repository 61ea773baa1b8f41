#pragma once

#include <QMetaType>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QObject;
class QSqlQuery;
struct SqlStatement;

class ktDataBase;

// A database task: runs on the connection's own thread with its task context.
using sqlCallback = std::function<void(ktDataBase *)>;
Q_DECLARE_METATYPE(sqlCallback)

// Posts a completion event to receiver (nothing when it is gone); text is
// UTF-8. Called on a database thread: the receiver is only looked at on the
// application's thread, where it lives, so one destroyed while the task ran
// gets nothing. Tasks hold their receiver as a QPointer made by the caller.
void postDataBaseEvent(int type, int kind, int ok, const QPointer<QObject> &receiver, const char *text = nullptr);

// Task context of one database connection: created on the database thread,
// owning the connection and its shared query.
class ktDataBase
{
public:
    ktDataBase();
    ~ktDataBase();
    ktDataBase(const ktDataBase &) = delete;
    ktDataBase &operator=(const ktDataBase &) = delete;

    // Opens the connection; with createKey a plain "base" file is keyed first.
    bool open(const QString &name, const QString &path, bool createKey);

    // Runs a statement on the shared query; false (and logged) when it fails.
    bool exec(const QString &sql);
    // Runs a prepared statement with its bound values.
    bool exec(QSqlQuery &query);
    // Prepares the statement on the connection, binds its values and runs it.
    bool exec(const SqlStatement &statement);

    QSqlDatabase *database() { return &db; }
    QSqlQuery *query() const { return m_query; }
    bool isOpen() const { return m_query != nullptr && db.isOpen(); }

    QString userName;
    QString key;
    QSqlDatabase db;

private:
    void logFailure(const QString &error, const QString &sql) const;

    QSqlQuery *m_query = nullptr;
    QString m_connectionName;
};
