#include "ai/attendance/ktpersonnelmanagementtable.h"

#include "ai/attendance/ktpersonelfillchecktable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqltransactionguard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <memory>

namespace PersonnelTableSql {

DataBaseWrap *base()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
}

// The completion of a load; owns the persons until the receiver takes them.
class PersonnelLoadEvent : public QDataBaseEvent
{
public:
    PersonnelLoadEvent(int ok, KTPersonMap persons)
        : QDataBaseEvent(KTPersonnelManagementTable::LoadEventType, KTPersonnelManagementTable::LoadEventKind, ok)
        , m_persons(std::move(persons))
    {
    }
    ~PersonnelLoadEvent() override { qDeleteAll(m_persons); }

    KTPersonMap take()
    {
        KTPersonMap persons;
        persons.swap(m_persons);
        return persons;
    }

private:
    KTPersonMap m_persons;
};

void bindPerson(QSqlQuery &query, const KTPersonData *person)
{
    query.addBindValue(person->name);
    query.addBindValue(person->groupId);
    query.addBindValue(person->sex);
    query.addBindValue(person->age);
    query.addBindValue(person->idCode);
    query.addBindValue(person->phone);
    query.addBindValue(person->feature);
    query.addBindValue(person->featureVersion);
    query.addBindValue(person->deviceId);
    query.addBindValue(person->faceId);
}

const char *const updateSql = "UPDATE TPersonnelManagement SET FACENAME = :FACENAME,GRPID = :GRPID,SEX = :SEX,"
                              "AGE = :AGE,IDCODE = :IDCODE,PHONE = :PHONE,FEATURE = :FEATURE,FTVERION = :FTVERION,"
                              "DeviceID = :DeviceID,FACEID = :FACEID WHERE ID = :ID";

bool writeMerge(QSqlQuery &query, const QList<KTPersonData *> &inserts, const QList<KTPersonData *> &updates,
                const QList<KTPersonData *> &deletes, QList<qint64> *newIds)
{
    if (!deletes.isEmpty()) {
        query.prepare(QStringLiteral("DELETE FROM TPersonnelManagement WHERE ID = :ID"));
        for (const KTPersonData *person : deletes) {
            query.addBindValue(person->id);
            if (!query.exec()) {
                qWarning() << "sql errno:" << query.lastError().text();
                return false;
            }
        }
    }
    if (!updates.isEmpty()) {
        query.prepare(QString::fromLatin1(updateSql));
        for (const KTPersonData *person : updates) {
            bindPerson(query, person);
            query.addBindValue(person->id);
            if (!query.exec()) {
                qWarning() << "sql errno:" << query.lastError().text();
                return false;
            }
        }
    }
    if (!inserts.isEmpty()) {
        query.prepare(QStringLiteral("INSERT INTO TPersonnelManagement(FACENAME,GRPID,SEX,AGE,IDCODE,PHONE,FEATURE,"
                                     "FTVERION,DeviceID,FACEID)VALUES(:FACENAME,:GRPID,:SEX,:AGE,:IDCODE,:PHONE,"
                                     ":FEATURE,:FTVERION,:DeviceID,:FACEID)"));
        for (const KTPersonData *person : inserts) {
            bindPerson(query, person);
            if (!query.exec()) {
                qWarning() << "sql errno:" << query.lastError().text();
                return false;
            }
            newIds->append(query.lastInsertId().toLongLong());
        }
    }
    return true;
}

} // namespace PersonnelTableSql

KTPersonData::~KTPersonData()
{
    qDeleteAll(fillChecks);
}

KTPersonData *KTPersonData::clone() const
{
    auto *copy = new KTPersonData;
    copy->id = id;
    copy->name = name;
    copy->groupId = groupId;
    copy->sex = sex;
    copy->age = age;
    copy->idCode = idCode;
    copy->phone = phone;
    copy->feature = feature;
    copy->featureVersion = featureVersion;
    copy->deviceId = deviceId;
    copy->faceId = faceId;
    copy->checkState = checkState;
    copy->country = country;
    copy->nation = nation;
    copy->job = job;
    copy->domicile = domicile;
    copy->nativePlace = nativePlace;
    copy->email = email;
    copy->remark = remark;
    for (const FillCheckRecord *entry : fillChecks)
        copy->fillChecks.append(new FillCheckRecord(*entry));
    return copy;
}

KTPersonnelManagementTable::KTPersonnelManagementTable(QObject *parent)
    : QObject(parent)
{
}

KTPersonnelManagementTable::~KTPersonnelManagementTable() = default;

void KTPersonnelManagementTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    const QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS TPersonnelManagement (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "FACENAME TEXT, GRPID INTEGER DEFAULT 0, SEX INTEGER DEFAULT 0, AGE INTEGER DEFAULT 0, "
                       "IDCODE TEXT, PHONE TEXT, FEATURE TEXT, FTVERION INTEGER DEFAULT 0, DeviceID INTEGER DEFAULT 0, "
                       "FACEID INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TPersonnelManagement_DeviceID ON TPersonnelManagement(DeviceID)"),
    };
    for (const QString &sql : statements) {
        if (!query->exec(sql))
            qWarning() << "sql errno:" << query->lastError().text();
    }
}

