#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DeviceIteminfo;
class DeviceReplyWait;
class QTimer;
struct FaceReadGate;

// The face operations hub. It sends the AI JSON operations (the face request
// envelope) to a device, over the device's face parameter session (SDK route)
// or its HTTP API, and turns every reply and every pushed face report back
// into Qt signals by the page that asked. There is one per device session,
// plus one application-wide instance that the service locator owns; the
// latter also hands the pushed face records to the live face alarm list
// through the face picture disk store.
class FaceOperateObj : public QObject
{
    Q_OBJECT
public:
    // An HTTP face request waits this long for its reply.
    static constexpr int RequestTimeoutSeconds = 20;
    // Written face pictures waiting to be read back; beyond it the oldest
    // files are dropped.
    static constexpr int defaultBacklogLimit = 3000;
    // The face-picture timer hands over at most this many records per tick.
    static constexpr int PicturesPerTick = 5;
    static constexpr int PictureTickMs = 300;

    // owner: the session this object belongs to, or none for the
    // application-wide instance. It is not a Qt parent.
    explicit FaceOperateObj(DeviceIteminfo *owner = nullptr, QObject *parent = nullptr);
    ~FaceOperateObj() override;

    // "/API/AI/..." path of an operation ("msgType"); empty for an unknown one.
    static QString pathOfMsgType(const QString &msgType);
    // Every operation the devices know, in the order of their table.
    static QStringList knownMsgTypes();
    // "<pageTag>_<action>_Zelvo".
    static QString makeMsgId(const QString &pageTag, const QString &action);
    // {"msgType": msgType, "data": data plus "MsgId"}.
    static QJsonObject makeEnvelope(const QString &msgType, const QString &msgId, QJsonObject data = QJsonObject());

    // The route every face page sends through: the device's face parameter
    // session through its own hub when its m_IsHttps is 2, else its HTTP API
    // with the operation's path, requestIndex and a 20 s time-out.
    // A page that tells the operator this request's failures itself passes the
    // wait it armed for it, and the hub then shows no notice of its own for
    // the request: a failure while the wait runs comes as Req_Failed alone
    // (lastFailureToldByHub() false), and once the wait has told a failure,
    // even when the page has closed since, nothing comes at all. A request
    // sent without a wait, or whose page closed or gave up waiting before any
    // failure was told, is told by the hub as before.
    static void sendToDevice(DeviceIteminfo *device, const QJsonObject &envelope, int requestIndex,
                             DeviceReplyWait *wait = nullptr);
    // The same with this object doing the SDK send.
    void sendRequest(const QJsonObject &envelope, DeviceIteminfo *device, int requestIndex,
                     DeviceReplyWait *wait = nullptr);

    // Reads the device's face groups; chooses the route itself.
    void getGroupConfig(DeviceIteminfo *device, QString MsgId, int index);
    // Asks the current device for library faces by id, over the SDK route.
    void getAddedFacesById(QJsonArray ids, QString MsgId);

    // Raw reply text of the face parameter session.
    void handleSdkReply(const char *bytes, DeviceIteminfo *dev);
    // A reply of either route: res is the transport result (0 reply, 1 body
    // not JSON, 2 time-out); with checkResult a failed reply is shown and
    // reported as Req_Failed instead of reaching its page. requestIndex is
    // the HTTP request's index (-1 on the SDK route): a time-out or a broken
    // body carries no MsgId, and the index tells which request it ends.
    void routeReply(QJsonObject reply, DeviceIteminfo *dev, int res, bool checkResult, int requestIndex = -1);
    void routeSwitchReply(QJsonObject reply, DeviceIteminfo *dev, int res, int index);
    // A pushed face report: body and header are JSON texts.
    void parseFaceReport(const char *body, QString header, DeviceIteminfo *dev);

