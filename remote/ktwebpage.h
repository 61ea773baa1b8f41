#pragma once

#include <QJsonObject>
#include <QNetworkCookie>
#include <QPixmap>
#include <QPointer>
#include <QTime>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <functional>

#include <json/value.h>

class DeviceIteminfo;
class DeviceReplyWait;
class DeviceWatch;
class KTFileDialog;
class QDevDataEvent;
class QTimer;
class QWebChannel;
class QWebEngineCookieStore;
class QWebEngineView;
class WaitingDialog;
class WebEngineViewNoSslError;
class devBase;
class ktWebServer;
class ktWebView;
class webWriteFile;
class WebPageRequest;
enum class DeviceFailure;
struct RemoteTestContext;
struct UpgradeContext;

// The remote configuration of one recorder or camera in an embedded browser:
// either the device's own web interface, logged in with the session's
// cookies, or our built-in pages, which talk to the device through us.
class ktWebPage : public QWidget
{
    Q_OBJECT
public:
    explicit ktWebPage(QWidget *parent = nullptr);
    ~ktWebPage() override;

    void setDevice(DeviceIteminfo *device);
    void startPage(int vendorType, const QString &brandToken, const QString &languageCode, int clientType);
    void stopPendingRequest();
    void suspendStreams(bool hidden);

    DeviceIteminfo *device() const;
    bool areStreamsSuspended() const { return m_streamsSuspended; }

signals:
    void sendSyncJson(QDevDataEvent *event);
    void webPageClose();

public slots:
    void pageLoadStart();
    void pageLoadFinished(bool ok);
    void recvFromWeb(QString msg);
    void connectStatus(int type);
    void startStream(int channel, int type);
    void stopStream();
    void remoteTest(QJsonObject val);
    void faceWebReq(QJsonObject val);
    void LoginRspToWeb(bool bweb);
    void AlarmRpt(quint16 type, void *data, uint size);
    void reqOpenNewUrl(QString url);
    void faceLinkStatusRsp(QJsonObject val);
    void faceWebParamRsp(QDevDataEvent *e);
    void sendSyncJsonRsp(QDevDataEvent *e);
    void upgradeWebRsp();
    void writeFileSlot(int type, Json::Value root);
    void SendChangeSize(int width, int height);
    void handleCookieAdded(QNetworkCookie cookie);
    void recvCloseAllStream();

protected:
    void customEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class WebPageProbe;     // tests

    // --- page host (ktwebpage.cpp) ---
    void releaseDeviceSessions();
    void setDeviceCookie(const QString &host, const QByteArray &name, const QString &value, int webMode);
    void onLoadTimeout();
    void closeWaitingDialog();
    devBase *currentDevice() const;
    // The device object that holds the page's contexts, online or not.
    devBase *contextHolder() const;
    void startBuiltInPages(int vendorType, const QString &brandToken, const QString &languageCode, int clientType);
    void startDeviceWeb(const QString &languageCode);
    void showWaitingDialog();
    void refuseDeviceCertificate();

    // --- bridge messages and status reports (ktwebpage_messages.cpp) ---
    // The device's replies to the page's requests, whether they came through
    // a request's wait or straight to the page.
    void handleDeviceReply(QEvent *event);
    // A parameter read (optType 0) or write (1) that waits on the device;
    // the request is its receiver.
    WebPageRequest *startParamWait(int message, int optType);
    // The page's failure answer to a read or a write that ended without reply.
    void answerParamFailure(int optType, int message);
    // The notice of a reply that says the request failed.
    void noticeFailedReply(int whatTextId);
    // The failure notice in words: "<what> failed. <why>".
    void showFailureNotice(DeviceFailure failure, int whatTextId);
    // The device went: the pages show it offline until the next login answer.
    void deviceLost();
    void sendWebMessage(int subType, unsigned mainType, const Json::Value *data, int page);
    void sendParamError(int subType, int page);
    bool chooseSaveFile(int message, const Json::Value &request, QString &out);
    // A parameter import of a file larger than a backup block: refused here,
    // with the reason for the page, before anything goes to the device.
    bool refuseOversizeImport(int message, const Json::Value &request);
    bool loadDeviceInfo();
    // {"MainType", "SubType", "Data"} to the built-in page; without data
    // the message has no "Data".
    void sendToPage(unsigned mainType, int subType, const Json::Value *data);
    // The login answer of connectStatus (1) and LoginRspToWeb.
    void answerLogin(bool webLogin);
    void sendStartData();

    // --- remote tests, upgrades and local files (ktwebpage_remote.cpp) ---
    void handleUpgradeRequest(Json::Value &out, const Json::Value &message, int subType);
    int chooseLocalFile(QString &path, const QString &fileType);
    static QString upgradeFileTypeName(int fileType);
    void exportExcel(Json::Value &request, int subType);
    void startJsonQuery(Json::Value &data);
    void startRemoteTest(devBase *device, const Json::Value &message, int subType);
    // The requests of a page that need the device, asked while it is offline:
    // each ends at once with its failure answer and notice.
    void answerOffline(int messageId, int subType);
    // The remote test's wait, armed with the test's time-out.
    void armRemoteTestWait(int subType);
    // A remote test or an asynchronous query that ended without its answer:
    // the page gets its failure answer, the operator the notice.
    void remoteTestFailed(DeviceFailure failure);
    void jsonQueryFailed(DeviceFailure failure);
    static int remoteTestTimeoutMs(int subType);
    // How long the page waits for each part of an asynchronous query's answer.
    static constexpr int JsonQueryTimeoutMs = 30000;
    // How long an IP-camera parameter import waits for the device.
    static constexpr int IpcImportTimeoutMs = 30000;
    void answerParamFile(int subType);
    void sendSimpleCommand(devBase *device, const Json::Value &message);
    void transferIpcParams(devBase *device, const Json::Value &message, int subType);
    void startIpcImport(devBase *device, const Json::Value &data);
    void startUpgrade(Json::Value &out, const Json::Value &data);
    void readCloudAccount(Json::Value &out, const Json::Value &data);
    void sendCloudCertificate(Json::Value &out, const Json::Value &data);
    // Runs a file dialog, or lets the test hook answer it.
    void runFileDialog(KTFileDialog &dialog);
    // End the remote test, the upgrade and the asynchronous query, each
    // through the device object that started it while that object exists: a
    // device object that went took its sessions with it.
    void endRemoteTest();
    void endUpgrade();
    void endJsonQuery();
    static void onJsonQueryReply(const char *json, void *user);

