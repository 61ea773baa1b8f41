/*
 * Answers the HTTP paths and the control commands of a simulated switch from one state kept in
 * memory per device. Both entries, answerHttp and controlCommand, reach that state through of(),
 * which makes it on first use. No timer runs the traffic counters: advance() brings them up to the
 * device's clock when a status is read, the counters are cleared or a port is changed, so code
 * that changes a port has to call it before the change. m_traffic runs parallel to m_config.ports,
 * row by row, and the number of ports must stay the same in both.
 */
#include "deviceswitch.h"

#include "devsimlogging.h"
#include "simdevice.h"

#include <ktnet/ktnet_messages.h>

#include <QHash>
#include <QJsonDocument>

namespace {

// What one message carries on average; the message counters follow the bytes.
constexpr quint64 kBytesPerMessage = 1250;

// Goes through jsonText and not straight through QJsonDocument, because large type words are held
// as marked text until then and must leave as bare numbers.
QByteArray compact(const QJsonObject &object)
{
    return SimSwitchConfig::jsonText(object);
}

// "6.5W" gives 6.5. A text that is no number once the W is gone gives 0, so it adds nothing to a
// sum.
double watts(const QString &text)
{
    QString number = text;
    number.remove(QLatin1Char('W'));
    return number.toDouble();
}

// Six significant digits without trailing zeros: 13.0 becomes "13W" and 19.5 becomes "19.5W", the
// form isWattText accepts.
QString wattText(double value)
{
    return QString::number(value, 'g', 6) + QLatin1Char('W');
}

QJsonObject controlError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

// The type may come out of typeJson as marked text, so an object built from this has to be written
// with compact.
QJsonObject peerJson(const SimSwitchPeer &peer)
{
    return QJsonObject{{QStringLiteral("dev_mac"), peer.mac},
                       {QStringLiteral("dev_ip"), peer.ip},
                       {QStringLiteral("dev_name"), peer.name},
                       {QStringLiteral("dev_ver"), peer.version},
                       {QStringLiteral("dev_type"), SimSwitchConfig::typeJson(peer.type)}};
}

// The body is listed whenever the fault is raw, even if it is empty; that tells a scripted empty
// body from a fault without one.
QJsonObject faultJson(const SimSwitchFault &fault)
{
    QJsonObject json{{QStringLiteral("http_status"), fault.status},
                     {QStringLiteral("error_code"), fault.errorCode},
                     {QStringLiteral("delay_ms"), fault.delayMs},
                     {QStringLiteral("silent"), fault.silent}};
    if (fault.raw)
        json.insert(QStringLiteral("body"), QString::fromUtf8(fault.rawBody));
    return json;
}

} // namespace

// The configuration is copied twice: m_config changes as commands come in, while m_factory is left
// alone here as the state to go back to. Sampling starts at the device's present time, so nothing
// is counted for the time before the first use.
DeviceSwitch::DeviceSwitch(SimDevice *device)
    : QObject(device)
    , m_device(device)
    , m_config(device->config().switchConfig)
    , m_sampledAtMs(device->now().toMSecsSinceEpoch())
    , m_factory(device->config().switchConfig)
{
    // One counter set for each port, in the same order, as advance and portStatus look both up by
    // row.
    for (int row = 0; row < m_config.ports.size(); ++row)
        m_traffic.append(Traffic());
    m_poePeakWatts = watts(poePowerNow());
}

DeviceSwitch *DeviceSwitch::of(SimDevice *device)
{
    // Devices live as long as the simulator, and their switches with them.
    static QHash<const SimDevice *, DeviceSwitch *> switches;
    // The class is tested before the hash is touched, so other devices leave no empty entry in it.
    if (device->config().deviceClass != SimSwitchConfig::kDeviceClass)
        return nullptr;
    // For a new device the lookup inserts a null pointer, and the reference lets the line below
    // fill that same slot. Nothing may insert into the hash until then, as growing it could move
    // the slot; the constructor therefore must not call of().
    DeviceSwitch *&found = switches[device];
    if (found == nullptr)
        found = new DeviceSwitch(device);
    return found;
}

