/*
 * Starts devsim as a child process on ports the system picks, and turns calls made by a test into
 * JSON commands for it. start() rewrites the given configuration, launches the program and waits
 * for its ports file, which supplies the control port and the device ports. control() carries one
 * command per TCP connection to that port, and the methods after it build a command and pick one
 * field out of the reply. So start() has to succeed before commands or port look-ups give anything
 * useful. Failures of start() are told in m_error, failures of a command by the reply's "ok" or by
 * the fallback value the method returns.
 */
#include "devsimprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

DevsimProcess::DevsimProcess() = default;

DevsimProcess::~DevsimProcess()
{
    // The body runs before the members are destroyed, so devsim gets the chance to end on request.
    // The destructor of a QProcess that is still running would kill it outright.
    stop();
}

bool DevsimProcess::start(const QJsonObject &config, int timeoutMs)
{
    const QString binDir = qEnvironmentVariable("ZELVO_BIN_DIR");
    const QString program = QDir(binDir).filePath(QStringLiteral("devsim"));
    // The empty variable is tested by itself because QDir takes an empty path as the working
    // directory, where a file named devsim might happen to exist.
    if (binDir.isEmpty() || !QFile::exists(program)) {
        m_error = QStringLiteral("devsim not found (ZELVO_BIN_DIR=%1)").arg(binDir);
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // Every port free, so tests can run side by side.
    QJsonObject freeConfig = config;
    freeConfig.insert(QStringLiteral("control_port"), 0);
    // Just a positive port is replaced. A configuration without the key reads as -1 here and stays
    // without it, and a 0 or a negative value is passed on as given.
    if (freeConfig.value(QLatin1String("discovery_port")).toInt(-1) > 0)
        freeConfig.insert(QStringLiteral("discovery_port"), 0);
    QJsonArray devices = freeConfig.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        device.insert(QStringLiteral("port"), 0);
        // -1 is kept as the configuration gives it. Anything else becomes 0, also for a device
        // without the key: 8080 turns into 0, a missing port is added as 0.
        if (device.value(QLatin1String("http_port")).toInt(0) != -1)
            device.insert(QStringLiteral("http_port"), 0);
        // An ONVIF camera's RTSP port too (rtspPort() names the one it got),
        // and a fixed WS-Discovery port (the demo's); the default discovery
        // port, WS-Discovery's own, is left to tests in a network namespace
        // of their own.
        QJsonObject onvif = device.value(QLatin1String("onvif")).toObject();
        // Remembers whether the copy was altered, so that a device without an "onvif" object does
        // not gain an empty one.
        bool onvifChanged = false;
        if (onvif.contains(QLatin1String("rtsp_port"))) {
            onvif.insert(QStringLiteral("rtsp_port"), 0);
            onvifChanged = true;
        }
        // Its WS-Discovery port as well: a camera that names none answers on
        // 3702, which only a test in a network namespace of its own has to
        // itself.
        const bool ownNamespace = !qEnvironmentVariableIsEmpty("ZELVO_NETNS")
            && qEnvironmentVariable("ZELVO_NETNS") != QLatin1String("unavailable");
        // A positive port is replaced in a network namespace too. A missing one is replaced just
        // for the vendor "onvif" and outside such a namespace. For example 3702 becomes 0
        // everywhere, while a port given as 0 or below stays as it is.
        const bool fixedDiscovery = onvif.value(QLatin1String("discovery_port")).toInt(0) > 0
            || (!ownNamespace && !onvif.contains(QLatin1String("discovery_port"))
                && device.value(QLatin1String("vendor")).toString() == QLatin1String("onvif"));
        if (fixedDiscovery) {
            onvif.insert(QStringLiteral("discovery_port"), 0);
            onvifChanged = true;
        }
        if (onvifChanged)
            device.insert(QStringLiteral("onvif"), onvif);
        // toObject() returned a copy, so the changes reach the array through this call alone; the
        // array itself is put back into the configuration after the loop for the same reason.
        devices.replace(i, device);
    }
    freeConfig.insert(QStringLiteral("devices"), devices);

    const QString configPath = m_dir.filePath(QStringLiteral("devsim.json"));
    const QString portsPath = m_dir.filePath(QStringLiteral("ports.json"));
    QFile configFile(configPath);
    if (!configFile.open(QIODevice::WriteOnly) || configFile.write(QJsonDocument(freeConfig).toJson()) < 0) {
        m_error = QStringLiteral("cannot write the configuration");
        return false;
    }
    configFile.close();
    // The wait below takes the existence of this file as the sign that devsim is ready. A file
    // left by an earlier start() of the same object would end that wait at once and hand out the
    // old ports.
    QFile::remove(portsPath);

    // What devsim writes to its standard error appears in the test's own error output, so its
    // complaints can be read beside the test's.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, QStringList{QStringLiteral("--config"), configPath, QStringLiteral("--ports-file"),
                                         portsPath} + m_extraArguments);
    // The time limit counts here and again, from zero, for the ports file: with 10000 ms the two
    // waits together can take nearly 20 seconds.
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("devsim did not start: %1").arg(m_process.errorString());
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(portsPath)) {
        // The 20 ms wait is also the pause between two looks at the file. waitForFinished()
        // returns false for a process that has already ended as well as on timeout, so the state
        // is asked too.
        if (m_process.waitForFinished(20) || m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("devsim ended early (exit code %1)").arg(m_process.exitCode());
            return false;
        }
        if (clock.hasExpired(timeoutMs)) {
            m_error = QStringLiteral("devsim wrote no ports file");
            stop();
            return false;
        }
    }
    QFile portsFile(portsPath);
    portsFile.open(QIODevice::ReadOnly);
    m_ports = QJsonDocument::fromJson(portsFile.readAll()).object();
    // A missing key, and text that does not parse as a JSON object, both read as 0, which the next
    // test turns into an error.
    m_controlPort = m_ports.value(QLatin1String("control")).toInt();
    if (m_controlPort <= 0) {
        m_error = QStringLiteral("the ports file names no control port");
        return false;
    }
    return true;
}

