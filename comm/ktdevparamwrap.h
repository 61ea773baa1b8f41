#pragma once

#include "comm/devmessagerecords.h"
#include "storage/devtime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// What a logged-in device has said about itself: the device information of
// its login and one record per channel, kept current by the device's pushed
// messages and status reports. Pages ask it what the device and each channel
// support; the session hands it the device's messages and listens to the
// alarm and state signals it turns them into. GUI thread only.
class KTDevParamWrap : public QObject
{
    Q_OBJECT
public:
    // Ability names of a channel of a device with an HTTP API, in the order
    // its ability strings are tested.
    enum ChannelAbility {
        AbilityFisheye,
        AbilityFaceAlarm,
        AbilityMainstream,
        AbilitySubstream,
        AbilityMobilestream,
        AbilityFloodlight,
        AbilitySpeaker,
        AbilityTalkHalf,
        AbilityTalkFull,
        AbilityAudioAlarm,
        AbilityRedBlueLight,
        AbilityNotAutoReconnect,
        AbilityCount
    };

    // What the wrapper keeps of one channel; zero-filled when created.
    struct ChannelRecord
    {
        char name[128];
        // 0 unknown, 2 online, 3 connecting, 6 sleeping, 255 offline.
        quint8 connectStatus;
        quint8 recordState;
        quint8 videoLoss;
        quint8 extStatus;
        quint8 motionState;
        quint8 ioState;
        quint8 pirState;
        quint8 hddState;
        quint8 smartState;
        quint32 abilityFlags;
        quint32 abilityFlagsEx[4];
        char alarmTimeText[64];
        quint8 mainStreamOnly;
        quint8 abilities[AbilityCount];
    };

    // How an alarm of the timeout table ends besides its own end report.
    enum AlarmEnd {
        // The sweep ends it once it is not refreshed: devices that report
        // alarm starts only.
        EndsBySilence,
        // Only the device ends it: an alarm-state array carries every
        // channel's state in each report, ends included.
        EndsByReport,
        // As EndsByReport, and also a channel report that shows the channel
        // online, its video back: video loss from a vendor's alarm messages,
        // which carry starts only.
        EndsByChannelOnline
    };

    // An alarm reported through the JSON alarm arrays, kept until its end is
    // reported or, for one that ends by silence, it is not refreshed for long
    // enough.
    struct AlarmEntry
    {
        int code = 0;
        // 0 video loss or video hide, 1 motion, 2 I/O.
        int kind = 0;
        // 1 active, 0 ended.
        int state = 0;
        QDateTime alarmTime;
        QDateTime lastSeen;
        AlarmEnd ends = EndsBySilence;
    };

    // Ceiling on the channel records a device's "ChannelNum" can ask for.
    static constexpr int maxChannelRecords = 256;
    // An alarm of the timeout table that ends by silence and is not
    // refreshed for longer ends.
    static constexpr int alarmTimeoutSeconds = 35;

    explicit KTDevParamWrap(QObject *parent = nullptr);
    ~KTDevParamWrap() override;

    // Takes the device information of a login success; called on every one.
    void init(int deviceKind, const QJsonObject &deviceInfo, int vendorType, bool isApiDevice);
    // The argument order the session has called until now.
    void init(const QJsonObject &deviceInfo, int deviceKind, int vendorType, bool isApiDevice)
    {
        init(deviceKind, deviceInfo, vendorType, isApiDevice);
    }

    // Channel and alarm reports.
    void initChnStatus(const QJsonObject &channelInfo);
    void updateChannelOnline(const char *jsonText);
    void setAlarmStatus(const char *jsonText);
    void devAlaramProcess(const QString &msgType, const char *jsonText);
    void chAlaramStatus(int code, const DevMessageRecords::SingleChannelAlarm &record);
    void chAlaramStatus(int code, const DevMessageRecords::MultiChannelAlarm &record);
    void sweepAlarmTimeouts();

    // A binary message the device pushed: decoded into the channel records and signals.
    void inputStrcut(int msgId, const char *data, int size);

    // Alarm code 251 made precise by the record's flag word; other codes unchanged.
    static int refineAlarmCode(int code, int flags);
    // "MM-dd-yyyy HH:mm:ss" of the time; empty when it is no valid date-time.
    static QString alarmTimeText(DevTime time);

    // The clock of alarm times and of the timeout sweep; the system clock by default.
    void setClock(std::function<QDateTime()> clock);

