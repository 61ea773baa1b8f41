#pragma once

#include "comm/ktupgrade.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class KTDevParamWrap;
class QTimer;
class devBase;
class ktChannelData;
class ktDataBase;

// The session of one configured device: the stored device record (a TDevice
// row), the outcome of the last login and the per-device objects it owns.
class DeviceIteminfo : public QObject
{
    Q_OBJECT
public:
    explicit DeviceIteminfo(bool connectNow, QObject *parent = nullptr);
    ~DeviceIteminfo() override;

    // Creates the waiting-dialog timer and the capability wrapper; runs once.
    void CreateConnection();

    // Inserts the session's TDevice row inside a running task and takes its new
    // id. True without a context. Fails, writing nothing, when the user name or
    // password cannot be kept in scrambled form (over 32 bytes).
    bool insertRow(ktDataBase *db);

    // Marks the device offline and lets the pages close its streams; full also
    // resets the login state.
    void logout(bool full);
    void resetConnection();

    bool isIpc() const { return m_DevKind == 4; }
    bool isOnline() const;
    bool isP2pIdLogin() const { return LoginType >= 2 && LoginType <= 5; }
    bool hasParamApi() const { return FactoryType == 0 || FactoryType == 3; }
    QString deviceKindText() const;
    QString defaultChannelName(int index) const;
    QString normalizeIpv4() const;
    void startOnlineUpgrade(int reason);

    int LoginType = 0;
    int m_OemType = 0;
    int FactoryType = 0;
    int IDType = 0;
    int m_DevKind = 10;
    int m_ConnState = 2;
    int m_LoginStatus = 0;
    int m_PreviewNum = 0;
    bool m_bFirstLogin = false;
    bool m_bHasP2PID = false;
    bool m_bOnline = false;
    bool encode = true;
    bool IsVirtualDevice = false;
    quint8 m_LoginMode = 0;
    bool m_bSecondLogin = false;
    bool m_bHasPreviewNum = false;
    bool m_bOfflineNotified = true;
    bool SupportFaceOP = false;
    bool m_bAbilityFlag = false;
    qulonglong ID = 0;
    qint64 GroupID = 0;
    int ChannelNum = 0;
    int AnalogNum = 0;
    quint16 Port = 0;
    quint16 WebPort = 80;
    quint16 MediaPort = 9000;
    quint64 DevTypeULL = 0;
    QString Name;
    QString Address;
    QString EquipmentType;
    QString AgreementType;
    QString User;
    QString Password;
    QString DeviceID;
    QString m_DdnsServer;
    QString P2PID;
    QString m_LoginTime;
    devBase *m_conn = nullptr;
    KTDevParamWrap *m_ParamWrap = nullptr;
    QJsonObject m_DevInfo;
    QList<ktChannelData *> m_ChnList;
    QList<ktChannelData *> m_TreeChnList;
    // New channels whose rows are being stored; placed in the tree and granted
    // to every account when the group-channel table reports them stored.
    QList<ktChannelData *> m_AlarmDbChnList;
    int m_UpgradeOfferState = 0;
    QTimer *m_WaitTimer = nullptr;
    void *m_UpgradeContext = nullptr;
    ktUpgrade m_Upgrade;
    int m_bRelayMode = 0;
    QString m_LoginLimitCount = QStringLiteral("5");
    QString m_LockRemain = QStringLiteral("30");
    int m_IsHttps = 2;
    bool EnableHttpCheck = true;
    QString m_MacAddr;
    QJsonArray m_AiMenu;
    QString m_vpg;
    // Handed to the device web page; -1 lets the page derive it from the brand.
    int m_WebClientType = -1;

signals:
    void sendSwitchStatus(int index);
    void loginSuccess();
    void updateChannelNumAndDevType(DeviceIteminfo *device, bool changed);
    void sendConnectStatus(int status, bool secondLogin, int type);
    void webConnectstatus(int status);
    void openPreviewForDevLogin(int chNo);
    void DevLogout(qulonglong id, int reason);
    void upgradeByDevLogin(QJsonObject info);
    void upgradeOnline();
    void updateProcessBar(QJsonObject);
    void updateFloodLightBtnStatus(QJsonObject);
    void FtpUpgradeData(QJsonObject);
    void supportFaceAlarm();

public slots:
    void ResetLoginDev();
    void recvFtpUpgradeInfo(QJsonObject info);
    void stopWaitForDialg();

protected:
    void customEvent(QEvent *event) override;
};