// The checks run in a fixed order: path, device, scripted fault, permission, and then the work
// itself. A false return comes before the answer is written to, so the caller can go on with it
// unchanged. From the fault on, the request counts as handled and the result is true.
bool DeviceSwitch::answerHttp(SimDevice *device, const Request &request, Answer &answer)
{
    const QByteArray &path = request.path;
    if (!SimSwitchConfig::isSwitchPath(path))
        return false;
    DeviceSwitch *sw = of(device);
    if (!sw)
        return false;
    // A path without an entry yields a default-constructed fault. Its status has to be 200 and its
    // flags false, or a path nobody scripted would be refused below.
    const SimSwitchFault fault = sw->m_config.faults.value(path);
    // Copied before any branch, so a fault that is a mere delay falls through both tests below.
    // The request is then carried out at once and in full, and the caller learns from delayMs how
    // long to hold the answer.
    answer.delayMs = fault.delayMs;
    answer.never = fault.silent;
    if (fault.raw && !fault.silent) {
        // A body of the script's own, JSON or not; changes nothing either.
        answer.status = fault.status;
        answer.body = fault.rawBody;
        answer.contentType = "text/plain; charset=utf-8";
        return true;
    }
    if (fault.silent || fault.status != 200) {
        // A refused or unanswered request changes nothing on the switch.
        answer.status = fault.status;
        answer.body = compact(QJsonObject{{QStringLiteral("error_code"), fault.errorCode}});
        return true;
    }
    // An empty name means the path needs no permission. A flag missing from the configuration
    // reads as false and refuses the request with 403.
    const QString permission = permissionOf(path);
    if (!permission.isEmpty() && !sw->m_config.permission.value(permission).toBool()) {
        answer.status = 403;
        answer.body = compact(QJsonObject{{QStringLiteral("error_code"), QStringLiteral("no_permission")}});
        return true;
    }
    // The four port paths are answered below; the rest belong to the settings, which fill the
    // answer themselves.
    if (!SimSwitchConfig::isPortPath(path)) {
        sw->answerSetting(request, answer);
        return true;
    }
    QJsonObject data;
    if (path == SimSwitchConfig::kBroadcastPath) {
        data = sw->broadcastData();
    } else if (path == SimSwitchConfig::kStatusPath) {
        data = sw->statusData();
    } else if (path == SimSwitchConfig::kInfoPath) {
        data = sw->infoData();
    } else {
        // Reached for the clear path, the one port path not named above. Another path added to
        // isPortPath without a branch here would also clear the counters. The data object stays
        // empty, so the reply is {"data":{}}.
        sw->clearCounters();
    }
    answer.status = 200;
    answer.body = compact(QJsonObject{{QStringLiteral("data"), data}});
    return true;
}

// Adds rate times elapsed time to each port. Bytes per second times milliseconds gives thousandths
// of a byte without a division: 64000 bytes per second over 250 ms add 16000000, which portStatus
// shows as 16000 bytes. A port at 1 byte per second read every 100 ms still gains 100 each time,
// where whole bytes would stay at 0.
void DeviceSwitch::advance()
{
    const qint64 now = m_device->now().toMSecsSinceEpoch();
    const qint64 elapsed = now - m_sampledAtMs;
    // Moved on even when the clock went back; otherwise the counters would stand still until the
    // old time was reached again.
    m_sampledAtMs = now;
    for (int row = 0; row < m_config.ports.size(); ++row) {
        const SimSwitchPort &port = m_config.ports.at(row);
        Traffic &traffic = m_traffic[row];
        // A clock set back runs on from its new time; nothing is taken back.
        if (elapsed > 0) {
            traffic.sentMilli += sendRateNow(port) * quint64(elapsed);
            traffic.receivedMilli += receiveRateNow(port) * quint64(elapsed);
        }
        // Peaks are taken whether or not time has passed, so a call straight after a change
        // records the new rate.
        traffic.sendPeak = qMax(traffic.sendPeak, sendRateNow(port));
        traffic.receivePeak = qMax(traffic.receivePeak, receiveRateNow(port));
    }
    m_poePeakWatts = qMax(m_poePeakWatts, watts(poePowerNow()));
}

