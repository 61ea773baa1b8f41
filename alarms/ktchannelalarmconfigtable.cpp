/*
 * Writes the starting linkage rows of new channels through one prepared statement, bound again and
 * run for each pair of channel and alarm type. The method keeps no state of its own: the open
 * database comes from the caller, and the count it returns tells how far it got.
 */
#include "alarms/ktchannelalarmconfigtable.h"

#include "storage/ktdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

KTChannelAlarmConfigTable::KTChannelAlarmConfigTable()
    : QObject(nullptr)
{
}

KTChannelAlarmConfigTable::~KTChannelAlarmConfigTable() = default;

int KTChannelAlarmConfigTable::insertDefaults(ktDataBase *db, const QList<qulonglong> &channelIds)
{
    // Without a database nothing is written, which the caller sees as a count of 0.
    if (db == nullptr)
        return 0;
    static const int linkageTypes[] = {0, 1, 2, 8, 4, 17};
    // Counts rows, not channels: three channels give 18 when each insert succeeds, and a lower
    // number means that some failed.
    int written = 0;
    // Prepared once: an import stores the defaults of thousands of channels.
    QSqlQuery query(db->db);
    query.prepare(QStringLiteral(
        "INSERT INTO TChannelAlarmConfig(ChannelID,TriggerCapture ,TriggerRecord , TriggerPopup ,"
        "TriggerSound ,AlarmType, IntelligentBit)values(:ChannelID,:TriggerCapture,:TriggerRecord,"
        ":TriggerPopup,:TriggerSound,:AlarmType,:IntelligentBit)"));
    for (qulonglong channelId : channelIds) {
        for (int type : linkageTypes) {
            query.bindValue(QStringLiteral(":ChannelID"), channelId);
            query.bindValue(QStringLiteral(":TriggerCapture"), false);
            query.bindValue(QStringLiteral(":TriggerRecord"), false);
            query.bindValue(QStringLiteral(":TriggerPopup"), false);
            // The comparison yields true for type 17 alone, so five of a channel's six rows start
            // with every trigger off.
            query.bindValue(QStringLiteral(":TriggerSound"), type == 17);
            query.bindValue(QStringLiteral(":AlarmType"), type);
            query.bindValue(QStringLiteral(":IntelligentBit"), 0);
            if (query.exec())
                ++written;
            else
                qWarning() << "sql errno:" << query.lastError().text();
        }
    }
    return written;
}
