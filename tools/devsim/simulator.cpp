/*
 * Runs the simulated devices and carries out the commands that a test client sends over a local
 * control port. start() creates the media cache, the devices, the control server and the discovery
 * responders; after that, work comes in as one JSON object per line. acceptControlConnections()
 * parses a line, runCommand() finds the named device and routes the command by name to a feature
 * module, to one of the helpers below or to a setter of the device, and the returned object goes
 * back as one line. The state changed this way lives in the devices and their stores, while the
 * simulator itself holds just the device list, the cache and the servers. Replies carry "ok", and
 * a refusal adds the reason under "error".
 */
#include "simulator.h"

#include "aistore.h" // the AI face store
#include "facechannels.h" // face channels
#include "devicealarms.h" // channel alarms, JSON alarms, bursts, capture faults
#include "devicelog.h" // device log
#include "devicetags.h" // playback tags
#include "occupancydevice.h" // occupancy counts, maps and pictures
#include "devicelights.h" // floodlight, siren, red-blue light, USB
#include "pushsubscription.h" // alarm push subscription
#include "devicetalk.h" // two-way talk
#include "deviceusers.h" // the accounts (505)
#include "deviceptzlens.h" // PTZ and lens of the HTTP side
#include "devicewebconfig.h" // IP-camera parameters, cloud certificate
#include "firmwareupgrade.h"
#include "landiscovery.h"
#include "multicastresponder.h"
#include "parambackup.h" // parameter backup
#include "passwordapi.h"
#include "media/mediagopcache.h"
#include "ptzcontrol.h"
#include "sdksession.h"
#include "simdevice.h"
#include "switch/deviceswitch.h" // managed PoE switches
#include "onvif/onvifdevice.h"
#include "onvif/onvifdiscovery.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A pushed message of 1 MiB travels as 2 MiB of hex digits.
constexpr int kMaxControlLine = 4 * 1024 * 1024;
// Measured on the decoded bytes. The 2 MiB of digits of a full message take half of the 4 MiB
// control line, which leaves room for the JSON around them.
constexpr int kMaxPushedMessage = 1024 * 1024;
// The device's clock moves at most a hundred years either way.
constexpr double kMaxClockOffsetSeconds = 100.0 * 366 * 24 * 3600;

// Two digits make one byte, so an odd length is refused before the characters are looked at. An
// empty text passes and gives an empty message.
bool isHexText(const QString &text)
{
    if (text.size() % 2 != 0)
        return false;
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

// The range is tested before the cast because converting a double that does not fit qint64 is
// undefined. The round trip then catches fractions: 1.5 becomes 1, which differs from 1.5. An
// absent value is not a double and fails, so callers with optional keys test isUndefined() first.
bool isWholeNumberIn(const QJsonValue &value, double low, double high)
{
    return value.isDouble() && value.toDouble() >= low && value.toDouble() <= high
        && value.toDouble() == double(qint64(value.toDouble()));
}

// "online" is not stored in the state: it is derived from connect status 2, the value that
// setChannel() writes for "online": true. Any other status reads as offline.
QJsonObject channelStateJson(const SimChannelState &state)
{
    return QJsonObject{{QStringLiteral("connect_status"), state.connectStatus},
                       {QStringLiteral("online"), state.connectStatus == 2},
                       {QStringLiteral("video_loss"), state.videoLoss},
                       {QStringLiteral("motion"), state.motion},
                       {QStringLiteral("io"), state.io},
                       {QStringLiteral("pir"), state.pir},
                       {QStringLiteral("smart"), state.smart},
                       {QStringLiteral("record"), state.record},
                       {QStringLiteral("name"), state.name}};
}

// The one shape of a refusal, so that a client can test "ok" first and then read "error".
QJsonObject controlError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

// The statuses with which a device ends a running record play of its own
// accord; empty for any other code.
QString recordEndReason(int status)
{
    // The list also serves as the validity check of "record_status": a status without a text here
    // is refused there. A new case therefore also needs its number in that command's error text.
    switch (status) {
    case devsim::RecordDevicePlayback: return QStringLiteral("the device plays back locally");
    case devsim::RecordDiskFormat: return QStringLiteral("a disk is being formatted");
    case devsim::RecordNoBandwidth: return QStringLiteral("not enough bandwidth");
    case devsim::RecordNoAuthority: return QStringLiteral("no right to play the channel");
    case devsim::RecordDiskChange: return QStringLiteral("the disks were changed");
    default: return QString();
    }
}

} // namespace

// Nothing listens yet; start() opens the ports. The control server is a child of the simulator and
// is deleted with it.
Simulator::Simulator(QObject *parent)
    : QObject(parent)
    , m_controlServer(new QTcpServer(this))
{
    connect(m_controlServer, &QTcpServer::newConnection, this, &Simulator::acceptControlConnections);
}

Simulator::~Simulator() = default;