    // --- live picture (ktwebpage_stream.cpp) ---
    static void onPreviewPicture(const uint8_t *data, int32_t length, int64_t timestamp, void *user);
    void keepPictureAlive();
    void showPicture(QEvent *event);     // the posted picture event
    int pictureStreamType(int channel, int type) const;
    void sendPictureTime(quint64 timestamp);

    QWebEngineView *m_view = nullptr;
    ktWebView *m_webView = nullptr;
    QWebChannel *m_channel = nullptr;
    ktWebServer *m_server = nullptr;
    webWriteFile *m_fileBridge = nullptr;
    QTimer *m_loadTimer = nullptr;
    QTimer *m_keepAliveTimer = nullptr;
    // Deletes itself when closed, hence the guard.
    QPointer<WaitingDialog> m_waitingDialog;
    int m_loadTimeoutMs = 120000;
    // The device's own web interface, while it is shown.
    QPointer<WebEngineViewNoSslError> m_devicePage;

    // The session may be deleted (its device removed) while the page is open.
    QPointer<DeviceIteminfo> m_device;
    // Tells the pages the device went, whichever way the session reports it.
    DeviceWatch *m_deviceWatch = nullptr;

    void *m_previewHandle = nullptr;
    RemoteTestContext *m_remoteTestContext = nullptr;
    UpgradeContext *m_upgradeContext = nullptr;
    int m_asyncJsonHandle = 0;
    std::function<void(const char *reply, int length)> m_asyncJsonReply;

    Json::Value m_deviceInfo;
    int m_channelCount = 0;
    int m_secondAbility = 0;
    int m_deviceInfoField = 0;
    bool m_getAlarmChns = false;
    bool m_webLoggedIn = false;
    bool m_started = false;
    bool m_streamsSuspended = false;

    int m_vendorType = 0;
    int m_clientType = 0;
    QString m_languageCode;

    int m_currentChannel = 0;
    int m_streamType = 0;
    QPixmap m_blackPicture;
    QTime m_lastLogQueryTime;

    QWidget *m_parentWidget = nullptr;
    QWebEngineCookieStore *m_cookieStore = nullptr;
    QVector<QNetworkCookie> m_cookies;

    // --- members of ktwebpage_messages.cpp ---
    // The web area size the main window reports (device-login mode); 0 for
    // a page without parent window.
    int m_webAreaWidth = 0;
    int m_webAreaHeight = 0;
    // --- live picture members (ktwebpage_stream.cpp) ---
    // The last device picture on the pacing clock (WebPicturePacer::now()).
    qint64 m_lastPictureMs = 0;
    // Counts the streams opened; a picture posted by an earlier stream is
    // not shown in a later one.
    quintptr m_streamGeneration = 0;

    // --- remote tests, upgrades and local files: members (ktwebpage_remote.cpp) ---
    // Ends what the page still holds when it goes: the remote test, the
    // upgrade and the asynchronous query with its entry in the table by which
    // the query's replies find the page.
    struct RemoteSessionsGuard
    {
        explicit RemoteSessionsGuard(ktWebPage *owner) : page(owner) {}
        ~RemoteSessionsGuard();
        ktWebPage *const page;
        quint64 jsonQuerySerial = 0;
    };
    // Answers the file dialogs in place of the user (tests).
    std::function<void(KTFileDialog &dialog)> m_fileChooser;
    // The folder and the file the operator last chose in the file dialog for
    // parameter files and workbooks. Exports, workbooks and imports go there
    // only: a path in the page's message is never used, so a page cannot
    // write or read where the operator did not point.
    QString m_chosenFolder;
    // The file the last parameter export was to write, named in its answer.
    QString m_backupFile;
    QString m_chosenFile;
    // The same for the firmware file an upgrade sends to the device and the
    // cloud account file whose keys the page gets.
    QString m_chosenUpgradeFile;
    QString m_chosenAccountFile;
    // The page's request named no dialog choice: its failure answer and the
    // operator's notice.
    void refuseUnchosenPath(unsigned answerType, int subType, const Json::Value &answer);
    QPointer<devBase> m_remoteTestDevice;
    QPointer<devBase> m_upgradeDevice;
    QPointer<devBase> m_jsonQueryDevice;
    // The waits of the remote test and of the asynchronous query (one of
    // each at a time); the test type the page waits on.
    DeviceReplyWait *m_remoteTestWait = nullptr;
    int m_remoteTestType = 0;
    // The test failed: a result still on its way is not shown.
    bool m_remoteTestFailed = false;
    DeviceReplyWait *m_jsonQueryWait = nullptr;
    // The IP-camera parameter import, which waits on the device's answer.
    DeviceReplyWait *m_ipcImportWait = nullptr;
    // The query failed: parts of it still on their way are not shown.
    bool m_jsonQueryFailed = false;
    // Last: destroyed first, while the members it ends sessions with exist,
    // and so that no reply reaches a page that is going.
    RemoteSessionsGuard m_remoteSessions{this};
};
