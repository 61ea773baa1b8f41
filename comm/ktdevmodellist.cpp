/*
 * Ties each model setting to a key and a built-in product name, and reads the current text on
 * request. The item functions each build their ConfigItem at the first call and hand out the same
 * object afterwards, while the model functions pass that item to getSettingString() at each call
 * and keep no text here.
 */
#include "comm/ktdevmodellist.h"

#include "storage/localconfig.h"

const ConfigItem &KTDevModelList::noPlaybackStreamChoiceItem()
{
    // A local static is built once, even with several threads calling, and lives until the program
    // ends, so the returned reference stays valid.
    static const ConfigItem item(QStringLiteral("models/noPlaybackStreamChoice"),
                                 QStringLiteral("N5-DVR04-LITE"));
    return item;
}

const ConfigItem &KTDevModelList::noAlarmInputItem()
{
    static const ConfigItem item(QStringLiteral("models/noAlarmInput"), QStringLiteral("N5-NVR04-MINI"));
    return item;
}

const ConfigItem &KTDevModelList::noRedBlueLightItem()
{
    static const ConfigItem item(QStringLiteral("models/noRedBlueLight"), QStringLiteral("BR001-IPC-B2"));
    return item;
}

const ConfigItem &KTDevModelList::noLiveStreamMenuItem()
{
    static const ConfigItem item(QStringLiteral("models/noLiveStreamMenu"), QStringLiteral("BR001-NVR-S4"));
    return item;
}

QString KTDevModelList::noPlaybackStreamChoiceModel()
{
    return getSettingString(noPlaybackStreamChoiceItem());
}

QString KTDevModelList::noAlarmInputModel()
{
    return getSettingString(noAlarmInputItem());
}

QString KTDevModelList::noRedBlueLightModel()
{
    return getSettingString(noRedBlueLightItem());
}

QString KTDevModelList::noLiveStreamMenuModel()
{
    return getSettingString(noLiveStreamMenuItem());
}

const ConfigItem &KTDevModelList::personRecordTypesItem()
{
    static const ConfigItem item(QStringLiteral("models/personRecordTypes"), QStringLiteral("BR001-IPC-H4"));
    return item;
}

QString KTDevModelList::personRecordTypesModel()
{
    return getSettingString(personRecordTypesItem());
}