// The configured rate stays in the port while it is offline, so traffic resumes at that rate once
// the link is back.
quint64 DeviceSwitch::sendRateNow(const SimSwitchPort &port) const
{
    return port.online() ? port.sendRate : 0;
}

quint64 DeviceSwitch::receiveRateNow(const SimSwitchPort &port) const
{
    return port.online() ? port.receiveRate : 0;
}

// Both conditions count: a port with a link but PoE off delivers 0W, and so does a PoE port
// without link.
QString DeviceSwitch::outputPowerNow(const SimSwitchPort &port) const
{
    return port.online() && port.poe ? port.outputPower : QStringLiteral("0W");
}

// A configured total wins over the ports and then stays fixed whatever they do. Otherwise the
// draws are added up: two online PoE ports at "6.5W" give "13W".
QString DeviceSwitch::poePowerNow() const
{
    if (!m_config.poePower.isEmpty())
        return m_config.poePower;
    double sum = 0;
    for (const SimSwitchPort &port : m_config.ports)
        sum += watts(outputPowerNow(port));
    return wattText(sum);
}

// The index is the number a port goes by in requests, the row its place in the lists. They differ
// when numbers are left out: ports 2 and 5 alone sit in rows 0 and 1. Returns -1 for a number no
// port has.
int DeviceSwitch::rowOfPort(int index) const
{
    for (int row = 0; row < m_config.ports.size(); ++row) {
        if (m_config.ports.at(row).index == index)
            return row;
    }
    return -1;
}

// Lists the neighbours of the online ports with the port each is behind; the other devices belong
// to no port and are listed whatever the links do.
QJsonObject DeviceSwitch::broadcastData() const
{
    QJsonArray portDevices;
    for (const SimSwitchPort &port : m_config.ports) {
        // A port without link has flushed what it learnt.
        if (!port.online())
            continue;
        // Neighbours are keyed by the port's number, not its row; a port without an entry gives an
        // empty list.
        for (const SimSwitchPeer &peer : m_config.neighbours.value(port.index)) {
            QJsonObject entry = peerJson(peer);
            entry.insert(QStringLiteral("index"), port.index);
            entry.insert(QStringLiteral("port_name"), port.name);
            portDevices.append(entry);
        }
    }
    QJsonArray others;
    for (const SimSwitchPeer &peer : m_config.otherDevices)
        others.append(peerJson(peer));
    return QJsonObject{{QStringLiteral("port_dev"), portDevices}, {QStringLiteral("other_dev"), others}};
}

// Reads the counters as they stand, so advance() has to come first for them to be current.
// Messages are derived from the whole bytes and rounded down: 16000 bytes make 12 messages, as
// 16000 / 1250 is 12.8. The casts are there because QJsonValue takes signed 64-bit integers but
// not unsigned ones.
QJsonObject DeviceSwitch::portStatus(int row) const
{
    const SimSwitchPort &port = m_config.ports.at(row);
    const Traffic &traffic = m_traffic.at(row);
    const quint64 sent = traffic.sentMilli / 1000;
    const quint64 received = traffic.receivedMilli / 1000;
    return QJsonObject{{QStringLiteral("index"), port.index},
                       {QStringLiteral("multi_channel"), port.multiChannel},
                       {QStringLiteral("device_type"), SimSwitchConfig::typeJson(port.deviceType)},
                       {QStringLiteral("ip"), port.ip},
                       {QStringLiteral("alias"), port.alias},
                       {QStringLiteral("output_power"), outputPowerNow(port)},
                       {QStringLiteral("send_bytes"), qint64(sent)},
                       {QStringLiteral("send_messages"), qint64(sent / kBytesPerMessage)},
                       {QStringLiteral("receive_bytes"), qint64(received)},
                       {QStringLiteral("receive_messages"), qint64(received / kBytesPerMessage)},
                       {QStringLiteral("send_rate"), qint64(sendRateNow(port))},
                       {QStringLiteral("receive_rate"), qint64(receiveRateNow(port))},
                       {QStringLiteral("sendrate_peak"), qint64(traffic.sendPeak)},
                       {QStringLiteral("receiverate_peak"), qint64(traffic.receivePeak)}};
}

