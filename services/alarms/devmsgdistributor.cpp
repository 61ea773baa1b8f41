#include "services/alarms/devmsgdistributor.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/alarmcells.h"
#include "services/ktalarmlogtable.h"
#include "storage/localconfig.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QDateTime>
#include <QStandardItemModel>
#include <QTimer>

#include <cstring>
#include <type_traits>

namespace DevMsgDistribution {

// The alarm list and the alarm log, where every drain goes outside tests.
class ListAndLog : public AlarmDrainTarget
{
public:
    void addAlarm(DeviceIteminfo *device, const AlarmCache &entry, SqlStatement &sql) override
    {
        alarm_tablemodel::instance()->addAlarm(device, entry, sql);
    }
    void addJsonAlarm(DeviceIteminfo *device, const AlarmCache &entry) override
    {
        alarm_tablemodel::instance()->addCurDevJsonAlarm(device, entry);
    }
    void queueStatements(const QVector<SqlStatement> &statements) override
    {
        KTAlarmLogTable().queueStatements(statements);
    }
};

AlarmDrainTarget *listAndLog()
{
    static ListAndLog target;
    return &target;
}

bool systemHasAudioOutput()
{
    return !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
}

DevMsgDistributor::AudioOutputProbe &audioOutputProbe()
{
    static DevMsgDistributor::AudioOutputProbe probe = &systemHasAudioOutput;
    return probe;
}

DevMsgDistributor *&staticDistributor()
{
    static DevMsgDistributor *distributor = nullptr;
    return distributor;
}

// The function-static distributor goes with the application object, while
// its thread's event dispatcher still exists for its timer.
void deleteStaticDistributor()
{
    delete staticDistributor();
    staticDistributor() = nullptr;
}

DevTime currentDevTime()
{
    return dateTimeTextToDevTime(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

} // namespace DevMsgDistribution

DevMsgDistributor::DevMsgDistributor(QObject *parent)
    : QObject(parent)
{
    m_drainTimer = new QTimer(this);
    m_drainTimer->setInterval(drainIntervalMs);
    connect(m_drainTimer, &QTimer::timeout, this, &DevMsgDistributor::processAlarmCache);
    m_drainTimer->start();
    // A report is shown by the next screen refresh, not up to half a second
    // later; those that come meanwhile go in the same pass.
    m_firstReportTimer = new QTimer(this);
    m_firstReportTimer->setSingleShot(true);
    m_firstReportTimer->setTimerType(Qt::PreciseTimer);
    m_firstReportTimer->setInterval(firstReportWaitMs);
    connect(m_firstReportTimer, &QTimer::timeout, this, &DevMsgDistributor::processAlarmCache);
    DeviceForgetting::add(DeviceForgetting::AlarmReports, this);
}

DevMsgDistributor::~DevMsgDistributor()
{
    DeviceForgetting::remove(this);
}

DevMsgDistributor *DevMsgDistributor::instance()
{
    DevMsgDistributor *&distributor = DevMsgDistribution::staticDistributor();
    if (distributor == nullptr) {
        distributor = new DevMsgDistributor(nullptr);
        qAddPostRoutine(&DevMsgDistribution::deleteStaticDistributor);
    }
    return distributor;
}

void DevMsgDistributor::setAudioOutputProbe(AudioOutputProbe probe)
{
    DevMsgDistribution::audioOutputProbe() = probe != nullptr ? probe : &DevMsgDistribution::systemHasAudioOutput;
}

void DevMsgDistributor::stopTimer()
{
    if (!m_drainTimer)
        return;
    m_drainTimer->stop();
    delete m_drainTimer;
    m_drainTimer = nullptr;
    delete m_firstReportTimer;
    m_firstReportTimer = nullptr;
}

void DevMsgDistributor::setDrainInterval(int ms)
{
    if (m_drainTimer)
        m_drainTimer->start(ms);
}

void DevMsgDistributor::setAlarmPopup(int on)
{
    m_alarmPopup = on;
}

void DevMsgDistributor::setAlarmSoundEnabled(bool on)
{
    m_alarmSound = on;
}

bool DevMsgDistributor::isDraining() const
{
    return m_drainTimer && m_drainTimer->isActive();
}

bool DevMsgDistributor::alarmSoundActive() const
{
    if (!m_alarmSound)
        return false;
    // Asked once, when it first matters: listing the devices connects to the
    // sound server, which a distributor whose sound stays off never needs.
    if (m_audioOutput < 0)
        m_audioOutput = DevMsgDistribution::audioOutputProbe()() ? 1 : 0;
    return m_audioOutput == 1;
}

int DevMsgDistributor::alarmTypeOfCode(int code)
{
    switch (code) {
    case 191:
        return 0;
    case 192:
        return 1;
    case 189:
        return 2;
    case 213:
        return 3;
    case 218:
        return 5;
    case 215:
        return 6;
    case 216:
        return 7;
    case 187:
        return 8;
    case 207:
        return 9;
    case 248:
        return 10;
    case 249:
        return 11;
    case 250:
        return 12;
    case 259:
        return 13;
    case 272:
    case 861:
        return 14;
    case 17:
        return 17;
    default:
        return -1;
    }
}

bool DevMsgDistributor::isKnownAlarmType(int code)
{
    return alarmTypeOfCode(code) >= 0;
}

void DevMsgDistributor::enqueue(DeviceIteminfo *device, const Entry &entry)
{
    if (!m_pendingDevices.contains(device)) {
        m_pendingDevices.append(device);
        // A session freed by a path that does not call removeDevice (shutdown,
        // a test's own session) must not reach the next drain either.
        connect(device, &QObject::destroyed, this, &DevMsgDistributor::forgetDestroyedDevice,
                Qt::UniqueConnection);
    }
    m_cache.insert(device, entry);
    if (m_firstReportTimer != nullptr && !m_inDrain && !m_firstReportTimer->isActive())
        m_firstReportTimer->start();
}

void DevMsgDistributor::forgetDestroyedDevice(QObject *device)
{
    for (int i = m_pendingDevices.size() - 1; i >= 0; --i) {
        DeviceIteminfo *pending = m_pendingDevices.at(i);
        if (static_cast<QObject *>(pending) != device)
            continue;
        removeDevice(pending);
        m_pendingDevices.removeAt(i);
    }
    if (m_drainingDevice != nullptr && static_cast<const QObject *>(m_drainingDevice) == device)
        m_drainingDeviceRemoved = true;
}

void DevMsgDistributor::postAlarm(DeviceIteminfo *device, int code, qulonglong chNo, int state, DevTime time)
{
    const int type = alarmTypeOfCode(code);
    if (device == nullptr || type < 0)
        return;
    if (code == 189 && chNo <= 0xFFFF) {
        AlarmCells::showVideoLoss(qint64(device->ID), quint16(chNo), state != 0);
    }
    Entry entry;
    entry.code = code;
    entry.alarm.type = type;
    entry.alarm.chNo = chNo;
    entry.alarm.state = state;
    entry.alarm.alarmTime = time;
    enqueue(device, entry);
}

void DevMsgDistributor::postEvent(DeviceIteminfo *device, int code, int state, DevTime time)
{
    const int type = alarmTypeOfCode(code);
    if (device == nullptr || type < 0)
        return;
    Entry entry;
    entry.code = code;
    entry.alarm.type = type;
    entry.alarm.state = state;
    entry.alarm.alarmTime = time;
    enqueue(device, entry);
}

void DevMsgDistributor::postEvent(DeviceIteminfo *device, int code, int state, qulonglong packedTime)
{
    DevTime time;
    static_assert(sizeof(time) == sizeof(packedTime), "the event's time travels as one 64-bit value");
    static_assert(std::is_trivially_copyable<DevTime>::value, "copied as bytes");
    std::memcpy(static_cast<void *>(&time), &packedTime, sizeof(time));
    postEvent(device, code, state, time);
}

void DevMsgDistributor::postJsonAlarm(DeviceIteminfo *device, const char *data, int length)
{
    if (device == nullptr || data == nullptr || length <= 0)
        return;
    Entry entry;
    entry.code = 15;
    entry.alarm.type = 15;
    entry.alarm.alarmTime = DevMsgDistribution::currentDevTime();
    entry.alarm.jsonData = QByteArray(data, length);
    enqueue(device, entry);
}

void DevMsgDistributor::removeDevice(DeviceIteminfo *device)
{
    m_cache.remove(device);
    if (device != nullptr && device == m_drainingDevice)
        m_drainingDeviceRemoved = true;
}

void DevMsgDistributor::forgetDevice(DeviceIteminfo *device, int)
{
    removeDevice(device);
}

QList<DevMsgDistributor::CachedAlarm> DevMsgDistributor::cachedAlarms(const DeviceIteminfo *device) const
{
    QList<CachedAlarm> alarms;
    for (auto it = m_cache.constFind(device); it != m_cache.constEnd() && it.key() == device; ++it) {
        const Entry &entry = it.value();
        CachedAlarm alarm;
        alarm.kind = entry.alarm.type == 15 ? 15 : 0;
        alarm.alarmType = entry.code;
        alarm.channelBits = entry.alarm.chNo;
        alarm.state = entry.alarm.state;
        alarm.time = entry.alarm.alarmTime;
        alarm.json = entry.alarm.jsonData;
        alarms.append(alarm);
    }
    return alarms;
}

void DevMsgDistributor::processAlarmCache()
{
    if (m_pendingDevices.isEmpty() || m_drainTimer == nullptr || m_inDrain)
        return;
    if (m_firstReportTimer != nullptr)
        m_firstReportTimer->stop();
    m_inDrain = true;
    const QVector<DeviceIteminfo *> devices = std::exchange(m_pendingDevices, {});
    AlarmDrainTarget *target = m_drainTarget != nullptr ? m_drainTarget : DevMsgDistribution::listAndLog();
    QVector<SqlStatement> statements;
    for (DeviceIteminfo *device : devices) {
        if (device == nullptr)
            continue;
        // Taken out before they are handed on: the list may run an event loop
        // (a waiting dialog) in which the device is deleted or reports again.
        const QList<Entry> entries = m_cache.values(device);
        m_cache.remove(device);
        m_drainingDevice = device;
        m_drainingDeviceRemoved = false;
        for (const Entry &entry : entries) {
            if (m_drainingDeviceRemoved)
                break;
            if (entry.alarm.type == 15) {
                target->addJsonAlarm(device, entry.alarm);
                continue;
            }
            SqlStatement sql;
            target->addAlarm(device, entry.alarm, sql);
            if (!sql.text.isEmpty())
                statements.append(sql);
        }
    }
    m_drainingDevice = nullptr;
    m_inDrain = false;
    if (deviceLoginMode == 0 && !statements.isEmpty())
        target->queueStatements(statements);
    // Reports that came while the list ran an event loop wait for their own pass.
    if (!m_pendingDevices.isEmpty() && m_firstReportTimer != nullptr)
        m_firstReportTimer->start();
}

void DevMsgDistributor::updateChannelAlarmStates(DeviceIteminfo *device, int code, int channelNo, bool active)
{
    if (device == nullptr)
        return;
    QList<ktChannelData *> channels;
    if (deviceLoginMode != 0) {
        device->channelRecords(channels, channelNo);
    } else if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        tree->findChannelsOfDevice(device->ID, channels, channelNo);
    }
    for (ktChannelData *channel : qAsConst(channels)) {
        if (active)
            channel->m_activeAlarmTypes.append(code);
        else
            channel->m_activeAlarmTypes.removeOne(code);
        AlarmCells::showAlarmState(channel, code, active);
        emit channelAlarmChanged(channel, code, active);
    }
}

void DevMsgDistributor::updateVideoLoss(DeviceIteminfo *device, int channelNo, bool lost)
{
    if (device == nullptr)
        return;
    QList<int> channels;
    if (channelNo >= 0)
        channels << channelNo;
    else
        for (int channel = 0; channel < device->ChannelNum; ++channel)
            channels << channel;
    for (int channel : qAsConst(channels)) {
        // The live cells are found by a 16-bit channel number.
        if (channel > 0xFFFF)
            continue;
        AlarmCells::showVideoLoss(qint64(device->ID), quint16(channel), lost);
    }
    emit videoLossChanged(device->ID, channelNo, lost);
}

int DevMsgDistributor::switchDeviceSound(devBase *device, void *playHandle, bool on)
{
    if (device == nullptr)
        return -1;
    return device->enableSound(playHandle, on ? 1 : 0);
}

Model_Events::Model_Events()
    : m_model(new QStandardItemModel(this))
{
}

Model_Events *Model_Events::instance()
{
    static Model_Events events;
    return &events;
}
