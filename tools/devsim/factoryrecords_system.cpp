#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

#include <QHostAddress>

namespace {

// A NUL-padded text field: at most `width` bytes of the text.
void putText(QByteArray &record, int at, int width, const QString &text)
{
    const QByteArray bytes = text.toUtf8().left(width);
    record.replace(at, bytes.size(), bytes);
}

// System information (502), 700 bytes: the device's name (4, 36 bytes),
// model (45), MAC (81), firmware (117), address (225, 19 bytes), ports
// (244 mobile, 248 client, 252 web), P2P id (340, 45 bytes), serial number
// (433, 17 bytes), disk count (472), subnet mask (585, 16 bytes) and gateway
// (601, four bytes).
QByteArray systemInfoRecord(const SimDeviceConfig &config)
{
    ParamRecordWriter writer(700);
    writer.u32(40, quint32(config.index + 1));
    writer.u32(244, 6000);
    writer.u32(248, quint32(config.port));
    writer.u32(252, quint32(qMax(config.httpPort, 0)));
    writer.u8(451, 1); // DHCP
    writer.u8(471, config.p2pId.isEmpty() ? 0 : 1);
    writer.u8(472, qMin(config.disks.size(), 8));
    const quint32 gateway = QHostAddress(config.lan.gateway).toIPv4Address();
    for (int i = 0; i < 4; ++i)
        writer.u8(601 + i, int(gateway >> (24 - 8 * i)));
    QByteArray record = writer.bytes();
    putText(record, 4, 36, config.name);
    putText(record, 45, 36, config.model);
    putText(record, 81, 36, config.mac);
    putText(record, 117, 36, config.firmware);
    putText(record, 153, 36, QStringLiteral("HW1.0"));
    putText(record, 225, 19, config.lan.ip);
    putText(record, 340, 45, config.p2pId);
    putText(record, 433, 17, config.serial);
    putText(record, 585, 16, config.lan.netmask);
    return record;
}

// P2P information (803), 208 bytes: the P2P id (8, 32 bytes), P2P on (56)
// and the firmware (72, 64 bytes).
QByteArray p2pInfoRecord(const SimDeviceConfig &config)
{
    ParamRecordWriter writer(208);
    writer.u8(56, config.p2pId.isEmpty() ? 0 : 1);
    QByteArray record = writer.bytes();
    putText(record, 8, 32, config.p2pId);
    putText(record, 72, 64, config.firmware);
    return record;
}

// Disks (503): the 912-byte common block (overwrite on at 4, recording at 5,
// eSATA recording at 7, the overwrite choices from 528 in 16-byte texts),
// and one 48-byte record per configured disk: state (8), total and free
// size in bytes (16, 24), free recording time (32), type (40), number (41).
ParamStore::Page diskPage(const SimDeviceConfig &config)
{
    ParamStore::Page page;
    ParamRecordWriter common(912);
    common.u8(4, 1);
    common.u8(5, 1);
    page.deviceRecord = common.bytes();
    const QStringList choices{QStringLiteral("Auto"), QStringLiteral("OFF"), QStringLiteral("1 Day"),
                              QStringLiteral("7 Days"), QStringLiteral("30 Days")};
    for (int i = 0; i < choices.size(); ++i)
        putText(page.deviceRecord, 528 + 16 * i, 16, choices.at(i));
    const quint64 total = quint64(2000) << 30; // 2000 GiB
    for (int disk = 0; disk < qMin(config.disks.size(), 8); ++disk) {
        ParamRecordWriter fields(48);
        fields.u32(0, 0); // a disk record carries no size
        fields.u32(8, quint32(config.disks.at(disk)));
        const quint64 free = total / quint64(disk + 2);
        fields.u32(16, quint32(total));
        fields.u32(20, quint32(total >> 32));
        fields.u32(24, quint32(free));
        fields.u32(28, quint32(free >> 32));
        fields.u32(32, 120);
        fields.u8(40, 0);
        fields.u8(41, disk + 1);
        page.channelRecords.append(fields.bytes());
    }
    return page;
}

// Automatic maintenance (525), 400 bytes: off, at 03:00 on the maintenance
// day; time format 0; the device's administrator as user 0 (16, 32 bytes).
QByteArray maintenanceRecord()
{
    ParamRecordWriter writer(400);
    writer.u8(4, 3);
    writer.u8(9, 1);
    writer.u8(12, 1);
    writer.u8(13, 1);
    writer.u8(272, 1);
    QByteArray record = writer.bytes();
    putText(record, 16, 32, QStringLiteral("admin"));
    return record;
}

} // namespace

namespace factoryrecords {

void addSystem(const SimDeviceConfig &config, Pages &pages)
{
    pages[kSystemInfoParamId].deviceRecord = systemInfoRecord(config);
    pages[803].deviceRecord = p2pInfoRecord(config);
    pages[503] = diskPage(config);
    pages[525].deviceRecord = maintenanceRecord();
    // Serial port (504), 12 bytes: protocol 1, baud rate code 5, data bits
    // code 3, stop bits 0, no parity, keyboard on, no flow control.
    ParamRecordWriter serial(12);
    serial.u8(4, 1);
    serial.u8(5, 5);
    serial.u8(6, 3);
    serial.u8(9, 1);
    pages[504].deviceRecord = serial.bytes();
    ParamRecordWriter systemId(24);
    systemId.u32(4, quint32(1000 + config.index));
    pages[558].deviceRecord = systemId.bytes();
}

QString deviceName(const SimDeviceConfig &config, const ParamStore &store)
{
    const ParamStore::Page *page = store.page(kSystemInfoParamId);
    if (!page || page->deviceRecord.size() < 40)
        return config.name;
    QByteArray field = page->deviceRecord.mid(4, 36);
    const int end = field.indexOf('\0');
    if (end >= 0)
        field.truncate(end);
    // The record holds the configured name cut to its field: the whole name stands.
    if (field == config.name.toUtf8().left(36))
        return config.name;
    return QString::fromUtf8(field);
}

} // namespace factoryrecords
