#pragma once

#include "comm/channelrules.h"
#include "comm/ktupgrade.h"
#include "storage/devtime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <atomic>
#include <QStringList>

#include <array>
#include <functional>

class FaceOperateObj;
class KTDevParamWrap;
class QDevDataEvent;
class QNetworkAccessManager;
class QTimer;
class QWidget;
class WaitingDialog;
class devBase;
class httpObj;
class ktChannelData;
class ktDataBase;

// The session of one configured device: the stored device record (a TDevice
// row), the outcome of the last login, the device's HTTP API session and the
// per-device objects it owns (device object between login and logout, HTTP
// client, capability wrapper, upgrade record, face operations). Lives on the
// GUI thread; device results reach it as posted events.
class DeviceIteminfo : public QObject
{
    Q_OBJECT
public:
    explicit DeviceIteminfo(bool connectNow, QObject *parent = nullptr);
    // Destroys a device object still held, without any signal: its callbacks
    // must find no device before the session goes away.
    ~DeviceIteminfo() override;

    // Creates the waiting-dialog timer and the capability wrapper and wires
    // them; runs once.
    void CreateConnection();

    // Inserts the session's TDevice row inside a running task and takes its new
    // id. True without a context. Fails, writing nothing, when the user name or
    // password cannot be kept in scrambled form (over 32 bytes).
    bool insertRow(ktDataBase *db);

    // Creates the device object and starts its login; nothing while one exists.
    // flag forces the HTTP check of the maker's devices; idText, when set,
    // replaces P2PID as the id of an id login.
    void login(int flag, int mode, const QString &idText);
    // A login the operator asked for (adding, editing or reconnecting the
    // device, after a password reset): should the device refuse it, a
    // failure notice says so in words, with the device's name.
    void loginByOperator(int flag);
    // The JSON text login hands the device object: one line, members in key
    // order, a line feed at the end.
    QByteArray loginRequest(int flag, const QString &idText);
    // Closes the device's sessions, destroys the device object (unless the
    // device is virtual) and tells the tree and the pages; full also forgets
    // what the last login told about the HTTP API and password recovery.
    void logout(bool full);
    void startReloginTimer();
    void resetConnection();

    bool isIpc() const { return m_DevKind == 4; }
    bool isOnline() const;
    bool isP2pIdLogin() const { return LoginType >= 2 && LoginType <= 5; }
    bool hasParamApi() const { return FactoryType == 0 || FactoryType == 3; }
    bool playbackAbilityFlag() const;
    bool isSpecialDeviceId() const;
    QString deviceKindText() const;
    QString defaultChannelName(int index) const;
    int channelConnectStatus(int channel) const;
    void channelRecords(QList<ktChannelData *> &out, int channel) const;
    ktChannelData *channelAt(int index) const;
    DeviceChannelRights userChannelRights() const;
    void checkStreamsInUse(int reason, bool *inUse);
    // Shows the firmware offer kept from the automatic check; false when
    // there is none (the caller then asks the device with startOnlineUpgrade).
    bool checkFtpUpgrade();
    QString loginStatusText() const;
    // Address with the octets of a dotted IPv4 address written without
    // leading zeros; anything else unchanged.
    QString normalizeIpv4() const;
    // The operator asks whether a newer firmware exists. waitBy 0: the
    // session shows its waiting dialog until the answer (or 30 s); any other
    // value: the caller shows its own.
    void startOnlineUpgrade(int waitBy = 0);
    // The operator agreed to the offer: the device upgrades itself.
    void upgradeDevice(bool ftp);
    // An upgrade offer of the device (message 615, a pushed reply or reply 169).
    void recvUpgradeInfo(QJsonObject offer);
    bool sendFaceParamData(const char *data, int length);
    void updateChannelStates(int chNo, int type, bool fromChannelStatus);
    // Count at or below 0 changes nothing.
    void updateChannelCount(int count, int analogCount);