// Call it once: a second call would create a new cache and add the configured devices again. When
// it returns false, the devices and servers created so far remain as children of the simulator
// until it is deleted.
bool Simulator::start(const SimConfig &config, QString &error)
{
    // The cache comes first because every device below is given the pointer to it. An empty
    // directory setting selects the cache's default directory.
    m_mediaCache = new MediaGopCache(m_mediaCacheDirectory.isEmpty() ? MediaGopCache::defaultDirectory()
                                                                     : m_mediaCacheDirectory,
                                     this);
    for (const SimDeviceConfig &deviceConfig : config.devices) {
        auto *device = new SimDevice(deviceConfig, this);
        // Set before listen(), so that the device has its cache by the time a client can connect.
        device->setMediaCache(m_mediaCache);
        // Appended before listen(), so a device whose port cannot be opened is in the list too
        // when start() fails.
        m_devices.append(device);
        if (!device->listen(error))
            return false;
    }
    // Bound to the loopback address, so only programs on the same computer reach the control port.
    // With port 0 the system picks a free one, and ports() reports the one in use.
    if (!m_controlServer->listen(QHostAddress::LocalHost, quint16(config.controlPort))) {
        error = QStringLiteral("control port %1: %2").arg(config.controlPort).arg(m_controlServer->errorString());
        return false;
    }
    // A negative port turns LAN discovery off; m_lanDiscovery then stays unset and ports() leaves
    // out its entry. Unlike the multicast responder below, a discovery port that cannot be opened
    // makes the start fail.
    if (config.discoveryPort >= 0) {
        m_lanDiscovery = new LanDiscovery(m_devices, this);
        if (!m_lanDiscovery->listen(config.discoveryAddress, config.discoveryPort, error))
            return false;
    }
    // One responder serves all devices, so a single device that asks for multicast is enough to
    // create it.
    bool multicast = false;
    for (const SimDeviceConfig &deviceConfig : config.devices)
        multicast = multicast || deviceConfig.lan.multicast;
    if (multicast) {
        // Without the port the devices are still served; only their
        // multicast answers are missing.
        m_multicast = new MulticastResponder(m_devices, this);
        QString multicastError;
        if (!m_multicast->listen(multicastError)) {
            qWarning("devsim: no multicast discovery: %s", qPrintable(multicastError));
            // The pointer is cleared along with the object because ports() uses it to decide
            // whether to report multicast, and runCommand() passes it on for "lan" and
            // "lan_requests".
            delete m_multicast;
            m_multicast = nullptr;
        }
    }
    // Created last, when the device list is complete and the devices' own ports are open.
    m_onvifDiscovery = OnvifDiscovery::createFor(m_devices, this);
    return true;
}

// Needs a start() that got as far as creating the cache; before that it fails with "not started".
// The sources of all devices are collected first and handed over in one call.
bool Simulator::preencodeMedia(QString &error)
{
    if (!m_mediaCache) {
        error = QStringLiteral("not started");
        return false;
    }
    QList<MediaSource> sources;
    for (const SimDevice *device : qAsConst(m_devices))
        sources += device->mediaSources();
    return m_mediaCache->preencode(sources, error);
}

// Asks the running servers for their ports instead of repeating the configuration, so a client
// learns the real numbers where the system chose them. Optional services are left out rather than
// reported as 0.
QJsonObject Simulator::ports() const
{
    QJsonArray devices;
    for (SimDevice *device : m_devices) {
        QJsonObject entry{{QStringLiteral("id"), device->config().id},
                          {QStringLiteral("name"), device->config().name},
                          {QStringLiteral("port"), int(device->sdkPort())},
                          {QStringLiteral("http_port"), int(device->httpPort())},
                          {QStringLiteral("https"), device->config().https && device->httpPort() != 0}};
        // Only devices with an ONVIF side have an RTSP port to report; for the others onvif() is
        // null.
        if (device->onvif())
            entry.insert(QStringLiteral("rtsp_port"), device->onvif()->rtspPort());
        // A port of 0 counts as no discovery for this device, and the key is left out.
        if (const int port = OnvifDiscovery::portOf(m_onvifDiscovery, device))
            entry.insert(QStringLiteral("onvif_discovery"), port);
        devices.append(entry);
    }
    QJsonObject ports{{QStringLiteral("control"), int(m_controlServer->serverPort())},
                      {QStringLiteral("devices"), devices}};
    if (m_lanDiscovery)
        ports.insert(QStringLiteral("discovery"), int(m_lanDiscovery->port()));
    if (m_multicast)
        ports.insert(QStringLiteral("multicast"), int(MulticastResponder::kPort));
    return ports;
}

// The first device with exactly this id wins, so a second one with the same id could not be
// reached by commands. Returns null when none matches, which runCommand() turns into "unknown
// device".
SimDevice *Simulator::device(const QString &id) const
{
    for (SimDevice *device : m_devices) {
        if (device->config().id == id)
            return device;
    }
    return nullptr;
}

