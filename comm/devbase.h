/*
 * Declares the operations a device offers and keeps the little state its callbacks share. A login
 * implementation records its target through setLoginTarget, and callbacks on other threads read it
 * back through user() and receiver(). Work that lasts is started by one operation, which returns a
 * handle, and ended by a matching one that takes that handle. Pure virtual operations have to be
 * implemented before a subclass can be instantiated; the others have fallbacks that do no work.
 * Requests, sessions and results pass as plain pointers, so the signatures say nothing of
 * ownership or lifetime.
 */
#pragma once

// The vendor-neutral face of one configured device. Every page that talks to
// a device over the SDK road calls one of these operations; ktDev is the only
// implementation and routes each by vendor type (0 the maker's SDK,
// 1 Hikvision, 2 Dahua, 3 ONVIF).
//
// Results are integers: 0 success, -1 not offered or failed, -4 null
// connection, -5 null session. Start operations return an opaque session
// handle or null. Operations on a session refuse a handle whose callback
// context is not registered ("ssid not exist:").

#include "sdk/wrapper_api.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

// Used only through pointers here, so the declarations suffice and includers are spared their
// headers.
class QJsonObject;
struct DevLoginRequest;
struct DevTaskRequest;
struct P2pTunnelRequest;
struct RemoteTestContext;
struct RemoteTestRequest;
struct StreamOpenRequest;
struct SyncPlaybackRequest;
struct UpgradeContext;
struct UpgradeRequest;

class devBase : public QObject
{
    Q_OBJECT
public:
    // The vendor type is fixed here for the life of the object; a device of another vendor needs a
    // new object.
    explicit devBase(int vendorType, QObject *parent = nullptr);
    ~devBase() override;

    // What the login-status, message and alarm callbacks read. Written by
    // login before the vendor login starts; read on SDK threads.
    void *user() const { return m_user.load(); }
    // Load once and keep the result: forgetReceiver may run between two calls, so a null test and
    // the use after it must work on the same value.
    QObject *receiver() const { return m_receiver.load(); }
    void *connection() const { return m_connection; }
    int vendorType() const { return m_vendorType; }
    // Starts false and changes only through setInfoReceived or a subclass; nothing in the base
    // resets it for a new login.
    bool infoReceived() const { return m_infoReceived.load(); }
    void setInfoReceived(bool received) { m_infoReceived.store(received); }
    // Login-status, message and alarm events stop going to receiver.
    void forgetReceiver(QObject *receiver);

