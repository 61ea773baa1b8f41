/*
 * Reads a switch's ports over HTTP and turns the values into display text. The three send
 * functions post an empty JSON object under their own index, which tells the replies apart. A
 * reply's "data" then goes through one of the two merge functions into a shared map keyed by port
 * number, where each read writes just its own fields. The text functions at the end keep no state
 * and work on single values of a record.
 */
#include "switch/switchportrecord.h"

#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "switch/switchlogging.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonValue>
#include <QVariant>

namespace {

// Counters and rates come as JSON numbers or as decimal texts; anything else reads 0.
quint64 switchUnsignedValue(const QJsonValue &value)
{
    // Checked first so that a missing value, null, a boolean, an array or an object reads 0.
    if (!value.isDouble() && !value.isString())
        return 0;
    bool ok = false;
    // A text that is no whole, non-negative decimal number, such as "12.5" or "-1", fails the
    // conversion and also reads 0.
    const quint64 number = value.toVariant().toULongLong(&ok);
    return ok ? number : 0;
}

bool postSwitchRead(DeviceIteminfo *device, const char *path, int index)
{
    if (device == nullptr || device->m_httpObj == nullptr)
        return false;
    qCDebug(lcSwitch) << "switch port read" << index;
    device->m_httpObj->postJson(QLatin1String(path), QJsonObject(), index,
                                SwitchStatusRequest::TimeoutSeconds, -1);
    // True means that the request was handed to the client, not that the switch has answered; the
    // outcome comes with the reply, see switchReplyStatus.
    return true;
}

} // namespace

void SwitchPortRecord::clearTraffic()
{
    // The alias, address, power and settings stay, so the port keeps its row on a page while its
    // figures go to zero.
    sendBytes = sendRate = sendRatePeak = sendMessages = 0;
    receiveMessages = receiveBytes = receiveRate = receiveRatePeak = 0;
}

bool SwitchStatusRequest::sendStatusRead(DeviceIteminfo *device)
{
    return postSwitchRead(device, "/API/switch/portConfig/status/Get", StatusIndex);
}

bool SwitchStatusRequest::sendInfoRead(DeviceIteminfo *device)
{
    return postSwitchRead(device, "/API/switch/portConfig/info/Get", InfoIndex);
}

bool SwitchStatusRequest::sendClear(DeviceIteminfo *device)
{
    return postSwitchRead(device, "/API/switch/portConfig/status/Clear", ClearIndex);
}

int switchReplyStatus(const QJsonObject &reply)
{
    // A status that came as text would read 0 too, since toInt converts JSON numbers only.
    return reply.value(QStringLiteral("htt_status")).toInt();
}

void readSwitchPortStatus(const QJsonObject &portInfo, SwitchPortRecord *record)
{
    record->port = portInfo.value(QStringLiteral("index")).toInt();
    record->alias = portInfo.value(QStringLiteral("alias")).toString();
    record->classText = switchClassText(switchUnsignedValue(portInfo.value(QStringLiteral("device_type"))));
    record->ip = portInfo.value(QStringLiteral("ip")).toString();
    // Kept as text with its unit; switchPoeBarValue takes the number out of it. A bare JSON number
    // would read empty here.
    record->outputPower = portInfo.value(QStringLiteral("output_power")).toString();
    record->sendBytes = switchUnsignedValue(portInfo.value(QStringLiteral("send_bytes")));
    record->sendRate = switchUnsignedValue(portInfo.value(QStringLiteral("send_rate")));
    record->sendRatePeak = switchUnsignedValue(portInfo.value(QStringLiteral("sendrate_peak")));
    record->sendMessages = switchUnsignedValue(portInfo.value(QStringLiteral("send_messages")));
    record->receiveMessages = switchUnsignedValue(portInfo.value(QStringLiteral("receive_messages")));
    record->receiveBytes = switchUnsignedValue(portInfo.value(QStringLiteral("receive_bytes")));
    record->receiveRate = switchUnsignedValue(portInfo.value(QStringLiteral("receive_rate")));
    record->receiveRatePeak = switchUnsignedValue(portInfo.value(QStringLiteral("receiverate_peak")));
}

