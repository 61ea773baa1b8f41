/*
 * Turns one device alarm report into the data of one alarm row. setAlarmInfo finds the channel
 * record, picks text ids by type and state and may ask KTLog for a log statement; type 15 branches
 * off to setJsonAlarmInfo, which reads the alarm's JSON and logs through the device instead.
 * Picture and download results arrive later through RecUpdataTab and setDownloadResult, which
 * store them and have the table model refresh the row. deviceLoginMode decides how records are
 * found and whether anything is logged.
 */
#include "services/alarms/alarm_modelitem.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/alarms/alarm_tablemodel.h"
#include "services/alarms/alarmtypenames.h"
#include "services/alarmslogging.h"
#include "services/ktlog.h"
#include "storage/localconfig.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Text ids for LanguageTable, with 0 for no text. Type 5, for example, starts with 188 and ends
// with 187, but on an IPC it shows 186 for both.
struct TypeTexts
{
    int typeText;
    int startText;
    int endText;
    // Description on an IPC, where the type always counts as a start; 0 when
    // the IPC reports starts and ends like any device.
    int ipcText;
};

// Indexed by alarm type 0 to 17; type 15 takes its text from the JSON alarm.
const TypeTexts typeTexts[] = {
    {148, 147, 149, 0},   {105, 115, 116, 0},   {308, 308, 310, 0},   {102, 102, 102, 0},
    {111, 0, 0, 0},       {111, 188, 187, 186}, {111, 122, 121, 120}, {111, 252, 251, 250},
    {190, 192, 191, 0},   {309, 1241, 1242, 0}, {111, 181, 180, 179}, {111, 85, 84, 83},
    {111, 35, 34, 33},    {296, 298, 297, 0},   {257, 259, 258, 0},   {60, 0, 0, 0},
    {1435, 1903, 1904, 0}, {0, 1901, 1902, 0},
};
// Follows the table's length, whereas the limit of 17 for logging in setAlarmInfo is a number of
// its own.
const int typeCount = int(sizeof(typeTexts) / sizeof(typeTexts[0]));

ktChannelData *findChannelRecord(DeviceIteminfo *session, quint64 id, quint64 channelNo)
{
    if (deviceLoginMode == 1) {
        if (session == nullptr)
            return nullptr;
        // The logged-in device's records are not stored, so their ids do not
        // tell them apart; the channel number does.
        for (ktChannelData *record : session->m_ChnList) {
            if (record != nullptr && record->id() == id && record->channelNo() == channelNo)
                return record;
        }
        return nullptr;
    }
    // Outside device-login mode the id alone identifies the record; session and channelNo are not
    // used.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    return tree != nullptr ? tree->findChannel(id) : nullptr;
}

} // namespace

alarm_modelitem::alarm_modelitem(QObject *parent)
    : QObject(parent)
{
    // The picture work reports from its own thread; the row takes it here.
    connect(this, &alarm_modelitem::SendUpdataTab, this, &alarm_modelitem::RecUpdataTab, Qt::QueuedConnection);
}

alarm_modelitem::alarm_modelitem(DeviceIteminfo *realDev, AlarmCache entry, quint64 chID, QObject *parent)
    : alarm_modelitem(parent)
{
    // The delegated constructor has already made the queued connection. A constructor cannot
    // return failure, so the creator checks valid and deletes the row when it is false.
    setAlarmInfo(realDev, entry, chID);
}

int alarm_modelitem::typeTextId(int type)
{
    return type >= 0 && type < typeCount ? typeTexts[type].typeText : 0;
}

int alarm_modelitem::descriptionTextId(int type, int state, bool onIpc, bool *isStart)
{
    *isStart = false;
    // Type 15 has a table entry for its type column only, so it is turned away here.
    if (type < 0 || type >= typeCount || type == 15)
        return 0;
    const TypeTexts &texts = typeTexts[type];
    // Type 3 counts as a start whatever its state, so it never closes an active alarm.
    if (type == 3) {
        *isStart = true;
        return texts.startText;
    }
    // Type 6 on an IPC gives 120 even for state 0; type 0 has no IPC text and goes on to the state
    // check.
    if (onIpc && texts.ipcText != 0) {
        *isStart = true;
        return texts.ipcText;
    }
    if (state == 1) {
        *isStart = true;
        return texts.startText;
    }
    // A state other than 0 or 1 gives no text and is not a start.
    return state == 0 ? texts.endText : 0;
}

