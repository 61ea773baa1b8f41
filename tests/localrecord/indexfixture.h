#pragma once

// What the record-index tests share: the "Local" database from its template
// in a test folder, record files of a given size, the events of the queued
// searches, and direct looks at the tables.
#include "comm/qlocalpbdataevent.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace indexfixture {

inline DataBaseWrap *local()
{
    return DataBaseWrap::instance(QStringLiteral("Local"));
}

// Writes a file of size bytes, making its folders.
inline bool writeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(QByteArray(int(size), 'r')) == size;
}

// The names of the tables whose name starts with prefix.
inline QStringList tablesLike(const QString &prefix)
{
    QStringList names;
    local()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND substr(name, 1, ?) = ? "
                                     "ORDER BY name"));
        query.addBindValue(prefix.size());
        query.addBindValue(prefix);
        if (!query.exec())
            return;
        while (query.next())
            names.append(query.value(0).toString());
    });
    return names;
}

// One column of a statement run directly on the "Local" database.
inline QVariantList column(const QString &sql)
{
    QVariantList values;
    local()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(sql))
            return;
        while (query.next())
            values.append(query.value(0));
    });
    return values;
}

inline bool run(const QString &sql)
{
    bool ok = false;
    local()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        ok = query.exec(sql);
    });
    return ok;
}

struct Event
{
    int type = 0;
    qint64 value1 = 0;
    qint64 value2 = 0;
};

// Collects the index's result events on the test's thread.
class EventSink : public QObject
{
public:
    QList<Event> events;

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() != QEvent::Type(1047) && event->type() != QEvent::Type(1048))
            return;
        auto *result = static_cast<QLocalPbDataEvent *>(event);
        events.append(Event{int(event->type()), result->value1(), result->value2()});
    }
};

} // namespace indexfixture