QJsonObject DeviceSwitch::portStatusForControl(int row) const
{
    // Control replies are written by Qt: the type word goes as decimal text.
    QJsonObject status = portStatus(row);
    // Replaces the value set by portStatus, which for a large type would carry the mark that
    // jsonText takes out and Qt's own writer would leave in.
    status.insert(QStringLiteral("device_type"), QString::number(m_config.ports.at(row).deviceType));
    return status;
}

// Not const, since reading the status is what moves the counters on. The peak is updated by the
// same call, so a computed peak is not below the computed power shown beside it.
QJsonObject DeviceSwitch::statusData()
{
    advance();
    QJsonArray ports;
    for (int row = 0; row < m_config.ports.size(); ++row)
        ports.append(portStatus(row));
    return QJsonObject{{QStringLiteral("poe_max"), m_config.poeMax},
                       {QStringLiteral("poe_peak"),
                        m_config.poePeak.isEmpty() ? wattText(m_poePeakWatts) : m_config.poePeak},
                       {QStringLiteral("poe_min"), m_config.poeMin},
                       {QStringLiteral("poe_power"), poePowerNow()},
                       {QStringLiteral("port_info"), ports}};
}

// Holds no counters and so needs no advance(). The entries follow the order of m_config.ports,
// which stateCommand relies on to match them by row.
QJsonObject DeviceSwitch::infoData() const
{
    QJsonArray ports;
    for (const SimSwitchPort &port : m_config.ports) {
        ports.append(QJsonObject{{QStringLiteral("index"), port.index},
                                 {QStringLiteral("port_rate"), port.rate},
                                 {QStringLiteral("port_duplex"), port.duplex},
                                 {QStringLiteral("poe_switch"), port.poe},
                                 {QStringLiteral("flow_ctrl"), port.flowControl},
                                 {QStringLiteral("port_name"), port.name},
                                 {QStringLiteral("port_category"), port.category},
                                 {QStringLiteral("link_state"), port.linkState},
                                 {QStringLiteral("port_switch"), port.portSwitch},
                                 {QStringLiteral("far_switch"), port.farSwitch},
                                 {QStringLiteral("bandwidth"), SimSwitchConfig::megabits(port.bandwidth)},
                                 {QStringLiteral("port_type"), port.portType}});
    }
    return QJsonObject{{QStringLiteral("port"), ports}};
}

void DeviceSwitch::clearCounters()
{
    // Moves the sampling time up to now before the counters go to zero. Without it the next read
    // would add the traffic from before the clear again. The rate peaks are reset too and rise to
    // the present rates at the next advance; the PoE peak is kept.
    advance();
    for (Traffic &traffic : m_traffic)
        traffic = Traffic();
    ++m_clears;
    qCDebug(lcDevsim, "devsim: %s: switch counters cleared", qPrintable(m_device->config().id));
}

// Taken from the device's clock, as the counters are, so alarm times and traffic agree when a
// script shifts that clock.
QString DeviceSwitch::clockText() const
{
    return m_device->now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Names each port with its link state, offline ones included, as a first report describes the
// whole switch and not a change.
QJsonObject DeviceSwitch::presentStateEntry() const
{
    QJsonArray ports;
    for (const SimSwitchPort &port : m_config.ports) {
        ports.append(QJsonObject{{QStringLiteral("port"), port.index},
                                 {QStringLiteral("port_name"), port.name},
                                 {QStringLiteral("port_category"), port.category},
                                 {QStringLiteral("link_state"), port.linkState}});
    }
    return QJsonObject{{QStringLiteral("time"), clockText()},
                       {QStringLiteral("system_alarm"), QJsonArray()},
                       {QStringLiteral("port_alarm"), ports}};
}

// Leaves what was sent in report, so that the command replies can show the script the same object
// the logins got. The result is that of pushMessage and ends up as "sent" in the replies.
int DeviceSwitch::sendAlarm(bool firstFlag, const QJsonArray &alarmList, QJsonObject &report)
{
    report = QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("first_flag"), firstFlag},
                                                              {QStringLiteral("alarm_list"), alarmList}}}};
    return m_device->pushMessage(KTNET_MSG_SWITCH_ALARM_STATUS, compact(report));
}