// Routing goes strictly from top to bottom and the first match answers. Names are compared
// exactly, except for the "record" prefix near the end, so the order matters when a command is
// added: a name that a module above already takes never reaches a branch below it.
QJsonObject Simulator::runCommand(const QJsonObject &command)
{
    const QString name = command.value(QLatin1String("cmd")).toString();
    // "ports" and "quit" concern the whole simulator and are handled before the device lookup, so
    // they need no "device" key.
    if (name == QLatin1String("ports")) {
        QJsonObject reply = ports();
        reply.insert(QStringLiteral("ok"), true);
        return reply;
    }
    if (name == QLatin1String("quit")) {
        // The signal goes out before the reply is returned, so a directly connected slot runs
        // before the answer has been written to the control socket.
        emit quitRequested();
        return QJsonObject{{QStringLiteral("ok"), true}};
    }
    // Checked before the remaining names, so a command with both a wrong name and a wrong device
    // is answered with "unknown device".
    SimDevice *target = device(command.value(QLatin1String("device")).toString());
    if (!target)
        return controlError(QStringLiteral("unknown device"));
    // A missing "on", or one that is not a boolean, counts as true: {"cmd": "busy", "device": "a"}
    // makes device a busy, and switching it off takes an explicit false.
    const bool on = command.value(QLatin1String("on")).toBool(true);
    // The modules below share this reply and may add to it. A module that returns true ends the
    // routing with the reply as it then stands; false passes the command on to the next one.
    QJsonObject reply{{QStringLiteral("ok"), true}};
    // PTZ, HTTP client and asynchronous JSON parameters
    if (name == QLatin1String("ptz_log"))
        return ptzLogCommand(target, command);
    if (name == QLatin1String("ptz-fail"))
        return ptzFailCommand(target, command);
    if (name == QLatin1String("ptz_requests"))
        return ptzRequestsCommand(target, command);

    // Two-way talk
    if (DeviceTalk::controlCommand(target, name, command, reply))
        return reply;
    // Floodlight, siren, red-blue light and USB mobile device
    if (DeviceLights::controlCommand(target, name, command, reply))
        return reply;
    // Playback tags
    if (DeviceTags::controlCommand(target, name, command, reply))
        return reply;
    // Occupancy counts, their history, maps and pictures
    if (DeviceOccupancy::controlCommand(target, name, command, reply))
        return reply;
    // Alarm push subscription
    if (PushSubscription::controlCommand(target, name, command, reply))
        return reply;
    // PTZ and lens of the HTTP side
    if (DevicePtzLens::controlCommand(target, name, command, reply))
        return reply;
    // Channel alarms, JSON alarms, alarm bursts and capture faults
    if (DeviceAlarms::controlCommand(target, name, command, reply))
        return reply;
    // The ONVIF side's request list and scripted failures
    if (OnvifDevice::controlCommand(target, name, command, reply))
        return reply;
    // IP-camera parameter blocks and the cloud certificate of the web pages
    if (DeviceWebConfig::controlCommand(target, name, command, reply))
        return reply;
    // Managed PoE switches: alarms, ports, counters and faults
    if (DeviceSwitch::controlCommand(target, name, command, reply))
        return reply;

    // Firmware from a file and record file conversion
    if (name == QLatin1String("upgrade-fail"))
        return target->upgrade()->scriptFailure(command);
    if (name == QLatin1String("upgrade-hold"))
        return target->upgrade()->scriptHold(command);

    // Face alarm reports and face parameters
    if (name == QLatin1String("face_report") || name == QLatin1String("face_param_log")
        || name == QLatin1String("face_param_reply") || name == QLatin1String("face_param"))
        return FaceChannels::runCommand(target, name, command);
    if (name == QLatin1String("ai_store") || name == QLatin1String("ai_fail") || name == QLatin1String("ai_requests")
        || name == QLatin1String("ai_refuse") || name == QLatin1String("ai_setup")
        || name == QLatin1String("ai_schedule") || name == QLatin1String("maintain")
        || name == QLatin1String("ai_visits") || name == QLatin1String("ai_stats")
        || name == QLatin1String("ai_sightings"))
        return AiStore::runCommand(target, name, command);

    // Remote tests
    if (name == QLatin1String("remote_test") || name == QLatin1String("remote_tests"))
        return target->remoteTestCommand(command);

    // WS-Discovery answers of an ONVIF device
    if (name == QLatin1String("discovery") && target->onvif())
        return OnvifDiscovery::control(m_onvifDiscovery, target, command);
    // LAN search, network change and tunnels
    if (name == QLatin1String("discovery") || name == QLatin1String("network"))
        return LanDiscovery::control(m_lanDiscovery, target, name, command);
    // m_multicast is null when no device asks for multicast or when the responder could not
    // listen, so the call is made with null in those cases.
    if (name == QLatin1String("lan") || name == QLatin1String("lan_requests"))
        return MulticastResponder::control(m_multicast, target, name, command);
    if (name == QLatin1String("password")) {
        QJsonObject state = target->passwords()->stateJson();
        state.insert(QStringLiteral("ok"), true);
        return state;
    }
    if (name == QLatin1String("login_lock")) {
        // "seconds" locks now (0 unlocks), "limit" sets the wrong passwords that lock.
        const QJsonValue seconds = command.value(QLatin1String("seconds"));
        const QJsonValue limit = command.value(QLatin1String("limit"));
        if ((!seconds.isUndefined() && (!seconds.isDouble() || seconds.toDouble() < 0 || seconds.toDouble() > 86400))
            || (!limit.isUndefined() && (!limit.isDouble() || limit.toDouble() < 1 || limit.toDouble() > 100)))
            return controlError(QStringLiteral("\"seconds\" must be 0 to 86400 and \"limit\" 1 to 100"));
        // An absent key is passed as a value the check above refuses from a client: -1 for
        // "seconds", 0 for "limit". That keeps "not given" apart from "seconds": 0, which unlocks.
        // For example, {"limit": 3} calls setLock(-1, 3).
        target->passwords()->setLock(seconds.isUndefined() ? -1 : seconds.toInt(), limit.isUndefined() ? 0 : limit.toInt());
        QJsonObject state = target->passwords()->lockJson();
        state.insert(QStringLiteral("ok"), true);
        return state;
    }
    // Reads or writes the id kept for a uid: with an "id" key the id is stored first, without one
    // the command only looks it up.
    if (name == QLatin1String("p2p_exchange")) {
        const QString uid = command.value(QLatin1String("uid")).toString();
        const QString id = command.value(QLatin1String("id")).toString();
        if (uid.isEmpty() || uid.size() > 64 || id.size() > 64)
            return controlError(QStringLiteral("\"uid\" must be 1 to 64 characters and \"id\" at most 64"));
        // Tests for the key and not for an empty text, so {"id": ""} is a write of an empty id and
        // not a lookup.
        if (command.contains(QLatin1String("id")))
            target->passwords()->setExchangedId(uid, id);
        // The id is read back from the password object, so the reply shows what is in force after
        // the call in both uses.
        return QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("uid"), uid},
                           {QStringLiteral("id"), target->passwords()->exchangedId(uid)}};
    }

    // The branches from here on either fill the common reply, which is returned at the end, or
    // return an answer of their own.
    if (name == QLatin1String("drop")) {
        target->dropConnections();
    } else if (name == QLatin1String("refuse")) {
        target->setRefusing(on);
    } else if (name == QLatin1String("busy")) {
        target->setBusy(on);
    } else if (name == QLatin1String("block")) {
        // A device that starts blocking ends the logins it serves, so that
        // their clients meet the block when they log in again.
        target->setBlocked(on);
        // Only switching the block on closes connections; switching it off leaves the existing
        // ones alone.
        if (on)
            target->dropConnections();
    } else if (name == QLatin1String("delay")) {
        // The default of -1 sends a missing, non-numeric or fractional "ms" into the same refusal
        // as a negative one. 600000 ms is ten minutes.
        const int ms = command.value(QLatin1String("ms")).toInt(-1);
        if (ms < 0 || ms > 600000)
            return controlError(QStringLiteral("\"ms\" must be 0 to 600000"));
        target->setReplyDelayMs(ms);
    } else if (name == QLatin1String("malformed")) {
        reply.insert(QStringLiteral("sent"), target->sendMalformedFrame());
    } else if (name == QLatin1String("lock")) {
        // setUserLocked() reports false for a user the device does not have. "on": false unlocks.
        if (!target->setUserLocked(command.value(QLatin1String("user")).toString(), on))
            return controlError(QStringLiteral("unknown user"));
    } else if (name == QLatin1String("sessions")) {
        // Counts taken at the moment of the command, so that a test can poll them while
        // connections come and go.
        reply.insert(QStringLiteral("connections"), target->connectionCount());
        reply.insert(QStringLiteral("logins"), target->loginCount());
        reply.insert(QStringLiteral("login_attempts"), target->loginAttempts());
        reply.insert(QStringLiteral("web_sessions"), target->webSessionCount());
        reply.insert(QStringLiteral("media_sessions"), target->mediaSessionCount());
        // Record plays and downloads are counted by the same method, told apart by the session
        // kind.
        reply.insert(QStringLiteral("record_plays"), target->recordSessionCount(SdkSession::RecordPlaySession));
        reply.insert(QStringLiteral("downloads"), target->recordSessionCount(SdkSession::DownloadSession));
        reply.insert(QStringLiteral("flood_left"), target->floodLeft());
    } else if (name == QLatin1String("login_status")) {
        // The value is stored unchecked. Leaving out "status" stores an undefined value, which
        // brings back the device's own login answer.
        target->setScriptedLoginStatus(command.value(QLatin1String("status")));
    } else if (name == QLatin1String("certificate") || name == QLatin1String("replace_certificate")) {
        QString error;
        // Both commands share this branch: "replace_certificate" first swaps the certificate, then
        // both report the fingerprint, so a client gets the new one from the same reply.
        if (name == QLatin1String("replace_certificate") && !target->replaceCertificate(error))
            return controlError(error);
        // An empty fingerprint is how a device without TLS shows itself.
        if (target->certificateFingerprint().isEmpty())
            return controlError(QStringLiteral("the device has no HTTPS side"));
        reply.insert(QStringLiteral("fingerprint"), target->certificateFingerprint());
    } else if (name == QLatin1String("script_http")) {
        return scriptHttp(target, command);
    } else if (name == QLatin1String("http_requests")) {
        // The list is put into the reply before it is cleared; the other way round the client
        // would receive an empty list. With "clear" a test reads and empties the list in one
        // command, and no request can come in between on this thread.
        reply.insert(QStringLiteral("requests"), target->httpRequests());
        if (command.value(QLatin1String("clear")).toBool())
            target->clearHttpRequests();
    } else if (name == QLatin1String("simple_commands")) {
        // Copied into the reply before the clearing, as with "http_requests".
        reply.insert(QStringLiteral("commands"), target->simpleCommands());
        if (command.value(QLatin1String("clear")).toBool())
            target->clearSimpleCommands();
    } else if (name == QLatin1String("message")) {
        return pushMessage(target, command);
    } else if (name == QLatin1String("channel")) {
        return setChannel(target, command);
    } else if (name == QLatin1String("clock")) {
        return setClock(target, command);
    } else if (name == QLatin1String("param")) {
        return readParam(target, command);
    } else if (name == QLatin1String("backup")) {
        // Sent as hex because the payload is binary and JSON carries only text.
        reply.insert(QStringLiteral("payload"), QString::fromLatin1(ParamBackup::payloadOf(target->params()).toHex()));
    } else if (name == QLatin1String("param-fail")) {
        const QJsonValue id = command.value(QLatin1String("id"));
        const QJsonValue result = command.value(QLatin1String("result"));
        // The bounds are those of a 32-bit int, so the toInt() calls below keep the exact id.
        // Negative ids are allowed.
        if (!isWholeNumberIn(id, -2147483648.0, 2147483647.0))
            return controlError(QStringLiteral("\"id\" must be a parameter id"));
        // The range check runs first, so toInt() is compared only for a whole number. 1 lies
        // inside the range 0 to 2 but is neither a failure nor a refusal, hence the extra test.
        if (!isWholeNumberIn(result, 0, 2) || result.toInt() == 1)
            return controlError(QStringLiteral("\"result\" must be 0 (failure) or 2 (refusal)"));
        // Here "on" is a text and not a switch: "set" makes the next write of the page fail, while
        // anything else, a missing key included, goes to failNext().
        if (command.value(QLatin1String("on")).toString() == QLatin1String("set"))
            target->params().failNextSet(id.toInt(), std::uint32_t(result.toInt()));
        else
            target->params().failNext(id.toInt(), std::uint32_t(result.toInt()));
    } else if (name == QLatin1String("push_log")) {
        reply.insert(QStringLiteral("registrations"), target->params().pushLog().entries());
    } else if (name == QLatin1String("param-json-delay")) {
        const QJsonValue ms = command.value(QLatin1String("ms"));
        if (!isWholeNumberIn(ms, 0, 600000))
            return controlError(QStringLiteral("\"ms\" must be 0 to 600000"));
        target->params().setJsonAsyncDelayMs(ms.toInt());
    } else if (name == QLatin1String("device_logs")) {
        QList<DeviceLog::Row> rows;
        QString error;
        // All rows are parsed before the log is touched, so a faulty row leaves the device's old
        // log in place.
        if (!DeviceLog::parseRows(command.value(QLatin1String("logs")).toArray(), rows, error))
            return controlError(error);
        target->params().deviceLog().setRows(rows);
        reply.insert(QStringLiteral("rows"), rows.size());
    } else if (name == QLatin1String("log")) {
        // "append": one row or an array of rows, added to the device's log.
        const QJsonValue append = command.value(QLatin1String("append"));
        QList<DeviceLog::Row> rows;
        QString error;
        // Without "append" the command changes nothing and just reports how many rows the log
        // holds.
        if (!append.isUndefined()) {
            // A single row is wrapped into an array of one so that both forms go through the same
            // parser. A number or text would be wrapped as well, but the next check refuses it
            // before the array is used.
            const QJsonArray given = append.isArray() ? append.toArray() : QJsonArray{append};
            if (!append.isArray() && !append.isObject())
                return controlError(QStringLiteral("\"append\" must be a log row or an array of rows"));
            if (!DeviceLog::parseRows(given, rows, error))
                return controlError(error);
            target->params().deviceLog().appendRows(rows);
        }
        // The size of the whole log after the append, not the number of rows added: 2 rows
        // appended to 10 give 12.
        reply.insert(QStringLiteral("rows"), target->params().deviceLog().rows().size());
    } else if (name == QLatin1String("log-fail")) {
        // Uses the same one-time failure as "param-fail", aimed at the page of the log search.
        target->params().failNext(ParamStore::kLogSearchPageId, devsim::ParamFailed);
    } else if (name == QLatin1String("log_chunks")) {
        const QJsonValue rows = command.value(QLatin1String("rows"));
        if (!isWholeNumberIn(rows, 1, 10000))
            return controlError(QStringLiteral("\"rows\" must be 1 to 10000"));
        target->params().deviceLog().setChunking(rows.toInt(), command.value(QLatin1String("no_end")).toBool(false));
    } else if (name == QLatin1String("video")) {
        return setVideo(target, command);
    } else if (name == QLatin1String("media_requests")) {
        reply.insert(QStringLiteral("requests"), target->mediaRequests());
        if (command.value(QLatin1String("clear")).toBool())
            target->clearMediaRequests();
    } else if (name.startsWith(QLatin1String("record"))) {
        // Takes each name that starts with "record" and has not matched earlier, "recordings"
        // included. A new command with that prefix belongs in recordingCommand() or above this
        // branch; otherwise it ends there as unknown.
        return recordingCommand(target, name, command);
    } else if (name == QLatin1String("upgrade")) {
        const QJsonObject state = target->upgrade()->state();
        // The upgrade's state is merged into the top level of the reply. "requests" is added
        // afterwards and would replace a state entry of the same name.
        for (auto it = state.constBegin(); it != state.constEnd(); ++it)
            reply.insert(it.key(), it.value());
        reply.insert(QStringLiteral("requests"), target->upgrade()->requests());
        if (command.value(QLatin1String("clear")).toBool())
            target->upgrade()->clearRequests();
    } else {
        return controlError(QStringLiteral("unknown command"));
    }
    return reply;
}

