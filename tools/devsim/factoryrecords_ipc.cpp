#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

#include <QHostAddress>
#include <QJsonObject>

namespace {

void putIpcText(ParamRecordWriter &record, int at, int width, const QString &text)
{
    const QByteArray bytes = text.toUtf8().left(width);
    for (int i = 0; i < bytes.size(); ++i)
        record.u8(at + i, uchar(bytes.at(i)));
}

// The four octets of a dotted address text (0.0.0.0 when it does not read).
void putIpcOctets(ParamRecordWriter &record, int at, const QString &text)
{
    const quint32 address = QHostAddress(text).toIPv4Address();
    for (int i = 0; i < 4; ++i)
        record.u8(at + i, int(address >> (8 * (3 - i))));
}

// One IP channel (530), 528 bytes: selector at 4, IPv4 octets at 8, port at
// 12, user name at 16, enable at 90, channel count at 91, camera name at 140,
// mask at 284, address text at 328. The recorder's IP channels (after its
// analogue ones) show cameras at 192.168.1.101 on; other channels are empty.
QByteArray ipChannelRecord(const SimDeviceConfig &config, int channel)
{
    ParamRecordWriter record(528);
    record.u32(4, channel < 32 ? quint32(1) << channel : 0xFFFF0000u + quint32(channel));
    const bool recorder = config.deviceClass == 3 || config.deviceClass == 6;
    if (!recorder || channel < config.analogChannels)
        return record.bytes();
    const QString address = QStringLiteral("192.168.1.%1").arg(101 + channel % 150);
    putIpcOctets(record, 8, address);
    record.u32(12, 9000);
    putIpcText(record, 16, 36, QStringLiteral("admin"));
    record.u8(90, 1);
    record.u8(91, 1);
    putIpcText(record, 140, 36, config.channelNames.value(channel));
    putIpcOctets(record, 284, QStringLiteral("255.255.255.0"));
    putIpcText(record, 328, 64, address);
    return record.bytes();
}

// One found device (310), 408 bytes, from an "ipc_search" entry: address at
// 4, mask at 8, gateway at 12, port at 24, web port at 28, class text at 32,
// channel count at 149, MAC at 152, device type text at 272, manufacturer at
// 296.
QByteArray ipcSearchRecord(const QJsonObject &camera)
{
    ParamRecordWriter record(408);
    putIpcOctets(record, 4, camera.value(QLatin1String("ip")).toString());
    putIpcOctets(record, 8, camera.value(QLatin1String("mask")).toString(QStringLiteral("255.255.255.0")));
    putIpcOctets(record, 12, camera.value(QLatin1String("gateway")).toString(QStringLiteral("192.168.1.1")));
    record.u32(24, quint32(camera.value(QLatin1String("port")).toInt(9000)));
    record.u32(28, quint32(camera.value(QLatin1String("web_port")).toInt(80)));
    putIpcText(record, 32, 8, camera.value(QLatin1String("class")).toString(QStringLiteral("IPC")));
    record.u8(149, camera.value(QLatin1String("channels")).toInt(1));
    putIpcText(record, 152, 36, camera.value(QLatin1String("mac")).toString());
    putIpcText(record, 272, 24, camera.value(QLatin1String("model")).toString());
    putIpcText(record, 296, 40, camera.value(QLatin1String("manufacturer")).toString());
    return record.bytes();
}

QByteArray ipcSlotOctets(const QByteArray &record, int at)
{
    return record.mid(at, 4);
}

} // namespace

void factoryrecords::addIpChannels(const SimDeviceConfig &config, Pages &pages)
{
    QList<QByteArray> &channels = pages[kIpChannelsParamId].channelRecords;
    for (int channel = 0; channel < channelRecordCount(config); ++channel)
        channels.append(ipChannelRecord(config, channel));
    QList<QByteArray> &found = pages[kIpcSearchParamId].channelRecords;
    for (const QJsonValue &camera : config.ipcSearch) {
        if (found.size() < 256)
            found.append(ipcSearchRecord(camera.toObject()));
    }
    // The network change of a found device: one record, as last written.
    pages[kIpcNetworkParamId].channelRecords.append(ParamRecordWriter(832).bytes());
}

void factoryrecords::applyIpcNetwork(const QByteArray &change, Pages &current)
{
    if (change.size() != 832)
        return;
    // The device named by its MAC, else by its current address, takes the
    // new address, mask and gateway.
    const QByteArray mac = change.mid(508, 64).split('\0').value(0);
    const QByteArray oldAddress = ipcSlotOctets(change, 252);
    for (QByteArray &found : current[kIpcSearchParamId].channelRecords) {
        if (found.size() != 408)
            continue;
        const QByteArray foundMac = found.mid(152, 36).split('\0').value(0);
        if (mac.isEmpty() ? found.mid(4, 4) != oldAddress : foundMac != mac)
            continue;
        found.replace(4, 4, ipcSlotOctets(change, 316));
        found.replace(8, 4, ipcSlotOctets(change, 380));
        found.replace(12, 4, ipcSlotOctets(change, 444));
        return;
    }
}