bool DeviceSwitch::controlCommand(SimDevice *device, const QString &name, const QJsonObject &command,
                                  QJsonObject &reply)
{
    // Names are checked before of() is called, so a command for something else does not create a
    // switch. True is returned for a refused command as well, with the reason in reply. A new name
    // needs a place in this list and a branch below; with the list alone it would run as
    // "switch_fault".
    if (name != QLatin1String("switch_alarm") && name != QLatin1String("switch_port")
        && name != QLatin1String("switch_state") && name != QLatin1String("switch_fault")
        && name != QLatin1String("switch_permission"))
        return false;
    DeviceSwitch *sw = of(device);
    if (!sw)
        reply = controlError(QStringLiteral("the device is no switch"));
    else if (name == QLatin1String("switch_alarm"))
        reply = sw->alarmCommand(command);
    else if (name == QLatin1String("switch_port"))
        reply = sw->portCommand(command);
    else if (name == QLatin1String("switch_state"))
        reply = sw->stateCommand();
    else if (name == QLatin1String("switch_permission"))
        reply = sw->permissionCommand(command);
    else
        reply = sw->faultCommand(command);
    return true;
}

// Checks the whole command before sending, so a bad entry late in the list does not leave part of
// a report sent. An empty list is accepted and goes out as an empty report.
QJsonObject DeviceSwitch::alarmCommand(const QJsonObject &command)
{
    const QJsonValue firstFlag = command.value(QLatin1String("first_flag"));
    const QJsonValue list = command.value(QLatin1String("alarm_list"));
    if (!firstFlag.isUndefined() && !firstFlag.isBool())
        return controlError(QStringLiteral("\"first_flag\" must be true or false"));
    QJsonArray alarmList;
    if (list.isUndefined()) {
        // A first report without a list tells the ports as they are.
        if (!firstFlag.toBool())
            return controlError(QStringLiteral("\"alarm_list\" is needed unless \"first_flag\" is true"));
        alarmList.append(presentStateEntry());
    } else {
        if (!list.isArray())
            return controlError(QStringLiteral("\"alarm_list\" must be a list of entries"));
        for (const QJsonValue &value : list.toArray()) {
            if (!value.isObject())
                return controlError(QStringLiteral("an entry of \"alarm_list\" is not an object"));
            // Entries go out as the script wrote them, with no check of their fields; a missing
            // "time" is filled in, a given one is kept whatever it holds.
            QJsonObject entry = value.toObject();
            if (!entry.contains(QLatin1String("time")))
                entry.insert(QStringLiteral("time"), clockText());
            alarmList.append(entry);
        }
    }
    QJsonObject report;
    const int sent = sendAlarm(firstFlag.toBool(false), alarmList, report);
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("sent"), sent}, {QStringLiteral("report"), report}};
}

