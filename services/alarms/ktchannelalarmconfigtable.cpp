#include "services/alarms/ktchannelalarmconfigtable.h"

#include "services/alarms/ktchannelalarm.h"
#include "services/alarmslogging.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

namespace {

DataBaseWrap *alarmDatabase()
{
    return DataBaseWrap::instance(QStringLiteral("Alarm"));
}

// Runs on the GUI thread, queued after whatever the task handed over before:
// the receiver is only looked at there, so one destroyed meanwhile gets nothing.
void reportToTable(const QPointer<KTChannelAlarmConfigTable> &table, bool ok, bool save)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    QMetaObject::invokeMethod(
        app,
        [table, ok, save] {
            if (table.isNull())
                return;
            if (save)
                emit table->dbNotifyMain(ok);
            else
                emit table->dbNotifySub(ok);
        },
        Qt::QueuedConnection);
}

} // namespace

KTChannelAlarmConfigTable::KTChannelAlarmConfigTable(QObject *parent)
    : QObject(parent)
{
}

KTChannelAlarmConfigTable::~KTChannelAlarmConfigTable() = default;

void KTChannelAlarmConfigTable::loadAll()
{
    const QPointer<KTChannelAlarmConfigTable> self(this);
    alarmDatabase()->postSql([self](ktDataBase *db) {
        const bool ok = db->exec(QStringLiteral(
            "SELECT ID,ChannelID,TriggerCapture ,TriggerRecord , TriggerPopup ,TriggerSound,AlarmType, "
            "IntelligentBit  FROM TChannelAlarmConfig"));
        QList<KTChannelAlarmConfig *> records;
        if (ok) {
            QSqlQuery *query = db->query();
            while (query->next()) {
                auto *record = new KTChannelAlarmConfig;
                record->ID = query->value(0).toULongLong();
                record->ChannelID = query->value(1).toULongLong();
                record->TriggerCapture = query->value(2).toInt() != 0;
                record->TriggerRecord = query->value(3).toInt() != 0;
                record->TriggerPopup = query->value(4).toInt() != 0;
                record->TriggerSound = query->value(5).toInt() != 0;
                record->AlarmType = query->value(6).toInt();
                record->IntelligentBit = query->value(7).toInt();
                records.append(record);
            }
            query->finish();
        }
        qCDebug(lcAlarms) << "linkage records read:" << records.size();
        // Into the map on the GUI thread, where alarms look it up, ahead of the
        // end of the load.
        ktChannelAlarm::enterRecords(records);
        reportToTable(self, ok, false);
    });
}

void KTChannelAlarmConfigTable::saveModified()
{
    QVector<KTChannelAlarmConfigValues> values;
    for (const KTChannelAlarmConfig *record : qAsConst(ktChannelAlarm::configMap)) {
        if (record->modified != 0)
            values.append(KTChannelAlarmConfigValues::of(*record));
    }
    m_savesInFlight.append(values);
    const QPointer<KTChannelAlarmConfigTable> self(this);
    alarmDatabase()->postSql([self, values](ktDataBase *db) {
        QSqlQuery *shared = db->query();
        const bool begun = shared != nullptr && shared->exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!begun)
            qWarning() << "alarm linkage save: BEGIN IMMEDIATE"
                       << (shared != nullptr ? shared->lastError().text() : QStringLiteral("database not open"));
        bool ok = true;
        for (const KTChannelAlarmConfigValues &record : values) {
            QSqlQuery query(db->db);
            query.prepare(QStringLiteral(
                "UPDATE TChannelAlarmConfig SET TriggerCapture = :TriggerCapture,TriggerRecord = :TriggerRecord,"
                "TriggerPopup = :TriggerPopup,TriggerSound = :TriggerSound ,IntelligentBit = :IntelligentBit "
                "where ChannelID = :ChannelID and AlarmType = :AlarmType;"));
            query.bindValue(QStringLiteral(":TriggerCapture"), record.TriggerCapture);
            query.bindValue(QStringLiteral(":TriggerRecord"), record.TriggerRecord);
            query.bindValue(QStringLiteral(":TriggerPopup"), record.TriggerPopup);
            query.bindValue(QStringLiteral(":TriggerSound"), record.TriggerSound);
            query.bindValue(QStringLiteral(":IntelligentBit"), record.IntelligentBit);
            query.bindValue(QStringLiteral(":ChannelID"), record.ChannelID);
            query.bindValue(QStringLiteral(":AlarmType"), record.AlarmType);
            if (!query.exec()) {
                qWarning() << "sql errno:" << query.lastError().text();
                ok = false;
            }
        }
        if (begun && !shared->exec(QStringLiteral("COMMIT")))
            qWarning() << "alarm linkage save: COMMIT" << shared->lastError().text();
        reportToTable(self, ok, true);
    });
}

QVector<KTChannelAlarmConfigValues> KTChannelAlarmConfigTable::takeSavedValues()
{
    return m_savesInFlight.isEmpty() ? QVector<KTChannelAlarmConfigValues>() : m_savesInFlight.takeFirst();
}

int KTChannelAlarmConfigTable::insertDefaults(ktDataBase *db, const QList<qulonglong> &channelIds)
{
    if (db == nullptr)
        return 0;
    static const int linkageTypes[] = {0, 1, 2, 8, 4, 17};
    int written = 0;
    QList<KTChannelAlarmConfig *> records;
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
            query.bindValue(QStringLiteral(":TriggerSound"), type == 17);
            query.bindValue(QStringLiteral(":AlarmType"), type);
            query.bindValue(QStringLiteral(":IntelligentBit"), 0);
            if (!query.exec()) {
                qWarning() << "sql errno:" << query.lastError().text();
                continue;
            }
            ++written;
            auto *record = new KTChannelAlarmConfig(channelId, type);
            record->ID = query.lastInsertId().toULongLong();
            record->TriggerSound = type == 17;
            records.append(record);
        }
    }
    ktChannelAlarm::enterRecords(records);
    return written;
}