// Sets or clears the scripted answer of one path. The script is built up locally and handed to the
// device at the very end, so a refused command leaves an earlier script of the path working.
QJsonObject Simulator::scriptHttp(SimDevice *target, const QJsonObject &command)
{
    const QByteArray path = command.value(QLatin1String("path")).toString().toUtf8();
    // Scripts are looked up by path without the query, so "/a?b=1" could never match a request. An
    // empty or missing path fails the first test.
    if (!path.startsWith('/') || path.contains('?'))
        return controlError(QStringLiteral("\"path\" must be a path without a query"));
    // Clearing looks at the path alone; the other keys are ignored. Clearing a path that has no
    // script also answers "ok".
    if (command.value(QLatin1String("clear")).toBool()) {
        target->clearHttpScript(path);
        return QJsonObject{{QStringLiteral("ok"), true}};
    }
    SimDevice::HttpScript script;
    // A missing or non-numeric status becomes 200, while a number outside 100 to 599 is refused.
    script.status = command.value(QLatin1String("status")).toInt(200);
    if (script.status < 100 || script.status > 599)
        return controlError(QStringLiteral("\"status\" must be 100 to 599"));
    const QJsonValue body = command.value(QLatin1String("body"));
    // The JSON type of "body" decides the format: an object or array is sent as compact JSON, a
    // text as it is, and an absent body as an empty text. Null, numbers and booleans are refused.
    if (body.isObject() || body.isArray()) {
        script.body = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                      : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
        script.contentType = "application/json";
    } else if (body.isString() || body.isUndefined()) {
        script.body = body.toString().toUtf8();
        script.contentType = "text/plain";
    } else {
        return controlError(QStringLiteral("\"body\" must be an object, an array or a text"));
    }
    // The type chosen from the body is only the default; a "content_type" text replaces it.
    script.contentType =
        command.value(QLatin1String("content_type")).toString(QString::fromLatin1(script.contentType)).toLatin1();
    // The value becomes one HTTP header line, and a line break inside it would end that line early
    // and start another.
    if (script.contentType.contains('\r') || script.contentType.contains('\n'))
        return controlError(QStringLiteral("\"content_type\" must be one line"));
    const QJsonValue delay = command.value(QLatin1String("delay_ms"));
    // toString() gives an empty text for a number or an absent value, so only the text "none"
    // selects the request that is never answered.
    if (delay.toString() == QLatin1String("none")) {
        script.never = true;
    } else if (!delay.isUndefined()) {
        // Any other text, and a fraction such as 1.5, turns into -1 here and is refused by the
        // range check.
        script.delayMs = delay.toInt(-1);
        if (!delay.isDouble() || script.delayMs < 0 || script.delayMs > 600000)
            return controlError(QStringLiteral("\"delay_ms\" must be 0 to 600000 or \"none\""));
    }
    script.close = command.value(QLatin1String("close")).toBool(false);
    // Closing happens in place of an answer and can be delayed, but with "none" there would be no
    // moment at which to close.
    if (script.close && script.never)
        return controlError(QStringLiteral("\"close\" takes a \"delay_ms\" in milliseconds"));
    // Replaces an earlier script of the same path as a whole; nothing of the old one is merged in.
    target->setHttpScript(path, script);
    return QJsonObject{{QStringLiteral("ok"), true}};
}

