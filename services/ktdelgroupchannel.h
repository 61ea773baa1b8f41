#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QSqlQuery;

class ktChannelData;
class ktDataBase;

// Access to TDelGroupChannel of the "base" database, where the channels of
// deleted devices survive restarts, so their local recordings can still be
// found and played and the log page can still filter by them.
class KTDelGroupChannel : public QObject
{
    Q_OBJECT
public:
    explicit KTDelGroupChannel(QObject *parent = nullptr);
    ~KTDelGroupChannel() override;

    // Reads the kept channels on the "base" thread (all of them; with a
    // channel id only that channel, with a device id only that device's, the
    // device winning when both are given) and returns at once. The task fills
    // a list of its own; on the receiver's thread the new records are added to
    // out (records whose channel id out already holds are dropped), then event
    // 1052 with kind 5 reaches the receiver, also when the statement failed.
    // Nothing is added once the receiver is gone.
    static void load(QList<ktChannelData *> *out, QObject *receiver, qulonglong groupChannelId = 0,
                     qulonglong deviceId = 0);
    // Queues the removal of the kept row of that channel; true at once.
    static bool removeChannel(qulonglong groupChannelId);
    // One TDelGroupChannel row, copied from a kept record on the thread that
    // owns it, so the database task reads no record.
    struct Row
    {
        qulonglong id = 0;
        QString name;
        qulonglong groupId = 0;
        qulonglong deviceId = 0;
        qulonglong channelNo = 0;
        qulonglong streamType = 0;
        int domeFlag = 0;
        QString groupName;
        QString deviceName;
    };
    static QList<Row> rowsOf(const QList<ktChannelData *> &channels);
    // Inside the caller's task (a device deletion writes its channels' rows in
    // the transaction that deletes their channel rows): false when a row was
    // not written.
    static bool insertRows(const QList<Row> &rows, ktDataBase *db);
    // Adds the table to a database made before it existed.
    static void upgradeSchema(QSqlQuery *query);
};