void readSwitchPortInfo(const QJsonObject &port, SwitchPortRecord *record)
{
    record->port = port.value(QStringLiteral("index")).toInt();
    // A missing rate gives code 0, which switchSpeedText shows as "Self-negotiation".
    record->speedCode = port.value(QStringLiteral("port_rate")).toInt();
    record->duplexCode = port.value(QStringLiteral("port_duplex")).toInt();
    // toBool accepts a JSON true and nothing else: a 1 or a text reads false.
    record->poeEnabled = port.value(QStringLiteral("poe_switch")).toBool();
    record->flowControl = port.value(QStringLiteral("flow_ctrl")).toBool();
    record->portName = port.value(QStringLiteral("port_name")).toString();
    record->category = port.value(QStringLiteral("port_category")).toString();
    record->linkState = port.value(QStringLiteral("link_state")).toString();
}

void mergeSwitchPortStatus(const QJsonObject &data, SwitchPortMap *ports)
{
    // A reply without a "port_info" array runs the loop zero times and leaves the map as it was.
    for (const QJsonValue &value : data.value(QStringLiteral("port_info")).toArray()) {
        const QJsonObject object = value.toObject();
        const int port = object.value(QStringLiteral("index")).toInt();
        // A new port starts with every field of the other read empty.
        readSwitchPortStatus(object, &(*ports)[port]);
    }
}

void mergeSwitchPortInfo(const QJsonObject &data, SwitchPortMap *ports)
{
    for (const QJsonValue &value : data.value(QStringLiteral("port")).toArray()) {
        const QJsonObject object = value.toObject();
        const int port = object.value(QStringLiteral("index")).toInt();
        // The map's operator[] adds a default record for a new port, so the status fields start
        // empty; for a known port they are kept.
        readSwitchPortInfo(object, &(*ports)[port]);
    }
}

QString switchClassText(quint64 deviceType)
{
    if (deviceType == 0)
        return QStringLiteral("Unknown");
    // Shifting by 40 brings the nibble down to the lowest bits: 0x30000000000 gives 3, an NVR. The
    // rule matches topologyNodeKind, so a change belongs in both.
    switch ((deviceType >> 40) & 0xF) {
    case 7:
        return QStringLiteral("SWITCH");
    case 4:
        return QStringLiteral("IPC");
    case 3:
        return QStringLiteral("NVR");
    default:
        return QStringLiteral("DVR");
    }
}

int switchPoeBarValue(const QString &figure)
{
    QString number = figure;
    number.remove(QLatin1Char('W'));
    bool ok = false;
    const double watts = number.toDouble(&ok);
    // "12.5W" becomes 12.5 and then 12; the cast cuts and does not round.
    return ok ? int(watts) : 0;
}

QString switchCounterText(quint64 value)
{
    const QString digits = QString::number(value);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 1234567
        // before the 2 (six left) and before the 5 (three left), giving "1,234,567". The check on
        // i keeps "123" from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return grouped;
}

QString switchRateText(quint64 bytesPerSecond)
{
    // The input counts bytes, the text bits: 200 bytes per second are 1600 bits, shown as
    // "1.56Kbps" because the units step by 1024.
    const quint64 bits = bytesPerSecond * 8;
    const auto scaled = [bits](double unit, const char *suffix) {
        return QString::number(double(bits) / unit, 'f', 2) + QLatin1String(suffix);
    };
    if (bits > 1073741824ULL)
        return scaled(1073741824.0, "Gbps");
    if (bits > 1048576ULL)
        return scaled(1048576.0, "Mbps");
    if (bits > 1024ULL)
        return scaled(1024.0, "Kbps");
    // Reached for up to 1024 bits, as the limits above are exclusive: 128 bytes per second read
    // "1024", without a unit.
    if (bits > 0)
        return QString::number(bits);
    return QStringLiteral("--");
}

QString switchSpeedText(int speedCode, const QString &category)
{
    switch (speedCode) {
    case 1:
        return category == QLatin1String("uplink") ? QStringLiteral("Self-negotiation") : QStringLiteral("10M");
    case 2:
        return QStringLiteral("100M");
    case 3:
        return QStringLiteral("1000M");
    default:
        return QStringLiteral("Self-negotiation");
    }
}

QString switchEnableText(bool enabled)
{
    return LanguageTable::text(enabled ? 1670 : 1671);
}
