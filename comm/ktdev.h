/*
 * Declares the concrete device class as a set of overrides, so code that holds a devBase can drive
 * the device without knowing its vendor. Many operations come in pairs: a start or open call
 * returns an untyped pointer, and a stop or close call of the same family takes it back. Between
 * the two, the calls with a session parameter work on one running session. Parameters arrive as
 * request structs, as JSON texts or as plain values, and results leave as a return value or
 * through an out pointer.
 */
#pragma once

#include "comm/devbase.h"

// The device object: each operation picks up the device's vendor connection
// and hands the call to the vendor dispatch of that operation. Sessions whose
// results come back later get a callback context in the context registry.
class ktDev : public devBase
{
    Q_OBJECT
public:
    // Creates the vendor connection (null for a vendor type outside 0 to 3).
    explicit ktDev(int vendorType, QObject *parent = nullptr);
    // Destroys the vendor connection; its remaining sessions are the vendor's.
    ~ktDev() override;

    int login(DevLoginRequest *request) override;
    int logout() override;
    int resetConnection() override;
    // The pointer returned here is the one stopP2pTunnel() takes. Any object pointer converts to
    // void *, so the compiler does not notice when a handle of another family, such as a preview,
    // is passed instead.
    void *startP2pTunnel(P2pTunnelRequest *request) override;
    int stopP2pTunnel(void *tunnel) override;
    void *openPreview(StreamOpenRequest *request) override;
    void closePreview(void *preview) override;
    // The search by month and the search by day share stopRecordSearch(), so the caller need not
    // remember which of them produced the handle.
    void *searchRecordByMonth(DevTaskRequest *request) override;
    void *searchRecordByDay(DevTaskRequest *request) override;
    void stopRecordSearch(void *search) override;
    void *openRemotePlayback(StreamOpenRequest *request) override;
    void closeRemotePlayback(void *playback) override;
    // Both download forms are ended by stopDownload(), just as both talk forms below are ended by
    // stopTalk().
    void *downloadByFile(DevTaskRequest *request) override;
    void *downloadByTime(DevTaskRequest *request) override;
    void stopDownload(void *download) override;
    void *startTalk(DevTaskRequest *request) override;
    void *startTalkAlt(DevTaskRequest *request) override;
    void stopTalk(void *talk) override;
    int ptzControl(const char *json) override;
    int startLocalRecord(void *session, const char *json) override;
    int stopLocalRecord(void *session) override;
    int stopLocalRecordEx(void *session, RecordInfo *out) override;
    int switchRecordFile(void *session, const char *json) override;
    int captureFromDevice(const char *json) override;
    int capturePicture(void *session, const char *json) override;
    int switchStreamType(void *session, const char *json) override;
    int playbackControl(void *session, const char *json) override;
    int enableSound(void *session, int on) override;
    int setVolume(void *session, int volume) override;
    int getVolume(void *session) override;
    int setDisplayProportion(void *session, const char *json) override;
    bool getAbility(int *first, int *second) override;
    int getDeviceInfoField() override;
    bool getDeviceInfo(QJsonObject *out) override;
    bool getDeviceInfoText(char *buffer, int size) override;
    int getPlayedSeconds(void *session) override;
    int seekTime(void *session, const char *json) override;
    int getPlayedTimeText(void *session, char *buffer, int size) override;
    // The shape travels as const void *, so its real type is an agreement between the caller and
    // the drawing call; the compiler cannot check that the pointer suits the function.
    int drawRect(void *session, WrapperDrawColor colour, const void *shape, int value) override;
    int drawLine(void *session, WrapperDrawColor colour, const void *shape, int value) override;
    int drawSolidRect(void *session, WrapperDrawColor colour, const void *shape, int value, float alpha) override;
    int drawHollowCircle(void *session, WrapperDrawColor colour, const void *shape, int value) override;
    int drawText(void *session, WrapperDrawColor colour, const void *shape, const char *text) override;
    int setFishMode(void *session, int mode) override;
    int fishMouseControl(void *session, const char *json) override;
    int fishPtzControl(void *session, const char *json) override;
    int sendSimpleCommand(int value, int command, char *data, int length) override;
    int setViewArea(void *session, ViewArea *area) override;
    void *startFaceAlarmReport(QObject *receiver) override;
    int stopFaceAlarmReport(void *session) override;
    void *startFaceParamSession(QObject *receiver, void *user) override;
    int sendInstanceData(void *session, const char *data, int length) override;
    int stopFaceParamSession(void *session) override;
    int stopInstance(void *session) override;
    void *convertFileType(const char *json, WrapperConvertCallback callback, void *user) override;
    // Yields a list of 64-bit numbers for a list of images, while deletePicture() takes a single
    // such number per call.
    QList<qint64> uploadPictureFromMemory(void *session, QList<QImage> images) override;
    int deletePicture(void *session, qint64 id) override;
    int drawPicture(void *session, qint64 first, qint64 second, double value) override;
    // Unlike the void * sessions, remote tests and upgrades have typed contexts, so a mix-up
    // between these two does not compile.
    RemoteTestContext *remoteTest(RemoteTestRequest *request) override;
    void releaseRemoteTest(RemoteTestContext *context) override;
    UpgradeContext *startUpgrade(UpgradeRequest *request) override;
    void stopUpgrade(UpgradeContext *context) override;
    void webSetParam(QString header, QString data, int msgId, QObject *receiver) override;
    void webGetParam(QString request, int msgId, QObject *receiver) override;
    void *startSyncPlayback(QList<void *> playbacks, SyncPlaybackRequest *request) override;
    // Asynchronous JSON requests are known by an int, not a pointer: stopAsyncParamJson() takes
    // that form of handle.
    int asyncQueryParamJson(AsyncJsonParamRequest *request) override;
    int asyncSetParamJson(AsyncJsonParamRequest *request) override;
    int stopAsyncParamJson(int handle) override;
    int queryParamDirect(const char *request, char *out, int size) override;
    int setParamDirect(const char *request) override;
    int onvifRequest(char *out, int size) override;
};
