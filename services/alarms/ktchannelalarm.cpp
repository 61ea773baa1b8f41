#include "services/alarms/ktchannelalarm.h"

#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "services/alarms/alarmgroup.h"
#include "services/alarms/ktchannelalarmconfig.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "services/alarmslogging.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

ktChannelAlarm::ConfigMap ktChannelAlarm::configMap;

namespace {

// Records a later one replaced under the same key: a page may still hold them,
// so they live on as the map's records do, until the process ends.
struct RetiredRecords
{
    QList<KTChannelAlarmConfig *> records;
    ~RetiredRecords() { qDeleteAll(records); }
};

QList<KTChannelAlarmConfig *> &replacedRecords()
{
    static RetiredRecords retired;
    return retired.records;
}

// The map's records go with the process: this is made after the map in this
// file, so it is destroyed before it.
struct MapRecordsAtExit
{
    ~MapRecordsAtExit()
    {
        qDeleteAll(ktChannelAlarm::configMap);
        ktChannelAlarm::configMap.clear();
    }
} mapRecordsAtExit;

void enterInMap(KTChannelAlarmConfig *record)
{
    if (record == nullptr)
        return;
    const ktChannelAlarm::Key key(record->ChannelID, quint32(record->AlarmType));
    auto it = ktChannelAlarm::configMap.find(key);
    if (it == ktChannelAlarm::configMap.end()) {
        ktChannelAlarm::configMap.insert(key, record);
        return;
    }
    if (it.value() != record) {
        replacedRecords().append(it.value());
        it.value() = record;
    }
}

bool onApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Records on their way to the GUI thread; the ones a never-delivered hand-over
// still holds are freed with it.
struct RecordBatch
{
    // The last owner of the batch may be either thread (the queued call can
    // run and be dropped before the sender lets go of it): the GUI thread
    // only reads the list and marks it taken, and whoever frees the batch
    // deletes the records only when nobody took them (the application went
    // before the call ran).
    std::vector<KTChannelAlarmConfig *> records;
    std::atomic<bool> taken{false};
    ~RecordBatch()
    {
        if (!taken.load(std::memory_order_acquire))
            qDeleteAll(records);
    }
};

} // namespace

ktChannelAlarm::ktChannelAlarm(QObject *parent)
    : QObject(parent), m_table(new KTChannelAlarmConfigTable(this))
{
    qRegisterMetaType<KTChannelAlarmConfig *>("KTChannelAlarmConfigObject");
    connect(m_table, &KTChannelAlarmConfigTable::dbNotifyMain, this, &ktChannelAlarm::getDBnotify);
    connect(m_table, &KTChannelAlarmConfigTable::dbNotifySub, this, &ktChannelAlarm::getSubDBnotify);
    connect(this, &ktChannelAlarm::addChnConfig, this, &ktChannelAlarm::addChnConfigRes);
}

ktChannelAlarm::~ktChannelAlarm() = default;

void ktChannelAlarm::loadConfigs()
{
    m_table->loadAll();
}

void ktChannelAlarm::saveConfigs()
{
    m_table->saveModified();
}

int ktChannelAlarm::linkageType(int alarmType)
{
    const int group = alarmGroup(alarmType);
    switch (group) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 8:
    case 17:
        return group;
    default:
        return -1;
    }
}

int ktChannelAlarm::intelligentBit(int alarmType)
{
    switch (alarmType) {
    case 6: return 1;
    case 7: return 2;
    case 10: return 3;
    case 11: return 4;
    case 12: return 5;
    default: return 0;
    }
}

KTChannelAlarmConfig *ktChannelAlarm::findConfig(quint64 channelId, int linkageType)
{
    if (linkageType < 0)
        return nullptr;
    return configMap.value(Key(channelId, quint32(linkageType)), nullptr);
}

KTChannelAlarmConfig *ktChannelAlarm::linkageFor(quint64 channelId, int alarmType)
{
    const int type = linkageType(alarmType);
    KTChannelAlarmConfig *record = findConfig(channelId, type);
    if (record == nullptr)
        return nullptr;
    if (type == 4 && (record->IntelligentBit & (1 << intelligentBit(alarmType))) == 0)
        return nullptr;
    return record;
}

KTChannelAlarmConfig *ktChannelAlarm::linkageFor(const ktChannelData *channel, int alarmType)
{
    return channel != nullptr ? linkageFor(channel->m_id, alarmType) : nullptr;
}

void ktChannelAlarm::enterRecords(const QList<KTChannelAlarmConfig *> &records)
{
    if (records.isEmpty())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr) {
        // Nobody reads the map without an application (the demo tool).
        qDeleteAll(records);
        return;
    }
    if (onApplicationThread()) {
        for (KTChannelAlarmConfig *record : records)
            enterInMap(record);
        return;
    }
    auto batch = std::make_shared<RecordBatch>();
    for (KTChannelAlarmConfig *record : records) {
        // Made on the database thread; the GUI thread owns them from now on.
        record->moveToThread(app->thread());
        batch->records.push_back(record);
    }
    QMetaObject::invokeMethod(
        app,
        [batch] {
            for (KTChannelAlarmConfig *record : batch->records)
                enterInMap(record);
            batch->taken.store(true, std::memory_order_release);
        },
        Qt::QueuedConnection);
}

void ktChannelAlarm::getDBnotify(bool ok)
{
    const QVector<KTChannelAlarmConfigValues> saved = m_table->takeSavedValues();
    emit StopWaitreq();
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (!ok) {
        // The flags stay: the next save writes these records again.
        if (notices != nullptr)
            notices->showMessage(LanguageTable::text(721), NoticeKind::Failure);
        return;
    }
    // Only what the task wrote is clean now; a record changed after the save
    // was queued keeps its flag for the next one.
    for (const KTChannelAlarmConfigValues &values : saved) {
        KTChannelAlarmConfig *record = findConfig(values.ChannelID, values.AlarmType);
        if (record != nullptr && values.matches(*record))
            record->modified = 0;
    }
    if (notices != nullptr)
        notices->showMessage(LanguageTable::text(720), NoticeKind::Success);
}

void ktChannelAlarm::getSubDBnotify(bool ok)
{
    Q_UNUSED(ok)
}

void ktChannelAlarm::addChnConfigRes(KTChannelAlarmConfig *record)
{
    if (record != nullptr)
        enterRecords({record});
}