    // Device queries.
    int uiType() const { return m_UiType; }
    int deviceKind() const { return m_DeviceKind; }
    bool isIpc() const { return m_DeviceKind == 4; }
    QString productName() const { return m_DeviceNameType; }
    int channelCount() const { return m_ChannelList.size(); }
    bool testControlBit(int word, int bit) const;
    bool hasControlArrayBit23() const;
    bool hasControlArrayBit41() const;
    bool hasControlArrayBit139() const;
    bool supportControlBit2() const;
    // Channels that can be previewed: true with *out from "PreviewNum" (or a
    // listed model), false with *out = "ChannelNum" when the device names none.
    bool previewCount(int *out) const;
    int supportAutoFocus() const;
    bool supportPlaybackNewRecDetail() const;
    bool supportSound() const;
    bool supportTalkback() const;
    bool supportFaceConfig() const;
    bool supportFaceConfigEx() const;
    bool supportHumanVehicleSearchEx() const;
    bool supportIeDownSnap() const;
    bool supportHumanVehicleSearch() const;
    bool supportFtpUpgrade() const;
    bool supportHttpUpgrade() const;
    bool supportAlarmInput() const;
    bool isPtzShown() const;
    bool supportRemoteLogSearch() const;
    bool supportBackwardPlay() const;
    bool supportSmartRecord() const;
    bool supportPirRecord() const;
    // True when the two streams are offered as "HD" and "SD".
    bool useHdSdStreamNames() const;
    bool isSpecialLowTypeModel() const { return m_SpecialLowTypeModel; }
    bool forceSubStream() const { return m_ForceSubStream; }
    bool modelFlag24() const { return m_ModelFlag24; }
    bool isLowTypeSeries() const { return m_LowTypeSeries; }

    // Channel queries: a channel without record answers -1 (the two status
    // queries) or false.
    int channelConnectStatus(int channel) const;
    int channelStatusFlag(int channel) const;
    bool channelAlarmActive(int channel, int code) const;
    bool isIpChannel(int channel) const;
    bool isMainStreamOnly(int channel) const;
    bool supportAlarmIn(int channel) const;
    bool channelAlarmInFlag(int channel) const;
    bool channelAbilityBit25(int channel) const;
    bool supportTalk(int channel) const;
    QString talkModeText(int *mode, int channel) const;
    bool isFishEye(int channel) const;
    bool supportFloodLight(int channel) const;
    bool supportMobileStream(int channel) const;
    bool supportSubStream(int channel) const;
    bool isChannelPtzShown(int channel) const;
    bool supportRedBlueLight(int channel) const;
    bool supportAudioAlarm(int channel) const;

    // The record of a channel; null without one.
    const ChannelRecord *channelRecord(int channel) const;

    bool m_LowTypeSeries = false;
    bool m_ModelFlag18 = false;
    bool m_ModelFlag24 = false;
    bool m_SpecialLowTypeModel = false;
    bool m_NoFaceConfigModel = false;
    bool m_FirstSummaryPending = false;
    // Set by the live view in device-login mode of BRAND_001 builds.
    bool m_ForceSubStream = false;
    // Owned; freed by the destructor.
    QList<ChannelRecord *> m_ChannelList;
    QString m_DeviceNameType;
    // Ability names of an ONVIF device's first channel, stored by the session.
    QJsonArray m_OnvifAbility;
    QJsonObject m_LoginRsp;
    int m_UiType = 3;
    int m_DeviceKind = 10;
    int m_VendorType = 0;
    // Channel, then alarm code.
    QMap<int, QMap<int, AlarmEntry>> m_AlarmTimeouts;
    QTimer m_SweepTimer;
    bool m_PlaybackStreamChoice = true;
    bool m_IsApiDevice = false;
    // A channel-online report that came before the channel records existed.
    QString m_PendingChannelStatus;

signals:
    void updateChState(int chNo, int type);
    void updateChAlaram(qulonglong chNo, int type, int state, DevTime AlarmTime);
    void updatePreviewAlarmPic(qulonglong chNo, int type, int state, DevTime AlarmTime);
    void updateFloodLight(QJsonObject val);
    void updatePTZIpcStat(QJsonObject val);
    void updateLoginForbidIP(QJsonObject val);
    void updateFishEyeIpcStatus(QJsonObject val);
    void updateDevLastRecord(QJsonObject val);
    void updateHddStatus(QJsonObject val);
    void updateClientAutoLogoutTime(QJsonObject val);
    void httpUgradeInfo(QJsonObject &val);
    void updateHddAlarm(int type, int state, DevTime AlarmTime);
    // The bytes are valid only during the call.
    void updateJsonAlarmData(char *pbuf, int size);
    void videoLossReq(bool bLost, int chNo);
    void updateUpgradeStatus(QJsonObject val);
    void FtpNewVersFlagSig(quint8 b);
    void queryDevStatus();
    void hddAlaramSig(int type);
    void GroupParamChanged(QJsonObject val);
    void httpAlarmInfo(QJsonObject obj);
    void hddAlarmDevice();

private:
    ChannelRecord *record(int channel) const;
    QDateTime now() const;
    void emitAlarmEntry(int channel, const AlarmEntry &entry);
    // A channel reported online: a video loss that ends so ends.
    void endVideoLossOfOnlineChannel(int channel);
    bool storeAlarmState(int code, int state, int channel);
    void decidePlaybackStreamChoice();

    void decodeLoginLock(const char *data, int size);
    void decodeChannelInfo(const char *data, int size, bool longForm);
    void decodeHddStatus(const char *data, int size);
    void decodeHddStatusReport(const char *jsonText);
    void decodeAlarmSummary(const char *data, int size);
    void decodeChannelList(const char *data, int size);
    void decodeJsonReply(const char *data, int size);

    int intKey(const char *key) const;
    bool flagKey(const char *key) const;
    quint32 word(const char *key) const;
    quint32 controlArrayWord(int element) const;
    bool onvifAbility(const char *name) const;
    bool isListedModel(const QString &model) const;
    bool channelAbility(int channel, ChannelAbility ability) const;

    std::function<QDateTime()> m_Clock;
};