// Sends a message to the logins of the device, once or as a flood. With neither "hex" nor "text"
// the message has a code and no bytes.
QJsonObject Simulator::pushMessage(SimDevice *target, const QJsonObject &command)
{
    const QJsonValue code = command.value(QLatin1String("code"));
    // The range is that of quint16, so the casts below lose nothing.
    if (!isWholeNumberIn(code, 0, 65535))
        return controlError(QStringLiteral("\"code\" must be 0 to 65535"));
    const QJsonValue hex = command.value(QLatin1String("hex"));
    const QJsonValue text = command.value(QLatin1String("text"));
    if (!hex.isUndefined() && !text.isUndefined())
        return controlError(QStringLiteral("give \"hex\" or \"text\", not both"));
    QByteArray bytes;
    if (!hex.isUndefined()) {
        if (!hex.isString() || !isHexText(hex.toString()))
            return controlError(QStringLiteral("\"hex\" must be pairs of hex digits"));
        bytes = QByteArray::fromHex(hex.toString().toLatin1());
    } else if (!text.isUndefined()) {
        if (!text.isString())
            return controlError(QStringLiteral("\"text\" must be a text"));
        bytes = text.toString().toUtf8();
    }
    // Counts bytes and not characters: hex digits count half, and a text counts in UTF-8, where
    // "é" takes two bytes.
    if (bytes.size() > kMaxPushedMessage)
        return controlError(QStringLiteral("a message holds at most %1 bytes").arg(kMaxPushedMessage));
    const QJsonValue count = command.value(QLatin1String("count"));
    // The presence of "count" selects the flood, even for a count of 1. Without it, the message
    // goes out once through pushMessage().
    if (!count.isUndefined()) {
        if (!isWholeNumberIn(count, 1, 100000000))
            return controlError(QStringLiteral("\"count\" must be 1 to 100000000"));
        const int flooded = target->floodMessage(quint16(code.toInt()), bytes, count.toInt());
        return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("sent"), flooded}};
    }
    // "sent" is the number of connections that took the message, so 0 is a normal answer when
    // nobody is logged in.
    const int sent = target->pushMessage(quint16(code.toInt()), bytes);
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("sent"), sent}};
}

