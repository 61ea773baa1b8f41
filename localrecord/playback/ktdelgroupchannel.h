#pragma once

#include <QObject>
#include <QList>

class QSqlQuery;

class ktChannelData;

// Access object of the channels kept after their device was deleted.
class KTDelGroupChannel : public QObject
{
    Q_OBJECT
public:
    explicit KTDelGroupChannel(QObject *parent = nullptr);
    ~KTDelGroupChannel() override;

    // Reads all kept channels into target on the "base" thread, then posts
    // event 1052 with kind 5 to the receiver. The channels belong to the
    // receiver's thread when the event arrives.
    static void load(QList<ktChannelData *> *target, QObject *receiver, int mode = 0,
                     qulonglong id = 0);
    // Queues the removal of the kept copy of that group channel.
    static void removeChannel(qulonglong groupChannelId);
    // Adds the table to a database made before it existed.
    static void upgradeSchema(QSqlQuery *query);
};
