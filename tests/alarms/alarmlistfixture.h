/*
 * Sets up the world the alarm list runs in, and gives tests short ways to feed it reports and read
 * its table. World::start builds texts, database, service objects, devices and tree in that order,
 * then gives the list singleton a clock that reads World::now; World::stop takes it all down
 * again. The report builders make the input for the list, while cell, rowAt and shownRows read its
 * item model, so they see just the rows the current filter lets through.
 */
#pragma once

#include "../model/treefixture.h"
#include "alarmlogdb.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/alarmtypenames.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/alarms/ktchannelalarm.h"
#include "services/alarms/ktchannelalarmconfig.h"
#include "storage/ktuser.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

// The alarm list over a device tree held in memory: one recorder (device 11,
// channels 0 to 2) and one IPC (device 12, channel 0), the service locator's
// objects, the "Alarm" database in a temp folder and a clock of the test's own.
namespace AlarmListFixture {

const qulonglong recorderId = 11;
const qulonglong ipcId = 12;
// Channel record ids: the recorder's channel n is 101 + n, the IPC's 201.
inline qulonglong recorderChannel(int number) { return 101 + qulonglong(number); }
const qulonglong ipcChannel = 201;

struct World
{
    QTemporaryDir dir;
    QString alarmDbPath;
    Model_ServiceLocator *locator = nullptr;
    DeviceIteminfo *recorder = nullptr;
    DeviceIteminfo *ipc = nullptr;
    // Stands still until a test assigns it, so a timeout can be checked to the second without
    // waiting.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0));

    void start()
    {
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
        buildAlarmTypeNames();
        AlarmLogDb::start(dir, 20, alarmDbPath);
        locator = new Model_ServiceLocator;
        Model_ServiceLocator::createCoreObjects(locator);
        Model_ServiceLocator::createObjects(locator);
        AlarmLogDb::setCurrent(1, 0, QStringLiteral("admin"));

        // GroupID ties each device to its row in the tree loaded below: 3 is the group "Depot
        // NVR", 4 the group "Gate cam".
        recorder = new DeviceIteminfo(false, nullptr);
        recorder->ID = recorderId;
        recorder->GroupID = 3;
        recorder->Name = QStringLiteral("Depot NVR");
        ipc = new DeviceIteminfo(false, nullptr);
        ipc->ID = ipcId;
        ipc->GroupID = 4;
        ipc->Name = QStringLiteral("Gate cam");
        ipc->m_DevKind = 4;
        TreeFixture::devices().insert(recorderId, recorder);
        TreeFixture::devices().insert(ipcId, ipc);
        ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
        TreeFixture::load(*Model_ServiceLocator::getTreeModel(),
                          {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 2},
                           {3, QStringLiteral("Depot NVR"), 1, 1}, {4, QStringLiteral("Gate cam"), 1, 1}},
                          {{recorderChannel(0), QStringLiteral("Dock"), 3, recorderId, 0},
                           {recorderChannel(1), QStringLiteral("Yard"), 3, recorderId, 1},
                           {recorderChannel(2), QStringLiteral("Hall"), 3, recorderId, 2},
                           {ipcChannel, QStringLiteral("Gate"), 4, ipcId, 0}});
        // The list asks for the time through this lambda, so a new value in now counts at once. It
        // holds this: the World must stay where it is for as long as the list may ask.
        alarm_tablemodel::instance()->setClock([this] { return now; });
        // The automatic end runs when a test calls it.
        alarm_tablemodel::instance()->setEndTimerInterval(24 * 3600 * 1000);
    }

    // The disk worker is stopped and the device lookup and map are emptied before the two devices
    // are deleted, so neither can hand out a freed pointer. The database closes last.
    void stop()
    {
        alarm_tablemodel::instance()->clearAlarms();
        alarm_tablemodel::instance()->stopDiskWorker(30000);
        ktChannelData::setDeviceLookup(nullptr);
        TreeFixture::devices().clear();
        delete recorder;
        delete ipc;
        AlarmLogDb::stop();
    }
};

// Goes through text with whole seconds, so milliseconds are dropped.
inline DevTime devTime(const QDateTime &time)
{
    return dateTimeTextToDevTime(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// channelNo is the channel's number on its device, not its record id: the recorder's channel 1 has
// the record id 102.
inline AlarmCache report(int type, quint64 channelNo, int state, const QDateTime &time)
{
    AlarmCache entry;
    entry.type = type;
    entry.chNo = channelNo;
    entry.state = state;
    entry.alarmTime = devTime(time);
    return entry;
}

inline AlarmCache jsonReport(const QByteArray &text)
{
    AlarmCache entry;
    entry.type = 15;
    entry.jsonData = text;
    return entry;
}

// The channel's linkage record for the linkage type, entered in the map.
inline KTChannelAlarmConfig *linkage(qulonglong channelId, int linkageType)
{
    // A record made here is entered in the map before it is returned, so a flag set through the
    // pointer changes the linkage the list looks up, and a second call finds the same record.
    KTChannelAlarmConfig *record = ktChannelAlarm::findConfig(channelId, linkageType);
    if (record == nullptr) {
        record = new KTChannelAlarmConfig(channelId, linkageType);
        ktChannelAlarm::enterRecords({record});
    }
    return record;
}

inline QString cell(int row, int column)
{
    const QStandardItem *item = alarm_tablemodel::instance()->itemModel()->item(row, column);
    return item != nullptr ? item->text() : QStringLiteral("<none>");
}

inline alarm_modelitem *rowAt(int row)
{
    // Column 0 carries the row's object as a void pointer, which the static_cast turns back
    // without a check. A row that does not exist gives nullptr.
    const QStandardItem *item = alarm_tablemodel::instance()->itemModel()->item(row, 0);
    return item != nullptr ? static_cast<alarm_modelitem *>(item->data(Qt::UserRole + 1).value<void *>()) : nullptr;
}

inline int shownRows()
{
    return alarm_tablemodel::instance()->itemModel()->rowCount();
}

} // namespace AlarmListFixture