    // Channel names kept in step with the device. reason 1 reads the
    // device's names into the channel records, 0 writes the names of
    // m_RenameChnList to the device.
    void queryChannelNames(int reason);
    // OSD read for a page: with toPage the reply goes out as SendOSDChannelInfo.
    void getChannelOsd(QJsonObject body, int toPage);
    // OSD write for a page; the reply goes out as SendOSDChannelRes.
    void setChannelOsd(QJsonObject osd);
    // Parameter road (message 573): the channels' names go into the
    // channel-name list, which is sent; the list's names go into the records.
    void applyChannelNames(QList<ktChannelData *> channels);
    void adoptChannelNames();

    // Analysers of the replies to the session's own HTTP requests.
    void analyzeinformation(const QJsonObject &reply, int res);
    void analyzeAIconfig(const QJsonObject &reply, int res);
    void analyzeChnNameInfo(const QJsonObject &reply, int res);
    void SetChnNameInfo(const QJsonObject &reply, int res);
    void analyzeSwitchDevTime(const QJsonObject &reply, int res);
    void analyzeUpgradeReply(int index, const QJsonObject &reply, int res);

    // The customer code of a device without HTTP API, from its media-port page.
    void getCustomerName();
    // The AI abilities of an ONVIF camera, through the SDK's HTTP client.
    void queryOnvifAbilities();
    // Takes id as the device's P2P id unless another configured device has it.
    void adoptP2pId(QString id, bool &changed);

    // Disk and device-message alarms of the alarm dialog and the alarm log.
    void addHddStatusAlarm(int type);
    void handleDeviceMessage(const char *json);
    // A TAlarmLog row of the device (account mode only).
    void addAlarmLog(int alarmType, QDateTime time, QString content);
    // Asks a device without HTTP API for its push subscription.
    void queryPushSubscription();

    // Callbacks the SDK calls on its threads with a session as user: they run
    // only for a live session and hand their result to the GUI thread.
    static void UsbQueryCallBack(const void *data, int length, void *user);
    static void UsbSetCallBack(void *context, const void *data, int length, void *user);
    static void HttpCallBackOnvifAbilities(const char *data, void *user);
    // UsbQueryCallBack in the form of the asynchronous JSON request's callback.
    static void asyncQueryReply(const char *json, void *user);
    // The lock-out count-down of a device that refuses this client's address.
    void startModifyTimer();
    void stopDevLockTimedown();

    // A device that locks this client out (too many failed logins, or a
    // block) is tried again by the session itself: once the lock-out it
    // reported has passed, or after a minute when it reported none; one try
    // per lock-out. A logout (the operator deletes or edits the device, the
    // program ends) stops it.
    bool isLockedOut() const { return !m_bOnline && (m_LoginStatus == 12 || m_LoginStatus == 16); }
    // Seconds of the lock-out the device reported still to run; -1 when it
    // reported none (or it has passed).
    int lockoutRemainingSeconds() const;
    // Seconds until that try; -1 when none waits.
    int lockoutRetrySeconds() const;
    // While the operator has the device's modify dialog open no try starts;
    // resume arms it again when the dialog was left without a change.
    void pauseLockoutRetry();
    void resumeLockoutRetry();
    // The wait without a reported lock-out (60000 ms) and the wait per
    // second of a reported one (1000 ms); tests shorten them.
    static void setLockoutRetryTiming(int withoutLockoutMs, int perLockSecondMs = 1000);

    // The device table's sort: the column it sorts by (set before sorting)
    // and the two strict orderings of its ascending and descending sort.
    static void setSortColumn(int column);
    static int sortColumn();
    static bool lessThan(const DeviceIteminfo *a, const DeviceIteminfo *b);
    static bool greaterThan(const DeviceIteminfo *a, const DeviceIteminfo *b);
    // Dotted IPv4 addresses before other texts, compared octet by octet as
    // numbers; other texts compared as text. Negative, 0 or positive.
    static int compareAddresses(const QString &a, const QString &b);

    // The device kind a login settles on, from the device object's kind and
    // its channel and analog channel counts.
    static int loginDeviceKind(int factoryType, int kind, int channels, int analog);
    // The analog channel count a login settles on, from the count the device
    // object reports, the stored count and the reported channel count.
    static int loginAnalogCount(int factoryType, int reported, int stored, int channels);