    // The base does not call setLoginTarget by itself, so an implementation must do so before
    // callbacks can find their receiver.
    virtual int login(DevLoginRequest *request) = 0;                                    // 11
    virtual int logout() = 0;                                                           // 12
    // The fallback returns 0, so a subclass without its own version reports success though nothing
    // was reset.
    virtual int resetConnection();                                                      // 13
    virtual void *startP2pTunnel(P2pTunnelRequest *request) = 0;                        // 14
    virtual int stopP2pTunnel(void *tunnel) = 0;                                        // 15
    // The handle is an untyped pointer, so the compiler will not notice one of another kind passed
    // to closePreview.
    virtual void *openPreview(StreamOpenRequest *request) = 0;                          // 16
    virtual void closePreview(void *preview) = 0;                                       // 17
    // The month and the day search share one stop operation, stopRecordSearch; the two downloads
    // and the two talk starts below are paired with a single stop in the same way.
    virtual void *searchRecordByMonth(DevTaskRequest *request) = 0;                     // 18
    virtual void *searchRecordByDay(DevTaskRequest *request) = 0;                       // 19
    virtual void stopRecordSearch(void *search) = 0;                                    // 20
    virtual void *openRemotePlayback(StreamOpenRequest *request) = 0;                   // 21
    virtual void closeRemotePlayback(void *playback) = 0;                               // 22
    virtual void *downloadByFile(DevTaskRequest *request) = 0;                          // 23
    virtual void *downloadByTime(DevTaskRequest *request) = 0;                          // 24
    virtual void stopDownload(void *download) = 0;                                      // 25
    virtual void *startTalk(DevTaskRequest *request) = 0;                               // 26
    virtual void *startTalkAlt(DevTaskRequest *request) = 0;                            // 27
    virtual void stopTalk(void *talk) = 0;                                              // 28
    virtual int ptzControl(const char *json) = 0;                                       // 29
    virtual int startLocalRecord(void *session, const char *json) = 0;                  // 30
    virtual int stopLocalRecord(void *session) = 0;                                     // 31
    // The fallback returns -1 and leaves out untouched, so read the record only after a success.
    virtual int stopLocalRecordEx(void *session, RecordInfo *out);                      // 32
    virtual int switchRecordFile(void *session, const char *json) = 0;                  // 33
    virtual int captureFromDevice(const char *json) = 0;                                // 34
    virtual int capturePicture(void *session, const char *json) = 0;                    // 35
    virtual int switchStreamType(void *session, const char *json) = 0;                  // 36
    virtual int playbackControl(void *session, const char *json) = 0;                   // 37
    virtual int enableSound(void *session, int on) = 0;                                 // 38
    virtual int setVolume(void *session, int volume) = 0;                               // 39
    virtual int getVolume(void *session) = 0;                                           // 40
    virtual int setDisplayProportion(void *session, const char *json) = 0;              // 41
    // Returns a bool, unlike most neighbours: here 0 means failure, not success.
    virtual bool getAbility(int *first, int *second) = 0;                               // 42
    virtual int getDeviceInfoField() = 0;                                               // 43
    virtual bool getDeviceInfo(QJsonObject *out) = 0;                                   // 44
    // The fallback returns false without writing to the buffer, not even a terminator, so its text
    // counts only after true.
    virtual bool getDeviceInfoText(char *buffer, int size);                             // 45
    virtual int getPlayedSeconds(void *session) = 0;                                    // 46
    virtual int seekTime(void *session, const char *json) = 0;                          // 47
    virtual int getPlayedTimeText(void *session, char *buffer, int size) = 0;           // 48
    // The shape is untyped in all the draw operations, so caller and implementation must agree on
    // its layout; the compiler checks nothing.
    virtual int drawRect(void *session, WrapperDrawColor colour, const void *shape, int value) = 0;       // 49
    virtual int drawLine(void *session, WrapperDrawColor colour, const void *shape, int value) = 0;       // 50
    virtual int drawSolidRect(void *session, WrapperDrawColor colour, const void *shape, int value,
                              float alpha) = 0;                                                           // 51
    virtual int drawHollowCircle(void *session, WrapperDrawColor colour, const void *shape, int value) = 0; // 52
    virtual int drawText(void *session, WrapperDrawColor colour, const void *shape, const char *text) = 0;  // 53
    virtual int setFishMode(void *session, int mode) = 0;                               // 54
    virtual int fishMouseControl(void *session, const char *json) = 0;                  // 55
    virtual int fishPtzControl(void *session, const char *json) = 0;                    // 56
    // The length is passed apart from the data, so the bytes need no terminating zero.
    virtual int sendSimpleCommand(int value, int command, char *data, int length) = 0;  // 57
    virtual int setViewArea(void *session, ViewArea *area) = 0;                         // 58
    virtual void *startFaceAlarmReport(QObject *receiver) = 0;                          // 59
    virtual int stopFaceAlarmReport(void *session) = 0;                                 // 60
    virtual void *startFaceParamSession(QObject *receiver, void *user) = 0;             // 61
    virtual int sendInstanceData(void *session, const char *data, int length) = 0;      // 62
    virtual int stopFaceParamSession(void *session) = 0;                                // 63
    virtual int stopInstance(void *session) = 0;                                        // 64
    virtual void *convertFileType(const char *json, WrapperConvertCallback callback, void *user) = 0; // 65
    // The list comes by value, but Qt's implicit sharing makes that cheap: the pixels are not
    // duplicated unless one side changes them.
    virtual QList<qint64> uploadPictureFromMemory(void *session, QList<QImage> images) = 0;          // 66
    virtual int deletePicture(void *session, qint64 id) = 0;                            // 67
    virtual int drawPicture(void *session, qint64 first, qint64 second, double value) = 0; // 68
    // The fallback returns null, so a caller must be ready for no context at all.
    virtual RemoteTestContext *remoteTest(RemoteTestRequest *request);                  // 69
    virtual void releaseRemoteTest(RemoteTestContext *context);                         // 70
    // As with the remote test, null is the fallback's answer, and its stop counterpart then does
    // nothing.
    virtual UpgradeContext *startUpgrade(UpgradeRequest *request);                      // 71
    virtual void stopUpgrade(UpgradeContext *context);                                  // 72
    // Returns nothing, and the fallback sends the receiver no answer, so a caller cannot tell from
    // the call whether a reply will come.
    virtual void webSetParam(QString header, QString data, int msgId, QObject *receiver); // 73
    virtual void webGetParam(QString request, int msgId, QObject *receiver);            // 74
    virtual void *startSyncPlayback(QList<void *> playbacks, SyncPlaybackRequest *request) = 0; // 75
    virtual int asyncQueryParamJson(AsyncJsonParamRequest *request) = 0;                // 76
    virtual int asyncSetParamJson(AsyncJsonParamRequest *request) = 0;                  // 77
    // Takes an integer handle, unlike the session operations, which take pointers.
    virtual int stopAsyncParamJson(int handle) = 0;                                     // 78
    virtual int queryParamDirect(const char *request, char *out, int size) = 0;         // 79
    virtual int setParamDirect(const char *request) = 0;                                // 80
    virtual int onvifRequest(char *out, int size) = 0;                                  // 81

protected:
    // Sets user and receiver as two separate atomic stores, not as one step; a reader in between
    // can pair the new user with the old receiver.
    void setLoginTarget(QObject *receiver, void *user);

    // Opaque to this class, which neither dereferences nor frees it. forgetReceiver leaves it in
    // place.
    std::atomic<void *> m_user{nullptr};
    // A raw pointer that does not turn null when its object is destroyed, so a receiver has to be
    // passed to forgetReceiver before it goes away.
    std::atomic<QObject *> m_receiver{nullptr};
    // Only initialised and handed out by the base; setting it is left to the subclass. It is not
    // atomic, unlike the login target.
    void *m_connection = nullptr;
    const int m_vendorType;
    std::atomic<bool> m_infoReceived{false};
};