// Asks devsim to end and kills it when it is still there after 5 seconds, so a call can block for
// about 10 seconds at worst. With no process running it returns at once, which lets start(), the
// destructor and a test call it in any order. The ports read earlier are kept.
void DevsimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool DevsimProcess::isRunning() const
{
    // A process that is still starting counts as not running.
    return m_process.state() == QProcess::Running;
}

// Looks the port up in what devsim reported, not in the configuration, where the ports were set to
// 0. The result is 0 for an unknown id, for a device without that key and before a successful
// start().
int DevsimProcess::portOf(const QString &id, const char *key) const
{
    const QJsonArray devices = m_ports.value(QLatin1String("devices")).toArray();
    for (const QJsonValue &device : devices) {
        if (device.toObject().value(QLatin1String("id")).toString() == id)
            return device.toObject().value(QLatin1String(key)).toInt();
    }
    return 0;
}

int DevsimProcess::devicePort(const QString &id) const
{
    return portOf(id, "port");
}

int DevsimProcess::httpPort(const QString &id) const
{
    return portOf(id, "http_port");
}

int DevsimProcess::rtspPort(const QString &id) const
{
    return portOf(id, "rtsp_port");
}

// Connection errors and missing replies come back in the form of a refusal, "ok" false with an
// "error" text, so callers have one thing to test. A reply line that is not a JSON object gives an
// empty object, whose "ok" also reads as false. The time limit applies to the connection and then
// afresh to the reply.
QJsonObject DevsimProcess::control(const QJsonObject &command, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_controlPort));
    if (!socket.waitForConnected(timeoutMs))
        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), socket.errorString()}};
    // A line break ends the command, so the JSON must be compact: the indented form would spread
    // it over several lines. write() merely queues the bytes; they go out while the loop below
    // waits.
    socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    QElapsedTimer clock;
    clock.start();
    // A reply may arrive in pieces, so the loop goes on until a whole line is there, with the time
    // that remains: after 1200 of 5000 ms, the next wait is at most 3800 ms.
    while (!socket.canReadLine()) {
        if (clock.hasExpired(timeoutMs) || !socket.waitForReadyRead(int(timeoutMs - clock.elapsed())))
            return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("no reply")}};
    }
    return QJsonDocument::fromJson(socket.readLine()).object();
}

// A failed command has no "requests" and gives an empty array, the same as a device without
// requests. The other methods here that return an array behave alike.
QJsonArray DevsimProcess::httpRequests(const QString &device, bool clear)
{
    return control({{"cmd", "http_requests"}, {"device", device}, {"clear", clear}}).value("requests").toArray();
}

