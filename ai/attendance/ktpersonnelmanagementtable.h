#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QEvent;
class QSqlQuery;
struct FillCheckRecord;

// One person (one enrolled face of a device) as attendance keeps it.
class KTPersonData : public QObject
{
    Q_OBJECT
public:
    KTPersonData() = default;
    ~KTPersonData() override; // deletes the fill-check entries

    // A new person holding the same values and copies of the entries.
    KTPersonData *clone() const;

    int id = 0; // row id, 0 until the row exists
    QString name;
    int groupId = 0;
    int sex = 0;
    int age = 0;
    QString idCode;
    QString phone;
    QString feature;
    int featureVersion = 0;
    int deviceId = 0;
    int faceId = 0;
    int checkState = 0;
    QString country;
    QString nation;
    QString job;
    QString domicile;
    QString nativePlace;
    QString email;
    QString remark;
    QList<FillCheckRecord *> fillChecks; // owned
};

using KTPersonMap = QMap<int, KTPersonData *>;

// The stored persons of the AI devices (TPersonnelManagement in "base").
// Carries no state: make one for each use.
class KTPersonnelManagementTable : public QObject
{
    Q_OBJECT
public:
    // Completion of getPersonnelInfo: a QDataBaseEvent of this type and kind,
    // ok 1 when the read ran.
    enum { LoadEventType = 1032, LoadEventKind = 3 };

    explicit KTPersonnelManagementTable(QObject *parent = nullptr);
    ~KTPersonnelManagementTable() override;

    static void upgradeSchema(QSqlQuery *query);

    // Queued: reads the device's stored persons, keyed by face id (a later
    // row wins), into a map of the task's own and posts the completion to the
    // receiver carrying it. Take the persons with takePersons; an event that
    // is never delivered frees them.
    void getPersonnelInfo(QObject *receiver, qint64 deviceId);
    // The persons of a load completion, now the caller's; empty for any
    // other event or when already taken.
    static KTPersonMap takePersons(QEvent *completion);

    // Blocking: rewrites the person's row in a transaction.
    void modifyPersonnel(KTPersonData *person);
    // Blocking: deletes, updates, then inserts (inserted persons get their
    // id), all in one transaction; false and nothing changed when any
    // statement fails.
    bool updataPerSonnelInfo(const QList<KTPersonData *> &inserts, const QList<KTPersonData *> &updates,
                             const QList<KTPersonData *> &deletes);
};
