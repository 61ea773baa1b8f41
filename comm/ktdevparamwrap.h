#pragma once

#include "storage/devtime.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVector>

// What a logged-in device said about itself: the device information of the
// login, from which the capability queries of the pages are answered.
class KTDevParamWrap : public QObject
{
    Q_OBJECT
public:
    explicit KTDevParamWrap(QObject *parent = nullptr);

    // What the wrapper keeps of one channel of the device.
    struct ChannelRecord
    {
        // 2 online, 3 connecting, 6 asleep, 255 offline; 0 until reported.
        quint8 connectStatus = 0;
        quint8 recordState = 0;
        quint8 mainStreamOnly = 0;
    };

    // Takes the device information of a successful login; keeps one channel
    // record per "ChannelNum", reusing those of an earlier login.
    void init(const QJsonObject &loginRsp, int deviceKind, int vendorType, bool isApiDevice);
    // The channel states of an HTTP-API device's login reply ("channel_info").
    void initChnStatus(const QJsonObject &channelInfo);

    int uiType() const { return m_UiType; }
    bool isIpc() const { return m_DeviceKind == 4; }
    bool isLowTypeSeries() const { return m_LowTypeSeries; }
    bool testControlBit(int word, int bit) const;
    bool hasControlArrayBit41() const;
    bool supportControlBit2() const;
    bool supportAlarmInput() const;
    bool supportPirRecord() const;
    bool supportHttpUpgrade() const;
    bool supportFtpUpgrade() const;
    QString productName() const { return m_DeviceNameType; }

    // Number of channels that can be previewed: true with *out from
    // "PreviewNum", false with *out = "ChannelNum" when the device names none.
    bool previewCount(int *out) const;
    bool supportFaceConfig() const;
    bool supportFaceConfigEx() const;
    bool supportHumanVehicleSearchEx() const;
    bool supportIeDownSnap() const;
    bool forceSubStream() const { return m_ForceSubStream; }
    // Channel queries answer -1 (or false) for a channel without record.
    int channelConnectStatus(int channel) const;
    int channelStatusFlag(int channel) const;
    bool isMainStreamOnly(int channel) const;
    int channelCount() const { return m_Channels.size(); }

    bool m_LowTypeSeries = false;
    bool m_ModelFlag18 = false;
    bool m_ModelFlag24 = false;
    bool m_SpecialLowTypeModel = false;
    bool m_NoFaceConfigModel = false;
    bool m_FirstSummaryPending = false;
    bool m_ForceSubStream = false;
    QString m_DeviceNameType;
    QJsonArray m_OnvifAbility;
    QJsonObject m_LoginRsp;
    int m_UiType = 3;
    int m_DeviceKind = 10;
    int m_VendorType = 0;
    bool m_PlaybackStreamChoice = true;
    bool m_IsApiDevice = false;
    QString m_PendingChannelStatus;

    QVector<ChannelRecord> m_Channels;

signals:
    void updateChState(int chNo, int type);
    void updateChAlaram(qulonglong chNo, int type, int state, DevTime AlarmTime);
    void updatePreviewAlarmPic(qulonglong chNo, int type, int state, DevTime AlarmTime);
    void updateHddStatus(QJsonObject val);
    void updateHddAlarm(int type, int state, DevTime AlarmTime);
    void updateJsonAlarmData(char *pbuf, int size);
    void videoLossReq(bool bLost, int chNo);
    void hddAlaramSig(int type);
    void hddAlarmDevice();
    void updateUpgradeStatus(QJsonObject);
    void queryDevStatus();
    void updateFloodLight(QJsonObject);
    void updateLoginForbidIP(QJsonObject);
    void GroupParamChanged(QJsonObject);
    void httpUgradeInfo(QJsonObject &);

private:
    quint32 word(const char *key) const;
    quint32 controlArrayWord(int element) const;
    const ChannelRecord *channel(int index) const;
};
