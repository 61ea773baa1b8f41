#include "storage/ktdatabase.h"

#include "storage/qdatabaseevent.h"
#include "storage/sqlstatement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <exception>
#include <memory>

void postDataBaseEvent(int type, int kind, int ok, const QPointer<QObject> &receiver, const char *text)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (receiver.isNull() || !application)
        return;
    // The event carries its receiver as its data, so a handler can tell whose
    // request finished; the address is never followed here.
    std::unique_ptr<QDataBaseEvent> event(
        text ? new QDataBaseEvent(type, kind, ok, QString::fromUtf8(text), receiver.data())
             : new QDataBaseEvent(type, kind, ok, receiver.data()));
    // Completions keep their order: all go through the application's queue.
    // An event not handed over (its receiver went, or the application ended
    // first) is freed with the call.
    QMetaObject::invokeMethod(
        application,
        [receiver, event = std::move(event)]() mutable {
            if (receiver)
                QCoreApplication::postEvent(receiver.data(), event.release());
        },
        Qt::QueuedConnection);
}

ktDataBase::ktDataBase() = default;

ktDataBase::~ktDataBase()
{
    delete m_query;
    m_query = nullptr;
    if (!m_connectionName.isEmpty()) {
        if (db.isOpen())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool ktDataBase::open(const QString &name, const QString &path, bool createKey)
{
    m_connectionName = name;
    if (name == QLatin1String("base")) {
        db = QSqlDatabase::addDatabase(QStringLiteral("SQLITECIPHER"), name);
        db.setDatabaseName(path);
        db.setUserName(userName);
        db.setPassword(key);
        if (createKey)
            db.setConnectOptions(QStringLiteral("QSQLITE_CREATE_KEY;QSQLITE_USE_CIPHER=sqlcipher"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
    }

    if (!db.open()) {
        qWarning() << "db open failed:" << db.lastError().text() << "db name :" << name;
        return false;
    }

    m_query = new QSqlQuery(db);
    if (!m_query->exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
        qWarning() << "db foreign_keys failed:" << m_query->lastError().text();
        return false;
    }
    return true;
}

void ktDataBase::logFailure(const QString &error, const QString &sql) const
{
    qWarning() << "sql errno:" << error << "sql :" << sql;
}

bool ktDataBase::exec(const QString &sql)
{
    if (!m_query) {
        logFailure(QStringLiteral("database not open"), sql);
        return false;
    }
    try {
        if (!m_query->exec(sql)) {
            logFailure(m_query->lastError().text(), sql);
            return false;
        }
    } catch (const std::exception &) {
        qWarning() << "sql crash errno";
        return false;
    }
    return true;
}

bool ktDataBase::exec(QSqlQuery &query)
{
    if (!m_query) {
        logFailure(QStringLiteral("database not open"), query.lastQuery());
        return false;
    }
    try {
        if (!query.exec()) {
            logFailure(query.lastError().text(), query.lastQuery());
            return false;
        }
    } catch (const std::exception &) {
        qWarning() << "sql crash errno";
        return false;
    }
    return true;
}

bool ktDataBase::exec(const SqlStatement &statement)
{
    if (statement.values.isEmpty())
        return exec(statement.text);
    QSqlQuery query(db);
    if (!query.prepare(statement.text)) {
        logFailure(query.lastError().text(), statement.text);
        return false;
    }
    for (const QVariant &value : statement.values)
        query.addBindValue(value);
    return exec(query);
}
