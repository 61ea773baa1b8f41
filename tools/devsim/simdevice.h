#pragma once

#include "paramstore.h"
#include "recordings/loopframesizes.h"
#include "recordings/recordingcatalogue.h"
#include "simchannelstate.h"
#include "simconfig.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class DevicePasswords;
class DeviceUsers;
class FirmwareUpgrade;
class MediaGopCache;
class OnvifDevice;
class QHostAddress;
class QTcpServer;
class QTcpSocket;
class RemoteTestDesk;
class SdkSession;
class HttpSession;
class TlsServer;

// One simulated recorder or camera: its SDK port, its HTTP port and the state
// that the control port changes.
class SimDevice : public QObject
{
    Q_OBJECT
public:
    struct WebSession
    {
        QString user;
        QString cookie; // the cookie's value
        bool webLogin = false; // opened by "/API/Web/Login" (else by an SDK login, and closed with it)
    };

    // A scripted answer of an HTTP path, in place of the device's own.
    struct HttpScript
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType;
        int delayMs = 0;
        bool never = false; // the request is never answered
        bool close = false; // the connection is closed instead of an answer
    };

    explicit SimDevice(const SimDeviceConfig &config, QObject *parent = nullptr);
    ~SimDevice() override;

    bool listen(QString &error);

    const SimDeviceConfig &config() const { return m_config; }
    quint16 sdkPort() const;
    quint16 httpPort() const;

    // Control state.
    bool refusing() const { return m_refusing; }
    void setRefusing(bool on) { m_refusing = on; }
    bool busy() const { return m_busy; }
    void setBusy(bool on) { m_busy = on; }
    // A blocking device answers every SDK login 153 and keeps count of them.
    bool blocked() const { return m_blocked; }
    void setBlocked(bool on) { m_blocked = on; }
    int loginAttempts() const { return m_loginAttempts; }
    void countLoginAttempt() { ++m_loginAttempts; }
    int replyDelayMs() const { return m_replyDelayMs; }
    void setReplyDelayMs(int ms) { m_replyDelayMs = ms; }
    bool setUserLocked(const QString &user, bool locked);
    // What a correct SDK login is answered with instead of 101 (undefined:
    // the device's own answer); the connection is served on as logged in.
    QJsonValue scriptedLoginStatus() const { return m_scriptedLoginStatus; }
    void setScriptedLoginStatus(const QJsonValue &status) { m_scriptedLoginStatus = status; }

    void dropConnections();
    // Closes every SDK connection once what was queued for it has left, as a
    // device does when it restarts.
    void restart();
    int sendMalformedFrame();
    int connectionCount() const;
    int loginCount() const;

    // Login check shared by the SDK and HTTP sides: a LoginStatus value.
    int checkLogin(const QString &user, const QByteArray &challenge, const QByteArray &response) const;
    bool userIsAdmin(const QString &user) const;

    // HTTP sessions: the SDK login hands one out too. Web logins are limited
    // per account; an account at its limit loses its own oldest web login.
    QString openWebSession(const QString &user, QString &cookie, bool webLogin);
    void matchWebSession(const QString &token, const QString &cookieHeader, bool &tokenMatched,
                         bool &cookieMatched) const;
    void closeWebSession(const QString &token);
    int webSessionCount() const { return m_webSessions.size(); }

    // TLS of the HTTP side (when the configuration asks for it).
    bool replaceCertificate(QString &error);
    QString certificateFingerprint() const; // SHA-256, hex; empty without TLS

    // Scripted HTTP answers, by path (without the query).
    void setHttpScript(const QByteArray &path, const HttpScript &script) { m_httpScripts.insert(path, script); }
    void clearHttpScript(const QByteArray &path) { m_httpScripts.remove(path); }
    const HttpScript *httpScript(const QByteArray &path) const;

    // What the device received, oldest first, for tests to read.
    void recordHttpRequest(const QJsonObject &request);
    void recordSimpleCommand(const QJsonObject &command);
    QJsonArray httpRequests() const { return m_httpRequests; }
    QJsonArray simpleCommands() const { return m_simpleCommands; }
    void clearHttpRequests() { m_httpRequests = QJsonArray(); }
    void clearSimpleCommands() { m_simpleCommands = QJsonArray(); }

    // Device messages: sent to every logged-in SDK connection (media links
    // excepted); returns how many took it (a connection whose client does not
    // read drops messages rather than hoard them).
    int pushMessage(quint16 code, const QByteArray &bytes);
    // The same count times to every SDK login, as fast as each client reads.
    int floodMessage(quint16 code, const QByteArray &bytes, int count);
    // Messages of the floods not sent yet, over every login.
    int floodLeft() const;
    // A simple command the session received, answered by messages: 890 with
    // 610, 611 or 615 to the asking session; 320 and 361 start an upgrade.
    void answerSimpleCommand(SdkSession *session, quint32 firstWord, quint32 command);

    // Channels: the states that the status messages report.
    const QList<SimChannelState> &channelStates() const { return m_channels; }
    // Replaces a channel's state; when it changed, every login gets message
    // 190 of the channel. Returns the number of logins that got it.
    int setChannelState(int channel, const SimChannelState &state);
    // A new name from the OSD settings; no message goes out for it.
    void setChannelName(int channel, const QString &name);

    // The device's clock: the computer's local time moved by an offset.
    QDateTime now() const { return QDateTime::currentDateTime().addSecs(m_clockOffsetSeconds); }
    qint64 clockOffsetSeconds() const { return m_clockOffsetSeconds; }
    void setClockOffsetSeconds(qint64 seconds) { m_clockOffsetSeconds = seconds; }

    // The device's clock in microseconds of local time without time zone, as
    // media time stamps carry it.
    qint64 clockMicroseconds() const;

    // Live video. A media session opens for a channel (from 1) and stream
    // (0 main, 1 sub, 2 mobile: served the sub coding).
    void setMediaCache(MediaGopCache *cache) { m_mediaCache = cache; }
    MediaGopCache *mediaCache() const { return m_mediaCache; }
    MediaSource mediaSource(int channel, int stream) const;
    // The main and sub coding of every channel.
    QList<MediaSource> mediaSources() const;
    // MediaAccepted, or MediaRefused / MediaOverLimit with the reason.
    int mediaOpenStatus(int channel, int stream, QString &reason) const;
    int mediaSessionCount() const;
    // Ends the channel's media sessions with status 204; returns how many.
    int endMediaSessions(int channel, const QString &reason);

    // Recordings: the catalogue and what the control port sets for them.
    const RecordingCatalogue &recordings() const { return m_recordings; }
    // Files as searches and the control port report them, each with its size
    // (the bytes of its main stream's frames).
    QJsonArray recordingFilesJson(const QVector<RecordingFile> &files);
    // Bytes of the frames [first, end) of a stream, as the cache knows them now.
    qint64 recordedBytes(const MediaSource &source, qint64 first, qint64 end);
    LoopFrameSizes loopFrameSizes(const MediaSource &source);
    // While set, searches answer the error text.
    bool searchesRefused() const { return m_searchesRefused; }
    QString searchRefusalText() const { return m_searchRefusalText; }
    void setSearchRefusal(bool on, const QString &text);
    int recordReplyDelayMs() const { return m_recordReplyDelayMs; }
    void setRecordReplyDelayMs(int ms) { m_recordReplyDelayMs = ms; }
    int playbackLimit() const { return m_playbackLimit; }
    void setPlaybackLimit(int plays) { m_playbackLimit = plays; }
    // Open record plays (kind 1) or downloads (kind 2).
    int recordSessionCount(int kind) const;
    // Drops the open record plays or downloads after afterFrames more frames
    // (0: now); when none is open, arms the next one. Returns the open ones.
    int dropRecordSessions(int kind, int afterFrames);
    // Ends the open record plays with the status; returns how many.
    int endRecordPlays(int status, const QString &reason);
    // The drop armed for the next session of the kind, taken; -1 none.
    int takeArmedRecordDrop(int kind);
    void recordRecordingRequest(const QJsonObject &request);
    QJsonArray recordingRequests() const { return m_recordingRequests; }
    void clearRecordingRequests() { m_recordingRequests = QJsonArray(); }
    // Live stream opens as the client asked them ({"channel", "stream",
    // "accepted"}), refused ones too.
    void recordMediaRequest(const QJsonObject &request);
    QJsonArray mediaRequests() const { return m_mediaRequests; }
    void clearMediaRequests() { m_mediaRequests = QJsonArray(); }

    // Parameter pages and the JSON page, as the SDK sessions read and write them.
    ParamStore &params() { return m_params; }

    FirmwareUpgrade *upgrade() const { return m_upgrade; }
    void setFirmware(const QString &version) { m_config.firmware = version; }

    // The device's own password, its first-login state and recovery
    // (passwordapi.cpp); the administrator is the first admin user.
    DevicePasswords *passwords() const { return m_passwords; }
    // The device's accounts as parameter page 505.
    DeviceUsers *users() const { return m_users; }
    QString adminUser() const;
    QString userPassword(const QString &user) const;
    // A user not known yet is added as an administrator.
    void setUserPassword(const QString &user, const QString &password);
    // What the device reports on the LAN to both searches; the network
    // changes of either replace it.
    SimLanConfig &lan() { return m_config.lan; }

    // Remote tests and commands: replies, scripts and the requests received
    // (remotetests.cpp).
    // The ONVIF side ("vendor": "onvif"); null for the other vendors.
    OnvifDevice *onvif() const { return m_onvif; }
    // The device restarts as its ONVIF SystemReboot asks: every connection
    // closes once its answers are out and the HTTP port takes none for the
    // configured time.
    void rebootFromOnvif();
    // Restarts as a switch does: every connection closes once its answers
    // are out and neither port takes a connection for ms.
    void rebootFor(int ms);
    // Serves the SDK and HTTP ports on address as well (a loopback address
    // the device's network settings moved it to); true when already served.
    bool listenAlso(const QHostAddress &address, QString &error);
    QStringList extraAddresses() const;

    RemoteTestDesk *remoteTests();
    QJsonObject remoteTestCommand(const QJsonObject &command);