QJsonArray DevsimProcess::simpleCommands(const QString &device, bool clear)
{
    return control({{"cmd", "simple_commands"}, {"device", device}, {"clear", clear}}).value("commands").toArray();
}

bool DevsimProcess::scriptHttp(const QString &device, const QString &path, int status, const QJsonValue &body,
                               int delayMs)
{
    QJsonObject command{{"cmd", "script_http"}, {"device", device}, {"path", path}, {"status", status},
                        {"delay_ms", delayMs}};
    // A null body is left out just like an undefined one, so a scripted answer with a JSON null as
    // its body cannot be asked for here.
    if (!body.isUndefined() && !body.isNull())
        command.insert("body", body);
    return control(command).value("ok").toBool();
}

bool DevsimProcess::scriptHttpNoAnswer(const QString &device, const QString &path)
{
    // The same command as scriptHttp(), with the word "none" where that sends a number of
    // milliseconds, and with no status.
    return control({{"cmd", "script_http"}, {"device", device}, {"path", path}, {"delay_ms", "none"}})
        .value("ok")
        .toBool();
}

bool DevsimProcess::clearHttpScript(const QString &device, const QString &path)
{
    return control({{"cmd", "script_http"}, {"device", device}, {"path", path}, {"clear", true}}).value("ok").toBool();
}

QString DevsimProcess::replaceCertificate(const QString &device)
{
    return control({{"cmd", "replace_certificate"}, {"device", device}}).value("fingerprint").toString();
}

QString DevsimProcess::certificateFingerprint(const QString &device)
{
    return control({{"cmd", "certificate"}, {"device", device}}).value("fingerprint").toString();
}

bool DevsimProcess::scriptLoginStatus(const QString &device, const QJsonValue &status)
{
    QJsonObject command{{"cmd", "login_status"}, {"device", device}};
    // Unlike the body in scriptHttp(), a null status is sent on as null; an undefined one leaves
    // the key out.
    if (!status.isUndefined())
        command.insert("status", status);
    return control(command).value("ok").toBool();
}

// The bytes travel as hex because a JSON string holds text: 0x01 0xff is sent as "01ff". The
// result is the reply's "sent" count, or -1 when the command failed, so 0 still means that it was
// accepted.
int DevsimProcess::pushMessage(const QString &device, int code, const QByteArray &bytes)
{
    const QJsonObject reply = control({{"cmd", "message"}, {"device", device}, {"code", code},
                                       {"hex", QString::fromLatin1(bytes.toHex())}});
    return reply.value("ok").toBool() ? reply.value("sent").toInt() : -1;
}

int DevsimProcess::pushTextMessage(const QString &device, int code, const QString &text)
{
    const QJsonObject reply = control({{"cmd", "message"}, {"device", device}, {"code", code}, {"text", text}});
    return reply.value("ok").toBool() ? reply.value("sent").toInt() : -1;
}

QJsonObject DevsimProcess::setChannel(const QString &device, int channel, const QJsonObject &state)
{
    QJsonObject command = state;
    // Written after the caller's state has been copied, so these three keys win over keys of the
    // same name in it.
    command.insert("cmd", "channel");
    command.insert("device", device);
    command.insert("channel", channel);
    QJsonObject reply = control(command);
    if (!reply.value("ok").toBool())
        return {};
    reply.remove("ok");
    return reply;
}

int DevsimProcess::setVideo(const QString &device, int channel, bool on)
{
    const QJsonObject reply = control({{"cmd", "video"}, {"device", device}, {"channel", channel}, {"on", on}});
    return reply.value("ok").toBool() ? reply.value("ended").toInt() : -1;
}

int DevsimProcess::mediaSessions(const QString &device)
{
    const QJsonObject reply = control({{"cmd", "sessions"}, {"device", device}});
    return reply.value("ok").toBool() ? reply.value("media_sessions").toInt() : -1;
}

bool DevsimProcess::setClock(const QString &device, qint64 offsetSeconds)
{
    return control({{"cmd", "clock"}, {"device", device}, {"offset_s", double(offsetSeconds)}}).value("ok").toBool();
}

qint64 DevsimProcess::clockOffset(const QString &device)
{
    // The command of setClock() without "offset_s". A failed command also gives 0 and cannot be
    // told from an offset of 0.
    return qint64(control({{"cmd", "clock"}, {"device", device}}).value("offset_s").toDouble());
}