int alarm_modelitem::jsonLogType(int mainType, int subType, int operation)
{
    // Main type 0 with sub type 8 or 9 wins over the operation: 0, 8, 19 gives 16, while 0, 7, 19
    // gives 19.
    if (mainType == 0 && subType == 8)
        return 16;
    if (mainType == 0 && subType == 9)
        return 17;
    return operation == 19 ? 19 : 18;
}

void alarm_modelitem::setAlarmInfo(DeviceIteminfo *realDev, AlarmCache entry, quint64 chID)
{
    // Leaves before the channel lookup, so a JSON row keeps a null channel and stays valid.
    if (entry.type == 15) {
        setJsonAlarmInfo(realDev, entry);
        return;
    }
    deviceName = realDev != nullptr ? realDev->Name : QString();
    type = entry.type;
    channel = findChannelRecord(realDev, chID, entry.chNo);
    // Type 3 may go on with a null channel; for other types the row ends here without time or
    // description.
    if (type != 3) {
        if (channel == nullptr) {
            valid = false;
            return;
        }
        channelName = channel->name();
    }
    time = devTimeToDateTime(entry.alarmTime);
    if (deviceLoginMode == 0 && type != 4 && type <= 17)
        logSql = KTLog::instance()->addAlarmRowLog(uint(type), channel, time);
    bool start = false;
    const int textId = descriptionTextId(type, entry.state, realDev != nullptr && realDev->isIpc(), &start);
    description = textId != 0 ? LanguageTable::text(textId) : QString();
    // addAlarm relies on this: 1 opens an active alarm, 0 closes one or has the row discarded when
    // none is open.
    isStart = start ? 1 : 0;
}

void alarm_modelitem::setJsonAlarmInfo(DeviceIteminfo *realDev, const AlarmCache &entry)
{
    deviceName = realDev != nullptr ? realDev->Name : QString();
    type = entry.type;
    // A row of a device message needs no channel record.
    const QJsonDocument document = QJsonDocument::fromJson(entry.jsonData);
    const QJsonValue logInfo = document.object().value(QStringLiteral("logInfo"));
    if (!document.isObject() || logInfo.isNull() || logInfo.isUndefined()) {
        qCDebug(lcAlarms) << "device message without log info dropped from the alarm log";
        return;
    }
    // Missing or non-numeric members read as 0, so a logInfo holding only SubType 8 still gets log
    // type 16.
    const QJsonObject info = logInfo.toObject();
    // The local clock, unlike setAlarmInfo, which converts the time in the report.
    time = QDateTime::currentDateTime();
    const int mainType = info.value(QStringLiteral("MainType")).toInt();
    const int subType = info.value(QStringLiteral("SubType")).toInt();
    const int operation = info.value(QStringLiteral("Operation")).toInt();
    description = alarmTypeName(operation);
    if (deviceLoginMode == 0 && realDev != nullptr)
        realDev->addAlarmLog(jsonLogType(mainType, subType, operation), time, description);
}

void alarm_modelitem::setDownloadResult(QString path, bool ok)
{
    // A failed download changes only recordResult, so a file from an earlier success stays linked.
    if (ok) {
        recorded = true;
        recordPath = path;
    }
    recordResult = ok;
    alarm_tablemodel::instance()->refreshRow(this);
}

void alarm_modelitem::RecUpdataTab(QString path)
{
    // Set even when path is empty: the picture cell then shows text 1229 instead of the 152 of a
    // row with no result yet.
    captured = true;
    capturePath = path;
    alarm_tablemodel::instance()->refreshRow(this);
}