private:
    void acceptSdkConnections();
    void startSdkSession(QTcpSocket *socket);
    void acceptHttpConnections();
    int openHttpConnections() const;

    SimDeviceConfig m_config;
    QTcpServer *m_sdkServer;
    TlsServer *m_httpServer = nullptr;
    QList<QPointer<SdkSession>> m_sdkSessions;
    QList<QPointer<HttpSession>> m_httpSessions;
    QHash<QString, WebSession> m_webSessions;
    QList<QString> m_webSessionOrder; // oldest first
    QSet<QString> m_lockedUsers;
    QHash<QByteArray, HttpScript> m_httpScripts;
    QJsonArray m_httpRequests;
    QJsonArray m_simpleCommands;
    QJsonValue m_scriptedLoginStatus = QJsonValue(QJsonValue::Undefined);
    QList<SimChannelState> m_channels;
    qint64 m_clockOffsetSeconds = 0;
    FirmwareUpgrade *m_upgrade;
    DevicePasswords *m_passwords = nullptr;
    DeviceUsers *m_users = nullptr;
    OnvifDevice *m_onvif = nullptr;
    QDeadlineTimer m_httpDownUntil; // expired: the HTTP port takes connections
    QDeadlineTimer m_sdkDownUntil;  // expired: the SDK port takes connections
    QList<QTcpServer *> m_extraServers; // SDK and HTTP servers on further addresses
    ParamStore m_params;
    MediaGopCache *m_mediaCache = nullptr;
    RecordingCatalogue m_recordings;
    QHash<QString, LoopFrameSizes> m_exactLoopSizes; // by stream key, once every GOP was coded
    QJsonArray m_recordingRequests;
    QJsonArray m_mediaRequests;
    QString m_searchRefusalText;
    bool m_searchesRefused = false;
    int m_recordReplyDelayMs = 0;
    int m_playbackLimit = 16;
    int m_armedRecordDrops[3] = {-1, -1, -1}; // by kind
    bool m_refusing = false;
    bool m_busy = false;
    bool m_blocked = false;
    int m_loginAttempts = 0;
    int m_replyDelayMs = 0;
};
