#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

// What a logged-in device said about itself: the device information of the
// login, from which the capability queries of the pages are answered.
class KTDevParamWrap : public QObject
{
    Q_OBJECT
public:
    explicit KTDevParamWrap(QObject *parent = nullptr);

    // Takes the device information of a successful login.
    void init(const QJsonObject &loginRsp, int deviceKind, int vendorType, bool isApiDevice);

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

signals:
    void updateUpgradeStatus(QJsonObject);
    void queryDevStatus();
    void updateFloodLight(QJsonObject);
    void updateLoginForbidIP(QJsonObject);
    void GroupParamChanged(QJsonObject);
    void httpUgradeInfo(QJsonObject &);

private:
    quint32 word(const char *key) const;
};