void KTPersonnelManagementTable::getPersonnelInfo(QObject *receiver, qint64 deviceId)
{
    const QPointer<QObject> target(receiver);
    // The person's device id is kept in 32 bits; look it up the same way.
    const int storedDeviceId = static_cast<int>(deviceId);
    PersonnelTableSql::base()->postSql([target, storedDeviceId](ktDataBase *db) {
        KTPersonMap persons;
        int ok = 0;
        // The persons are made here but live on the receiver's thread.
        QCoreApplication *app = QCoreApplication::instance();
        QThread *home = app != nullptr ? app->thread() : nullptr;
        if (db != nullptr && db->isOpen()) {
            QSqlQuery query(*db->database());
            query.prepare(QStringLiteral("SELECT ID, FACENAME, GRPID, SEX, AGE, IDCODE, PHONE, FEATURE, FTVERION, "
                                         "DeviceID, FACEID FROM TPersonnelManagement WHERE DeviceID = :DeviceID"));
            query.addBindValue(storedDeviceId);
            if (db->exec(query)) {
                ok = 1;
                while (query.next()) {
                    auto *person = new KTPersonData;
                    if (home != nullptr)
                        person->moveToThread(home);
                    person->id = query.value(0).toInt();
                    person->name = query.value(1).toString();
                    person->groupId = query.value(2).toInt();
                    person->sex = query.value(3).toInt();
                    person->age = query.value(4).toInt();
                    person->idCode = query.value(5).toString();
                    person->phone = query.value(6).toString();
                    person->feature = query.value(7).toString();
                    person->featureVersion = query.value(8).toInt();
                    person->deviceId = query.value(9).toInt();
                    person->faceId = query.value(10).toInt();
                    delete persons.take(person->faceId);
                    persons.insert(person->faceId, person);
                }
            }
        }
        auto event = std::make_unique<PersonnelTableSql::PersonnelLoadEvent>(ok, std::move(persons));
        QCoreApplication *application = QCoreApplication::instance();
        if (target.isNull() || application == nullptr)
            return;
        // Through the application's queue, as every completion goes; an event
        // that finds its receiver gone frees the persons with it.
        QMetaObject::invokeMethod(
            application,
            [target, event = std::move(event)]() mutable {
                if (target)
                    QCoreApplication::postEvent(target.data(), event.release());
            },
            Qt::QueuedConnection);
    });
}

KTPersonMap KTPersonnelManagementTable::takePersons(QEvent *completion)
{
    auto *load = dynamic_cast<PersonnelTableSql::PersonnelLoadEvent *>(completion);
    return load ? load->take() : KTPersonMap();
}

void KTPersonnelManagementTable::modifyPersonnel(KTPersonData *person)
{
    if (person == nullptr)
        return;
    PersonnelTableSql::base()->sendSql([person](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        SqlTransactionGuard guard(db);
        QSqlQuery query(*db->database());
        query.prepare(QStringLiteral("UPDATE  TPersonnelManagement SET FACENAME = :FACENAME,GRPID = :GRPID,"
                                     "SEX = :SEX,AGE = :AGE,IDCODE = :IDCODE,PHONE = :PHONE,FEATURE = :FEATURE,"
                                     "FTVERION = :FTVERION,DeviceID = :DeviceID,FACEID = :FACEID WHERE ID = :ID"));
        PersonnelTableSql::bindPerson(query, person);
        query.addBindValue(person->id);
        if (!query.exec()) {
            qWarning() << "modifyPersonnel sql errno:" << query.lastError().text();
            guard.rollback();
        }
    });
}

bool KTPersonnelManagementTable::updataPerSonnelInfo(const QList<KTPersonData *> &inserts,
                                                     const QList<KTPersonData *> &updates,
                                                     const QList<KTPersonData *> &deletes)
{
    bool ok = true;
    QList<qint64> newIds;
    PersonnelTableSql::base()->sendSql([&](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        // All or nothing: a merge stopped half-way would leave persons stored
        // twice or lost.
        SqlTransactionGuard guard(db);
        if (!guard.begun()) {
            ok = false;
            return;
        }
        QSqlQuery query(*db->database());
        if (!PersonnelTableSql::writeMerge(query, inserts, updates, deletes, &newIds)) {
            guard.rollback();
            ok = false;
            return;
        }
        ok = guard.commit();
    });
    // Ids are given out only once the rows are there for good.
    if (ok && newIds.size() == inserts.size()) {
        for (int i = 0; i < inserts.size(); ++i)
            inserts.at(i)->id = static_cast<int>(newIds.at(i));
    }
    return ok;
}