QJsonArray DevsimProcess::upgradeCommands(const QString &device, bool clear)
{
    return control({{"cmd", "upgrade"}, {"device", device}, {"clear", clear}}).value("requests").toArray();
}

// Sends the command of upgradeCommands() without "clear", and returns the reply without the
// request list and the "ok" mark. An empty object stands for failure.
QJsonObject DevsimProcess::upgradeState(const QString &device)
{
    QJsonObject reply = control({{"cmd", "upgrade"}, {"device", device}});
    if (!reply.value("ok").toBool())
        return {};
    reply.remove("ok");
    reply.remove("requests");
    return reply;
}

// Both outputs keep their old contents when the command fails. On success the channel list is
// emptied first, so a list used again holds just the new records, in the order of the reply.
bool DevsimProcess::readParam(const QString &device, int paramId, QByteArray &deviceRecord,
                              QList<QByteArray> &channelRecords)
{
    const QJsonObject reply = control({{"cmd", "param"}, {"device", device}, {"id", paramId}});
    if (!reply.value("ok").toBool())
        return false;
    deviceRecord = QByteArray::fromHex(reply.value("device_record").toString().toLatin1());
    channelRecords.clear();
    for (const QJsonValue &record : reply.value("channels").toArray())
        channelRecords.append(QByteArray::fromHex(record.toString().toLatin1()));
    return true;
}

QString DevsimProcess::jsonParamDocument(const QString &device)
{
    // The command of readParam(), but the answer is taken from the reply's "json" text instead of
    // the hex records.
    return control({{"cmd", "param"}, {"device", device}, {"id", 429}}).value("json").toString();
}

bool DevsimProcess::failNextParam(const QString &device, int paramId, int result)
{
    return control({{"cmd", "param-fail"}, {"device", device}, {"id", paramId}, {"result", result}})
        .value("ok")
        .toBool();
}

bool DevsimProcess::setJsonAsyncDelay(const QString &device, int ms)
{
    return control({{"cmd", "param-json-delay"}, {"device", device}, {"ms", ms}}).value("ok").toBool();
}

QJsonArray DevsimProcess::recordings(const QString &device, int channel)
{
    return control({{"cmd", "recordings"}, {"device", device}, {"channel", channel}}).value("files").toArray();
}

bool DevsimProcess::refuseRecordSearches(const QString &device, bool on, const QString &error)
{
    QJsonObject command{{"cmd", "record_refuse"}, {"device", device}, {"on", on}};
    // Without an error text the key is left out, so the command does not carry an empty one.
    if (!error.isEmpty())
        command.insert("error", error);
    return control(command).value("ok").toBool();
}

bool DevsimProcess::setRecordReplyDelay(const QString &device, int ms)
{
    return control({{"cmd", "record_delay"}, {"device", device}, {"ms", ms}}).value("ok").toBool();
}

int DevsimProcess::dropRecordSessions(const QString &device, const QString &kind, int afterFrames)
{
    const QJsonObject reply = control({{"cmd", "record_drop"}, {"device", device}, {"kind", kind},
                                       {"after_frames", afterFrames}});
    return reply.value("ok").toBool() ? reply.value("applied").toInt() : -1;
}

bool DevsimProcess::setPlaybackLimit(const QString &device, int plays)
{
    return control({{"cmd", "record_limit"}, {"device", device}, {"plays", plays}}).value("ok").toBool();
}

// Reads the same "sessions" reply as mediaSessions() and renames "record_plays" to "plays". An
// empty object means that the command failed.
QJsonObject DevsimProcess::recordSessions(const QString &device)
{
    QJsonObject reply = control({{"cmd", "sessions"}, {"device", device}});
    if (!reply.value("ok").toBool())
        return {};
    return QJsonObject{{"plays", reply.value("record_plays")}, {"downloads", reply.value("downloads")}};
}

QJsonArray DevsimProcess::recordRequests(const QString &device, bool clear)
{
    return control({{"cmd", "record_requests"}, {"device", device}, {"clear", clear}}).value("requests").toArray();
}

QJsonArray DevsimProcess::mediaRequests(const QString &device, bool clear)
{
    return control({{"cmd", "media_requests"}, {"device", device}, {"clear", clear}}).value("requests").toArray();
}

// Sends nothing: it only builds an object with the three keys for the caller to use.
QJsonObject DevsimProcess::user(const QString &name, const QString &password, bool locked)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("password"), password},
                       {QStringLiteral("locked"), locked}};
}