    // The P2P type and oem type words the login request sends.
    static const QStringList &p2pTypeTable();
    static const QStringList &oemTypeTable();

    // Interval of the re-login and status timers (3000 ms), of the lock-out
    // count-down (1000 ms) and the limit of a waiting dialog (30000 ms);
    // tests shorten them.
    static void setTimerIntervals(int reloginMs, int statusMs, int lockTickMs, int waitMs = 30000);
    // Local time of the alarms the session raises itself; tests fix it.
    static void setClock(const std::function<QDateTime()> &clock);

    int LoginType = 0;
    int m_OemType = 0;
    int FactoryType = 0;
    int IDType = 0;
    int m_DevKind = 10;
    // Written by the session on the GUI thread and read by the local
    // recorder's worker during its tick, hence atomic (like the two below).
    std::atomic<int> m_ConnState{2};
    int m_LoginStatus = 0;
    int m_PreviewNum = 0;
    bool m_bFirstLogin = false;
    bool m_bHasP2PID = false;
    std::atomic<bool> m_bOnline{false};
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
    FaceOperateObj *m_FaceOperate = nullptr;
    QJsonObject m_DevInfo;
    QJsonObject m_FaceLinkStatus;
    // The device's face groups by their "Id", each as the device sent it
    // ({"Id", "Name", "Policy", ...}); refilled by the face reply routing
    // from every good group answer, empty until the first.
    QMap<qint64, QJsonObject> faceGroups;
    // Set once a group answer has filled faceGroups.
    bool faceGroupsLoaded = false;
    void *m_FaceAlarmSession = nullptr;
    void *m_FaceParamSession = nullptr;
    // The device talk of the live page while it runs (its device object's talk
    // handle); null otherwise. Written by the live page only.
    void *m_DevTalkHandle = nullptr;
    QList<ktChannelData *> m_ChnList;
    QList<ktChannelData *> m_TreeChnList;
    int m_UpgradeOfferState = 0;
    WaitingDialog *m_WaitDialog = nullptr;
    QTimer *m_WaitTimer = nullptr;
    QTimer *m_StatusTimer = nullptr;
    QTimer *m_LockTimer = nullptr;
    QTimer *m_ReloginTimer = nullptr;
    QTimer *m_LockRetryTimer = nullptr;
    // The login running was asked for by the operator (loginByOperator).
    bool m_OperatorLogin = false;
    // Tells the pages each second while a try waits (their "next try in").
    QTimer *m_LockRetryTick = nullptr;
    bool m_LockRetryPaused = false;
    void *m_UpgradeContext = nullptr;
    ktUpgrade m_Upgrade;
    std::atomic<int> m_bRelayMode{0};
    // New channels whose rows are being stored; placed in the tree, granted to
    // every account and given their alarm linkage defaults when the
    // group-channel table reports them stored.
    QList<ktChannelData *> m_AlarmDbChnList;
    QList<ktChannelData *> m_DevChnList;
    int m_CloseCount = 0;
    QJsonDocument m_ChnNameDoc;
    bool m_bReadChnName = false;
    QList<ktChannelData *> m_RenameChnList;
    httpObj *m_httpObj = nullptr;
    QString m_LoginLimitCount = QStringLiteral("5");
    QString m_LockRemain = QStringLiteral("30");
    // The last state each disk (by serial number) reported, and the last disk
    // status summary: a state told again is no new alarm.
    QMap<QString, int> m_DiskStates;
    int m_DiskSummaryType = -1;
    bool support_ai_cc = false;
    bool support_heat_map = false;
    bool support_face_config = false;
    bool support_human_vehicle_search = false;
    bool support_face_attribute = false;
    bool support_ai_pidlcd = false;
    bool support_face_attendance = false;
    bool support_cc_scenario = false;
    bool support_record_tag = false;
    QJsonObject m_PushSubscribe;
    bool m_bHttpApiReady = false;
    QJsonObject m_OsdChnInfo;
    QString m_RealIporId;
    QString m_HttpIp;
    int m_HttpPort = 0;
    QString m_Httptoken;
    QString m_HttpCookie;
    int m_IsHttps = 2;
    bool m_bOsdToPage = false;
    QNetworkAccessManager *m_NetManager = nullptr;
    int m_CustomId = -1;
    bool EnableHttpCheck = true;
    QString m_MacAddr;
    bool m_bOfflineAlarmArmed = false;
    QJsonArray m_AiMenu;
    void *m_OnvifAbilityClient = nullptr;
    int m_PasswordEnc = 0;
    int m_SupportRecoverPwd = 0;
    int m_UseRecoverPwd = 0;
    QJsonObject m_LoginRangeInfo;
    QString m_vpg;

signals:
    void sendSwitchStatus(int index);
    void loginSuccess();
    void sendHttpObjsig(int index, QJsonObject obj);
    void updateListItemIcon(int chNo);
    void UpdataDevLogin(int status, qulonglong id);
    void ftpUpgrade(quint8 flag);
    void sendLightAudioSetting(int index, QJsonObject obj, int res);
    void updateChannelNumAndDevType(DeviceIteminfo *device, bool changed);
    void sendConnectStatus(int status, bool secondLogin, int type);
    void webConnectstatus(int status);
    void AlarmRptSgl(quint16 type, void *data, uint length);
    void openPreviewForDevLogin(int chNo);
    void DevLogout(qulonglong id, int reason);
    void upgradeByDevLogin(QJsonObject info);
    void upgradeOnline();
    void updateProcessBar(QJsonObject);
    void updateFloodLightBtnStatus(QJsonObject);
    void FtpUpgradeData(QJsonObject);
    void devLoginCancel(void *device);
    void faceLinkStatus(QJsonObject);
    void faceWebParam(QDevDataEvent *event);
    void AttendanceSearchFail();
    void supportFaceAlarm();
    void ParseUsbJsonData(bool bStatus);
    void SetUsbJsonData(bool bSuccess);
    void setRelayModeStream(bool bRelayMode);
    void encInitPasswordApi(int passwordEnc);
    void stopHttpClientOnvifParam(QJsonObject);
    void SendOSDChannelInfo(QJsonObject obj, int res);
    void SendOSDChannelRes(QJsonObject obj, int res);
    // Replies of the HTTP client passed on to the pages by request index.
    void sendHttpObjSigAISceneCC(int index, QJsonObject obj, int res);
    void sendHttpObjSigAlarmWidget(int index, QJsonObject obj, int res);
    void sendHttpObjSigChangeGroup(int index, QJsonObject obj, int res);
    void sendHttpObjSigConfig(int index, QJsonObject obj, int res);
    void sendHttpObjSigCognition(int index, QJsonObject obj, int res);
    void sendHttpObjSigSceneCountWidget(int index, QJsonObject obj, int res);
    void sendHttpObjSigSetupWidget(int index, QJsonObject obj, int res);
    void sendHttpObjSigVideoSetting(int index, QJsonObject obj, int res);
    void sendHttpObjSigPreviewPTZ(int index, QJsonObject obj, int res);
    void sendPlayBackPic(int index, QJsonObject obj, int res);
    void sendPicimage(int index, QJsonObject obj, int res);
    void sendRemoteLog(int index, QJsonObject obj, int res);
    // A device log search posted with a param (its search's serial) answers here.
    void sendRemoteLogSeq(int index, QJsonObject obj, int res, qlonglong param);
    void sendSearchTagPlayBack(int index, QJsonObject obj, int res);
    void sendDelTagPlayBack(int index, QJsonObject obj, int res);
    void sendModifyTagName(int index, QJsonObject obj, int res);
    void sendAddTagName(int index, QJsonObject obj, int res);
    // A tag list posted with a serial: the serial tells a late reply from the last search's.
    void sendSearchTagPlayBackSeq(int index, QJsonObject obj, int res, qlonglong param);
    void sendGetPreviewTime(int index, QJsonObject obj, int res);
    void sendGetPreviewTime(int index, QJsonObject obj, int res, qlonglong param);
    void sendGetPreviewTimeSeq(int index, QJsonObject obj, int res);
    void sendGetPicRecordByMonth(int index, QJsonObject obj, int res);
    void sendGetReordDevTime(int index, QJsonObject obj, int res, qlonglong param);
    void sendSwitchRemoteSetting(int index, QJsonObject obj, int res);
    void sendSwitchStatusInfo(int index, QJsonObject obj, int res);
    void sendGetPasswordRuleRes(int index, QJsonObject obj, int res);
    void sendGetRangeRes(int index, QJsonObject obj, int res);
    void sendGetPublicKeyRes(int index, QJsonObject obj, int res);
    void SetEncyPwdSuccess(int index, QJsonObject obj, int res);
    void getRecoverPwdRangeRes(int index, QJsonObject obj, int res);
    void sendGetPbkSetRecvoerPwd(int index, QJsonObject obj, int res);
    void sendGetCertificate(int index, QJsonObject obj, int res);
    void recvSetRecoverPwd(int index, QJsonObject obj, int res);
    void getRecoverPwdAuthRangeRes(int index, QJsonObject obj, int res);
    void RecoverPwdAuthRes(int index, QJsonObject obj, int res);
    void GetSaltRecvoerPwdSetRes(int index, QJsonObject obj, int res);
    void SetRecoverPwdAuthRes(int index, QJsonObject obj, int res);
    // The login status, the lock-out state or its count-down changed (each
    // second while a lock-out or the wait for the next try runs).
    void loginStateChanged();
    // m_UpgradeOfferState changed: an offer was stored or an answer handled.
    void upgradeOfferChanged();

public slots:
    void ResetLoginDev();
    void addChAlaram(qulonglong ChNo, int msg, int state, DevTime AlarmTime);
    void addHddAlarm(QJsonObject Data);
    void queryDevStatusReq();
    void updateDevLoginStatus(QJsonObject obj);
    void updateGroupParamReq(QJsonObject obj);
    void recHttpResp(int index, QJsonObject obj, int Res);
    void recHttpRespWithParam(int index, QJsonObject obj, int Res, qlonglong Param);
    void recvStopHttpClientOnvifParam(QJsonObject obj);
    void startWaitForDialg(QWidget *pParent);
    void startWaitForDialg();
    void stopWaitForDialg();
    void recvFtpUpgradeInfo(QJsonObject info);
    void openFaceParamSession();
    void queryDevInfo(bool &update);
    // A disk alarm of the device as a whole (alarm type 3).
    void hddAlarmDevice();

protected:
    void customEvent(QEvent *event) override;

private:
    void handleLoginStatus(const QString &text);
    void storeLoginInfo(const QJsonObject &info);
    void loginSucceeded(const QJsonObject &info, const QJsonObject &channelStates);
    bool refuseDefaultAdministrator();
    void firstPasswordRequested();
    void updateLoginStatus(const QString &status);
    void raiseOfflineAlarm(int state);
    void relayModeStream(bool on);
    void channelsStored();
    void handleAlarmRecord(int code, const char *data, int length);
    void parseLoginRangeInfo(const QJsonObject &root);
    void handleParamGetReply(int msgId, const char *text);
    void handleDeviceInfoReply(const QJsonObject &reply);
    void setUpgradeOfferState(int state);
    void handleFaceChannelMessage(QEvent *event, const char *text);
    void handleDeviceMessageEvent(int type, const QString &name, const char *data);
    void showDiskAlarm(const QString &time, const QDateTime &logTime, const QString &content, bool sound);
    void playDeviceExceptionSound();
    void storePushSubscription(QJsonObject subscription);
    void stopOnvifAbilityClient();
    QString p2pIdOf(const QJsonObject &data, const char *idKey) const;
    // Runs f with the session behind user, under the lock that keeps it
    // alive, when it is a live session.
    static void withLiveSession(void *user, const std::function<void(DeviceIteminfo *)> &f);
    void lockTick();
    void armLockoutRetry();
    void stopLockoutRetry();
    void lockoutRetry();
    void statusTick();
    void relogin();
    QDateTime now() const;

    // A task of the "base" database that reads this session or reports to it
    // may still be queued.
    bool m_BaseTasksPending = false;
};