// Changes the given parts of a channel's state and leaves the rest. The work is done on a copy
// that is applied in one step at the end, so an error in a later key does not leave the channel
// half changed.
QJsonObject Simulator::setChannel(SimDevice *target, const QJsonObject &command)
{
    const QJsonValue channelValue = command.value(QLatin1String("channel"));
    const int count = target->channelStates().size();
    // Channels count from 0 here, while media sessions count them from 1. For a device with 4
    // channels the range is 0 to 3; without channels the upper bound is -1 and no number passes.
    if (!isWholeNumberIn(channelValue, 0, count - 1))
        return controlError(QStringLiteral("\"channel\" must be 0 to %1").arg(count - 1));
    const int channel = channelValue.toInt();
    SimChannelState state = target->channelStates().at(channel);
    const QJsonValue online = command.value(QLatin1String("online"));
    if (!online.isUndefined()) {
        if (!online.isBool())
            return controlError(QStringLiteral("\"online\" must be true or false"));
        // 2 is the one status that channelStateJson() reports as online; false writes 255.
        state.connectStatus = online.toBool() ? 2 : 255;
    }
    // Read after "online", so it wins when both are given: {"online": true, "connect_status": 3}
    // ends as 3, which reads as offline.
    const QJsonValue connectStatus = command.value(QLatin1String("connect_status"));
    if (!connectStatus.isUndefined()) {
        if (!isWholeNumberIn(connectStatus, 0, 255))
            return controlError(QStringLiteral("\"connect_status\" must be 0 to 255"));
        state.connectStatus = connectStatus.toInt();
    }
    const QJsonValue record = command.value(QLatin1String("record"));
    if (!record.isUndefined()) {
        if (!isWholeNumberIn(record, 0, 255))
            return controlError(QStringLiteral("\"record\" must be 0 to 255"));
        state.record = record.toInt();
    }
    // Pairs each key with the address of its flag in the local copy, so the loop below can check
    // and set all five alike. The addresses are those of state, so the table must not outlive it.
    // A new flag needs one more entry here and one in channelStateJson().
    const struct
    {
        const char *key;
        bool *flag;
    } flags[] = {{"video_loss", &state.videoLoss}, {"motion", &state.motion}, {"io", &state.io},
                 {"pir", &state.pir},              {"smart", &state.smart}};
    for (const auto &flag : flags) {
        const QJsonValue value = command.value(QLatin1String(flag.key));
        // A key that is not given leaves its flag as the device has it.
        if (value.isUndefined())
            continue;
        if (!value.isBool())
            return controlError(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(flag.key)));
        *flag.flag = value.toBool();
    }
    // The device compares the new state with the old one and sends message 190 only on a change,
    // so setting the same state again reports 0 pushed.
    const int pushed = target->setChannelState(channel, state);
    // The state is read back from the device, so the reply shows what it now holds and not what
    // was asked.
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("channel"), channel},
                       {QStringLiteral("state"), channelStateJson(target->channelStates().at(channel))},
                       {QStringLiteral("pushed"), pushed}};
}