QJsonObject DeviceSwitch::portCommand(const QJsonObject &command)
{
    // A missing or non-numeric port becomes -1, which matches no port, as numbers start at 1.
    const int row = rowOfPort(command.value(QLatin1String("port")).toInt(-1));
    if (row < 0)
        return controlError(QStringLiteral("\"port\" is not a port of the switch"));
    const QJsonValue link = command.value(QLatin1String("link_state"));
    const QJsonValue poe = command.value(QLatin1String("poe_switch"));
    const QJsonValue power = command.value(QLatin1String("output_power"));
    // All three values are checked before the first change, so a refused command leaves the port
    // as it was. A power that is no text turns into an empty string here, which isWattText
    // rejects.
    if ((!link.isUndefined() && (!link.isString() || link.toString().isEmpty()))
        || (!poe.isUndefined() && !poe.isBool())
        || (!power.isUndefined() && !SimSwitchConfig::isWattText(power.toString())))
        return controlError(QStringLiteral("\"link_state\" must be a text, \"poe_switch\" true or false and "
                                           "\"output_power\" a text like \"6.5W\""));
    // The traffic up to now ran on the old state.
    advance();
    SimSwitchPort &port = m_config.ports[row];
    QJsonArray portAlarms;
    // Copied into each alarm below: a command that changes both link and PoE reports two entries,
    // each with its own state field.
    const QJsonObject portNames{{QStringLiteral("port"), port.index},
                                {QStringLiteral("port_name"), port.name},
                                {QStringLiteral("port_category"), port.category}};
    // A value equal to the present one is no change and raises no alarm, so repeating a command
    // sends nothing.
    if (!link.isUndefined() && link.toString() != port.linkState) {
        port.linkState = link.toString();
        QJsonObject alarm = portNames;
        alarm.insert(QStringLiteral("link_state"), port.linkState);
        portAlarms.append(alarm);
    }
    if (!poe.isUndefined() && poe.toBool() != port.poe) {
        port.poe = poe.toBool();
        QJsonObject alarm = portNames;
        alarm.insert(QStringLiteral("poe_state"), port.poe ? QStringLiteral("poe open") : QStringLiteral("poe close"));
        portAlarms.append(alarm);
    }
    // The draw may change without an alarm; it shows in the status and in the sum of the switch.
    if (!power.isUndefined())
        port.outputPower = power.toString();
    // Hardly any time has passed since the first call; this one takes the new rates and the new
    // PoE sum into the peaks. A link that comes up and goes down again between two reads thus
    // still leaves its mark there.
    advance();
    QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("port"), portStatusForControl(row)},
                      {QStringLiteral("sent"), 0}};
    if (!portAlarms.isEmpty()) {
        const QJsonArray alarmList{QJsonObject{{QStringLiteral("time"), clockText()},
                                               {QStringLiteral("system_alarm"), QJsonArray()},
                                               {QStringLiteral("port_alarm"), portAlarms}}};
        QJsonObject report;
        // sendAlarm fills report, so it has to run before report is put into the reply.
        reply.insert(QStringLiteral("sent"), sendAlarm(false, alarmList, report));
        reply.insert(QStringLiteral("report"), report);
    }
    return reply;
}

QJsonObject DeviceSwitch::stateCommand()
{
    // Comes first because it advances the counters; portStatusForControl below reads them without
    // doing so. Its port list is not used, as it holds the type words in the form meant for
    // jsonText.
    const QJsonObject status = statusData();
    const QJsonArray info = infoData().value(QLatin1String("port")).toArray();
    QJsonArray ports;
    for (int row = 0; row < m_config.ports.size(); ++row) {
        QJsonObject port = portStatusForControl(row);
        const QJsonObject portInfo = info.at(row).toObject();
        // Joins status and info of a port into one object. Both carry "index", with the same
        // value, so nothing is lost when the second overwrites the first.
        for (auto it = portInfo.constBegin(); it != portInfo.constEnd(); ++it)
            port.insert(it.key(), it.value());
        ports.append(port);
    }
    QJsonObject faults;
    for (auto it = m_config.faults.constBegin(); it != m_config.faults.constEnd(); ++it)
        faults.insert(QString::fromLatin1(it.key()), faultJson(it.value()));
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("ports"), ports},
                       {QStringLiteral("poe"), QJsonObject{{QStringLiteral("max"), status.value(QLatin1String("poe_max"))},
                                                           {QStringLiteral("min"), status.value(QLatin1String("poe_min"))},
                                                           {QStringLiteral("power"), status.value(QLatin1String("poe_power"))},
                                                           {QStringLiteral("peak"), status.value(QLatin1String("poe_peak"))}}},
                       {QStringLiteral("clears"), m_clears},
                       {QStringLiteral("faults"), faults},
                       {QStringLiteral("settings"), settingsState()}};
}