    DeviceIteminfo *currentDevice() const;
    DeviceIteminfo *owner() const;
    // Paths written and not yet read back, oldest first.
    QStringList pendingPictures() const { return m_WrittenPics; }
    bool isFaceTimerActive() const;
    void setBacklogLimit(int limit) { m_BacklogLimit = limit; }
    // Requests sent with a page's wait whose reply has not come yet.
    int trackedRequestCount() const { return m_Tracked.size(); }
    // Of the failure Req_Failed reports, read while it is emitted: whether
    // the hub has shown its notice, and whether the device answered no (a
    // failed "Result") rather than the reply not coming or not being read.
    bool lastFailureToldByHub() const { return m_LastFailureToldByHub; }
    bool lastFailureRefused() const { return m_LastFailureRefused; }

    // Where the hubs' own failure notices go (the toast service by default);
    // tests listen here.
    using NoticeSink = std::function<void(const QString &text)>;
    static void setNoticeSink(NoticeSink sink);

public slots:
    void OnOperateRsp(const QJsonObject &envelope, DeviceIteminfo *device = nullptr);
    void DiskWriteFinish(QString id, bool b);
    void onFacePicShow();
    void DiskReadFinish(QList<QJsonObject> pic);
    void PauseFaceTimer();
    void RestartFaceTimer();

signals:
    void FaceID_Req(QJsonObject obj);
    void SelDevPicDialog_Req(QJsonObject obj);
    void RepeatVisitor_rsp(QJsonObject obj);
    void Attendance_Req(QJsonObject obj);
    void FaceConfigAddFaceDialog(QJsonObject obj, DeviceIteminfo *dev);
    void DBOperatRespondProcess(QJsonObject resObj);
    void FaceConfigFaceReq(QJsonObject resObj, QObject *parent);
    void QueryFacePicRes(QJsonObject obj);
    void FaceConfigImage(QJsonObject obj, DeviceIteminfo *dev);
    void FaceItemInfo_Req(QJsonObject obj, DeviceIteminfo *dev);
    void OnPersonnelManagementReq(QJsonObject resobj);
    void SendRecordObj(QJsonObject resObj);
    void SendCalculatObj(QJsonObject resObj);
    void SendUpdataModel(QJsonObject resObj);
    void updateAlarmGrpReq(qulonglong id);
    void Req_Failed();
    void QueryFaceScene(QJsonObject obj);
    void UpdataAttendancePic(QJsonObject obj);
    void SwitchBroadcastInfo_Req(QJsonObject obj, DeviceIteminfo *dev, int res);
    void previewFaceAlarm(QJsonObject obj);
    void sendDiskReadPic(QList<QJsonObject> pic);

protected:
    // Raw replies of the face parameter session (event 1034) that sessions
    // pass on synchronously.
    void customEvent(QEvent *event) override;

private:
    // A request a page waits on, from its send until its reply or failure.
    struct TrackedRequest
    {
        int index = -1;
        QString msgId;
        QPointer<DeviceReplyWait> wait;
        // Set once the wait has told the operator a failure.
        std::shared_ptr<bool> told;
        QMetaObject::Connection toldConnection;
    };

    void track(int index, const QString &msgId, DeviceReplyWait *wait);
    // Who tells the operator that a request failed.
    enum class FailureTeller {
        Hub, // no page waits on it
        WaitingPage, // its page's wait is running
        PageTold, // its page's wait has told a failure
    };
    // Takes the tracked request the reply ends (by MsgId, else by index).
    FailureTeller takeTracked(int index, const QString &msgId);
    void failRequest(FailureTeller teller = FailureTeller::Hub, bool refused = true);
    void queueRequestFailed(const QString &msgId);
    void emitPageSignal(const QString &msgId, const QJsonObject &reply, DeviceIteminfo *dev);
    void refillGroups(const QJsonObject &data, DeviceIteminfo *dev);

    // Guarded: a device may be deleted while its hub (or the
    // application-wide one) lives on.
    QPointer<DeviceIteminfo> m_Owner;
    QPointer<DeviceIteminfo> m_CurDevice;
    QTimer *m_FacePicTimer = nullptr;
    QStringList m_WrittenPics;
    int m_BacklogLimit = defaultBacklogLimit;
    std::shared_ptr<FaceReadGate> m_ReadGate;
    QList<TrackedRequest> m_Tracked;
    bool m_LastFailureToldByHub = true;
    bool m_LastFailureRefused = true;
};