// Reports a parameter page as the device holds it, for tests to compare with what a client wrote.
// Binary records go out as hex.
QJsonObject Simulator::readParam(SimDevice *target, const QJsonObject &command)
{
    const QJsonValue id = command.value(QLatin1String("id"));
    if (!isWholeNumberIn(id, -2147483648.0, 2147483647.0))
        return controlError(QStringLiteral("\"id\" must be a parameter id"));
    // The JSON page has no binary records and is answered as text, without a "sets" count.
    if (id.toInt() == ParamStore::kJsonPageId)
        return QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("id"), id.toInt()},
                           {QStringLiteral("json"), QString::fromUtf8(target->params().jsonDocument())}};
    // The accounts live with the device's users, not in the store.
    const bool accounts = id.toInt() == DeviceUsers::kParamId;
    // Declared outside the condition because page may point to it until the reply is built; inside
    // the block it would be gone by then.
    ParamStore::Page usersPage;
    if (accounts)
        usersPage = {target->users()->commonRecord(), target->users()->records()};
    // From here on both origins are read through one pointer. It is null only for a store page
    // that the device lacks, never for the accounts.
    const ParamStore::Page *page = accounts ? &usersPage : target->params().page(id.toInt());
    if (!page)
        return controlError(QStringLiteral("the device has no page %1").arg(id.toInt()));
    QJsonArray channels;
    for (const QByteArray &record : page->channelRecords)
        channels.append(QString::fromLatin1(record.toHex()));
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("id"), id.toInt()},
                       {QStringLiteral("device_record"), QString::fromLatin1(page->deviceRecord.toHex())},
                       {QStringLiteral("channels"), channels},
                       {QStringLiteral("sets"),
                        accounts ? target->users()->sets() : target->params().setCount(id.toInt())}};
}

// Sets the clock when "offset_s" is given and just reports it otherwise. The offset is counted
// from the computer's time and replaces the former one, so sending 60 twice moves the clock by one
// minute and not by two.
QJsonObject Simulator::setClock(SimDevice *target, const QJsonObject &command)
{
    const QJsonValue offset = command.value(QLatin1String("offset_s"));
    if (!offset.isUndefined()) {
        if (!isWholeNumberIn(offset, -kMaxClockOffsetSeconds, kMaxClockOffsetSeconds))
            return controlError(QStringLiteral("\"offset_s\" must be whole seconds within a hundred years"));
        // Goes through double because the limit of 100 * 366 * 86400 = 3162240000 seconds is
        // larger than an int can hold; toInt() would not carry it.
        target->setClockOffsetSeconds(qint64(offset.toDouble()));
    }
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("offset_s"), double(target->clockOffsetSeconds())},
                       {QStringLiteral("time"), target->now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}};
}

// Turns a channel's picture on or off through its video loss flag and reports what that did to the
// open media sessions.
QJsonObject Simulator::setVideo(SimDevice *target, const QJsonObject &command)
{
    const QJsonValue channelValue = command.value(QLatin1String("channel"));
    const int count = target->channelStates().size();
    if (!isWholeNumberIn(channelValue, 0, count - 1))
        return controlError(QStringLiteral("\"channel\" must be 0 to %1").arg(count - 1));
    const QJsonValue on = command.value(QLatin1String("on"));
    // Unlike in the switches of runCommand(), "on" has no default here and must be given.
    if (!on.isBool())
        return controlError(QStringLiteral("\"on\" must be true or false"));
    const int channel = channelValue.toInt();
    // Taken before the state changes, because "ended" is the difference between the two counts: 3
    // sessions before and 1 after give 2. It covers the sessions that are gone when
    // setChannelState() returns.
    const int before = target->mediaSessionCount();
    SimChannelState state = target->channelStates().at(channel);
    // The flag is the opposite of "on": a picture that is on means no video loss. The other parts
    // of the state keep their values.
    state.videoLoss = !on.toBool();
    const int pushed = target->setChannelState(channel, state);
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("channel"), channel},
                       {QStringLiteral("on"), on.toBool()},
                       {QStringLiteral("ended"), before - target->mediaSessionCount()},
                       {QStringLiteral("pushed"), pushed}};
}