QJsonObject DeviceSwitch::permissionCommand(const QJsonObject &command)
{
    // As an administrator on the switch's own web page grants them; a reset
    // still goes back to the configuration's.
    const QJsonValue given = command.value(QLatin1String("permission"));
    if (!given.isObject())
        return controlError(QStringLiteral("\"permission\" must be an object of flags"));
    // Flags are set on a copy that is stored after the loop, so one unknown name or wrong value
    // leaves the permissions untouched. Flags the command does not name keep their value.
    QJsonObject permission = m_config.permission;
    const QJsonObject flags = given.toObject();
    for (auto it = flags.constBegin(); it != flags.constEnd(); ++it) {
        if (!permission.contains(it.key()) || !it.value().isBool())
            return controlError(QStringLiteral("\"%1\" is no permission flag of the switch").arg(it.key()));
        permission.insert(it.key(), it.value());
    }
    m_config.permission = permission;
    return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("permission"), permission}};
}

// Scripts how a path misbehaves from now on. The new fault replaces the one before and is not
// merged with it: a delay followed by a command with just a status leaves the status and no delay.
// Without "path" the fault goes to the broadcast path.
QJsonObject DeviceSwitch::faultCommand(const QJsonObject &command)
{
    const QByteArray path =
        command.value(QLatin1String("path")).toString(QLatin1String(SimSwitchConfig::kBroadcastPath)).toUtf8();
    if (!SimSwitchConfig::isSwitchPath(path))
        return controlError(QStringLiteral("\"path\" must be one of the switch's paths"));
    // Wins over whatever else the command holds, and is answered with ok even if the path had no
    // fault.
    if (command.value(QLatin1String("none")).toBool()) {
        m_config.faults.remove(path);
        return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("path"), QString::fromUtf8(path)}};
    }
    SimSwitchFault fault;
    const QJsonValue status = command.value(QLatin1String("http_status"));
    const QJsonValue delay = command.value(QLatin1String("delay_ms"));
    const QJsonValue silent = command.value(QLatin1String("silent"));
    const QJsonValue errorCode = command.value(QLatin1String("error_code"));
    const QJsonValue body = command.value(QLatin1String("body"));
    if (!body.isUndefined() && !body.isString())
        return controlError(QStringLiteral("\"body\" must be a text"));
    // toInt falls back to its default for a number with a fraction, so a status of 404.5 reads as
    // 0 and a delay of 1.5 as -1, and both are refused.
    if ((!status.isUndefined() && (!status.isDouble() || status.toInt() < 100 || status.toInt() > 599))
        || (!delay.isUndefined() && (!delay.isDouble() || delay.toInt(-1) < 0 || delay.toInt(-1) > 600000))
        || (!silent.isUndefined() && !silent.isBool()) || (!errorCode.isUndefined() && !errorCode.isString()))
        return controlError(QStringLiteral("\"http_status\" must be 100 to 599, \"delay_ms\" 0 to 600000, "
                                           "\"silent\" true or false and \"error_code\" a text"));
    fault.status = status.toInt(200);
    fault.delayMs = delay.toInt(0);
    fault.silent = silent.toBool(false);
    fault.errorCode = errorCode.toString(fault.errorCode);
    // Decided by the type and not the length, so an empty text is a fault that answers with an
    // empty body.
    fault.raw = body.isString();
    fault.rawBody = body.toString().toUtf8();
    // A fault that would change nothing is refused instead of stored, so that a misspelt key does
    // not pass for success.
    if (!fault.active())
        return controlError(QStringLiteral("give \"http_status\", \"delay_ms\", \"silent\", \"body\" or \"none\""));
    m_config.faults.insert(path, fault);
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("path"), QString::fromUtf8(path)},
                       {QStringLiteral("fault"), faultJson(fault)}};
}
