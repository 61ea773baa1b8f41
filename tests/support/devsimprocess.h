#pragma once

#include "support/tiedprocess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs $ZELVO_BIN_DIR/devsim for one test: the configuration goes to a
// temporary folder, every port is chosen free by devsim and read back from its
// ports file. Stops the simulator when destroyed.
class DevsimProcess
{
public:
    DevsimProcess();
    ~DevsimProcess();
    DevsimProcess(const DevsimProcess &) = delete;
    DevsimProcess &operator=(const DevsimProcess &) = delete;

    // Further command-line options for the next start ("--preencode", ...).
    void setExtraArguments(const QStringList &arguments) { m_extraArguments = arguments; }
    // configJson: the devsim configuration; its ports are ignored (all free).
    // The time-outs here are safety nets for a loaded machine: a simulator
    // that works answers long before them.
    bool start(const QJsonObject &config, int timeoutMs = 60000);
    void stop();
    bool isRunning() const;
    // The simulator's process id; 0 while none runs.
    qint64 processId() const { return m_process.processId(); }
    QString errorText() const { return m_error; }

    int controlPort() const { return m_controlPort; }
    int devicePort(const QString &id) const;
    int httpPort(const QString &id) const;
    // An ONVIF camera's RTSP port; 0 for other devices.
    int rtspPort(const QString &id) const;

    // Sends one control command and returns the reply ({"ok": false, ...}
    // with "error" when the simulator did not answer).
    QJsonObject control(const QJsonObject &command, int timeoutMs = 30000);

    // Conveniences over control(); each returns an empty result (or false)
    // when the simulator refused the command.
    //
    // The HTTP requests the device received, oldest first: {"method", "path",
    // "query" (decoded), "token_matched", "cookie_matched", "body" (secrets
    // masked)}; clear empties the list after reading it.
    QJsonArray httpRequests(const QString &device, bool clear = false);
    // The simple commands received: {"first_word", "command", "value",
    // "param64" (decimal text)}.
    QJsonArray simpleCommands(const QString &device, bool clear = false);
    // Answers POSTs to path (no query) with status and body: an object or
    // array goes out as JSON, a text as it stands; after delayMs.
    bool scriptHttp(const QString &device, const QString &path, int status, const QJsonValue &body,
                    int delayMs = 0);
    // Requests to path are never answered.
    bool scriptHttpNoAnswer(const QString &device, const QString &path);
    bool clearHttpScript(const QString &device, const QString &path);
    // A new key and certificate for the device's HTTPS side; returns the new
    // certificate's SHA-256 fingerprint (hex), empty on failure.
    QString replaceCertificate(const QString &device);
    QString certificateFingerprint(const QString &device);
    // Correct SDK logins are answered with this status (any JSON value) and
    // served on; an undefined value restores the device's own answer.
    bool scriptLoginStatus(const QString &device, const QJsonValue &status);

    // Sends a device message (code, record bytes) to every SDK login of the
    // device; returns how many logins got it, -1 when refused.
    int pushMessage(const QString &device, int code, const QByteArray &bytes);
    // The same with a text (JSON messages such as 65502), sent as UTF-8.
    int pushTextMessage(const QString &device, int code, const QString &text);
    // Changes a channel's state (channel from 0): any of {"online": bool,
    // "connect_status": n, "video_loss", "motion", "io", "pir", "smart":
    // bool, "record": n}. A change sends message 190 to every login. Returns
    // {"channel", "state", "pushed"}; empty when refused.
    QJsonObject setChannel(const QString &device, int channel, const QJsonObject &state);
    // Video loss of a channel (from 0, as setChannel): off ends the channel's
    // media sessions (status 204) and refuses new ones (203) until on again.
    // Returns the number of sessions ended, -1 when refused.
    int setVideo(const QString &device, int channel, bool on);
    // Open media sessions of the device, -1 when refused.
    int mediaSessions(const QString &device);
    // The live stream opens the device received, oldest first: {"channel"
    // (from 1), "stream" (0 main, 1 sub, 2 mobile), "accepted"}; clear empties
    // the list after reading it.
    QJsonArray mediaRequests(const QString &device, bool clear = false);
    // Moves the device's clock to the computer's time plus offsetSeconds.
    bool setClock(const QString &device, qint64 offsetSeconds);
    // The device clock's offset in seconds; 0 when the simulator did not answer.
    qint64 clockOffset(const QString &device);
    // The upgrade requests received, oldest first: {"via": "sdk", "command":
    // 320 or 361} or {"via": "http", "path"}, each with "started" (false when
    // an upgrade was already running).
    QJsonArray upgradeCommands(const QString &device, bool clear = false);
    // {"running", "installed", "offered", "progress", "status"} of the
    // device's firmware upgrade.
    QJsonObject upgradeState(const QString &device);

    // The records of a parameter page as the device holds them now; false
    // when the device has no such page.
    bool readParam(const QString &device, int paramId, QByteArray &deviceRecord, QList<QByteArray> &channelRecords);
    // The document of the device's JSON page (429) as last set ("{}" at start).
    QString jsonParamDocument(const QString &device);
    // The next query or set of the page answers result: 0 failure, 2 refusal.
    bool failNextParam(const QString &device, int paramId, int result);
    // How long the device takes to answer an asynchronous JSON set.
    bool setJsonAsyncDelay(const QString &device, int ms);

    // Recordings (the device's "recordings" catalogue, README "Recordings").
    //
    // The catalogue's files of a channel (from 1; 0: every channel), oldest
    // first: {"channel", "begin", "end" ("yyyy-MM-dd hh:mm:ss", device time),
    // "type" (one bit), "size" (bytes), "record id", "disk event id"}.
    QJsonArray recordings(const QString &device, int channel = 0);
    // While on, day and month searches answer {"result": -1, "error": error}
    // (default text "record search refused").
    bool refuseRecordSearches(const QString &device, bool on, const QString &error = QString());
    // Search answers and the open answers of record plays and downloads are
    // held back ms (0..600000; 0 answers at once).
    bool setRecordReplyDelay(const QString &device, int ms);
    // Drops the device's open record plays (kind "play") or downloads
    // ("download") after afterFrames more frames (0: now) by closing their
    // connections; when none is open, the next one to open drops so. Returns
    // the number of open ones it applies to (0: the next one), -1 when refused.
    int dropRecordSessions(const QString &device, const QString &kind, int afterFrames = 0);
    // Record plays the device serves at once; one more is answered 325.
    bool setPlaybackLimit(const QString &device, int plays);
    // Open record plays and downloads: {"plays", "downloads"}; empty when refused.
    QJsonObject recordSessions(const QString &device);
    // The recording requests received, oldest first, the last 512: the
    // request's JSON with "message": "search day", "search month", "play",
    // "download" or "data" ({"frames"}); clear empties the list after reading.
    QJsonArray recordRequests(const QString &device, bool clear = false);

    // A user entry for a configuration.
    static QJsonObject user(const QString &name, const QString &password, bool locked = false);

private:
    // A device's entry of the ports file under key; 0 without one.
    int portOf(const QString &id, const char *key) const;

    QTemporaryDir m_dir;
    TiedProcess m_process;
    QStringList m_extraArguments;
    QJsonObject m_ports;
    int m_controlPort = 0;
    QString m_error;
};