// Handles the commands whose names start with "record". It builds its own reply, and names it does
// not know are refused here and do not return to runCommand().
QJsonObject Simulator::recordingCommand(SimDevice *target, const QString &name, const QJsonObject &command)
{
    QJsonObject reply{{QStringLiteral("ok"), true}};
    if (name == QLatin1String("recordings")) {
        const QJsonValue channel = command.value(QLatin1String("channel"));
        if (!channel.isUndefined() && !isWholeNumberIn(channel, 0, 255))
            return controlError(QStringLiteral("\"channel\" must be 0 to 255"));
        // An absent "channel" is passed on as 0.
        reply.insert(QStringLiteral("files"), target->recordingFilesJson(target->recordings().files(channel.toInt(0))));
    } else if (name == QLatin1String("record_refuse")) {
        const QJsonValue error = command.value(QLatin1String("error"));
        if (!error.isUndefined() && !error.isString())
            return controlError(QStringLiteral("\"error\" must be a text"));
        // An absent "error" gives an empty refusal text. "on": false lets searches answer again.
        target->setSearchRefusal(command.value(QLatin1String("on")).toBool(true), error.toString());
    } else if (name == QLatin1String("record_delay")) {
        const QJsonValue ms = command.value(QLatin1String("ms"));
        if (!isWholeNumberIn(ms, 0, 600000))
            return controlError(QStringLiteral("\"ms\" must be 0 to 600000"));
        target->setRecordReplyDelayMs(ms.toInt());
    } else if (name == QLatin1String("record_drop")) {
        const QString kind = command.value(QLatin1String("kind")).toString();
        const QJsonValue after = command.value(QLatin1String("after_frames"));
        if (kind != QLatin1String("play") && kind != QLatin1String("download"))
            return controlError(QStringLiteral("\"kind\" must be \"play\" or \"download\""));
        if (!after.isUndefined() && !isWholeNumberIn(after, 0, 1000000000))
            return controlError(QStringLiteral("\"after_frames\" must be 0 or more"));
        // When no session of the kind is open, the drop is armed for the next one and "applied" is
        // 0, so 0 does not mean that the command had no effect. An absent "after_frames" counts as
        // 0, which drops the open sessions at once.
        reply.insert(QStringLiteral("applied"),
                     target->dropRecordSessions(kind == QLatin1String("play") ? SdkSession::RecordPlaySession
                                                                             : SdkSession::DownloadSession,
                                                after.toInt(0)));
    } else if (name == QLatin1String("record_limit")) {
        const QJsonValue plays = command.value(QLatin1String("plays"));
        // 0 is a valid limit here, unlike for the log's "rows".
        if (!isWholeNumberIn(plays, 0, 4096))
            return controlError(QStringLiteral("\"plays\" must be 0 to 4096"));
        target->setPlaybackLimit(plays.toInt());
    } else if (name == QLatin1String("record_status")) {
        const QJsonValue status = command.value(QLatin1String("status"));
        // Looked up before the type check, which does no harm: a value that is not a number gives
        // 0, and 0 has no reason text.
        const QString reason = recordEndReason(status.toInt());
        if (!isWholeNumberIn(status, 0, 65535) || reason.isEmpty())
            return controlError(QStringLiteral("\"status\" must be 306, 307, 308, 310 or 311"));
        // "applied" is the number of plays ended. Downloads are not touched, and with no play open
        // it is 0.
        reply.insert(QStringLiteral("applied"), target->endRecordPlays(status.toInt(), reason));
    } else if (name == QLatin1String("record_requests")) {
        reply.insert(QStringLiteral("requests"), target->recordingRequests());
        if (command.value(QLatin1String("clear")).toBool())
            target->clearRecordingRequests();
    } else {
        return controlError(QStringLiteral("unknown command"));
    }
    return reply;
}

void Simulator::acceptControlConnections()
{
    // One newConnection signal can stand for several waiting clients, so the queue is emptied each
    // time.
    while (QTcpSocket *socket = m_controlServer->nextPendingConnection()) {
        // The sockets are children of the control server and would otherwise pile up until it is
        // deleted. deleteLater() waits for the event loop, so a socket that closes inside its own
        // read handler is not deleted under it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the context of the handler, so the connection ends with the socket and the
        // captured pointer is not used after that.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A read can bring several commands or only part of one. Complete lines are run one
            // after another and answered in that order; an unfinished line stays in the socket's
            // buffer until the rest arrives.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kMaxControlLine).trimmed();
                // Blank lines get no reply, so a client that matches replies to commands must not
                // count them.
                if (line.isEmpty())
                    continue;
                QJsonParseError parseError;
                // Broken JSON and valid JSON that is not an object, such as an array, both get the
                // same refusal, and the connection stays open for the next line.
                const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
                const QJsonObject reply = document.isObject() ? runCommand(document.object())
                                                              : controlError(QStringLiteral("not a JSON object"));
                // Compact JSON holds no raw line break, since those inside texts are escaped, so
                // the added one marks the end of the reply.
                socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
            }
            // What is left after the loop is a line without its end. Past 4 MiB the client is cut
            // off, because the socket would go on collecting data in memory; abort() closes at
            // once and drops replies not yet sent.
            if (socket->bytesAvailable() > kMaxControlLine) {
                qWarning("devsim: control line too long; closing the control connection");
                socket->abort();
            }
        });
    }
}
