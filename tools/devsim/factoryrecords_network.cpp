#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

#include <QHostAddress>

namespace {

void putText(ParamRecordWriter &record, int at, int width, const QByteArray &text)
{
    const QByteArray cut = text.left(width);
    for (int i = 0; i < cut.size(); ++i)
        record.u8(at + i, uchar(cut.at(i)));
}

void putAddress(ParamRecordWriter &record, int at, const QString &address)
{
    const quint32 value = QHostAddress(address).toIPv4Address();
    for (int i = 0; i < 4; ++i)
        record.u8(at + i, int(value >> (24 - 8 * i)));
}

// Basic network (511), 460 bytes: the device's address, mask and gateway at
// 4, 8 and 12 (first byte first), client and web ports at 16 and 20, the
// mobile port at 26, the DNS servers at 28 and 32, the IPv6 switch at 265,
// DHCP at 268, the P2P switch at 270, the HTTPS port at 452. Static
// addressing; the hybrid recorder has IPv6 on.
QByteArray netBaseRecord(const SimDeviceConfig &config)
{
    ParamRecordWriter record(460);
    putAddress(record, 4, config.lan.ip);
    putAddress(record, 8, config.lan.netmask);
    putAddress(record, 12, config.lan.gateway);
    record.u32(16, quint32(qMax(0, config.port)));
    record.u32(20, quint32(qMax(0, config.httpPort)));
    record.u16(26, 6000);
    putAddress(record, 28, config.lan.gateway);
    putAddress(record, 32, QStringLiteral("127.0.0.53"));
    record.u8(265, config.deviceClass == 6 ? 1 : 0);
    record.u8(270, 1);
    record.u32(452, 443);
    return record.bytes();
}

// IPv6 (600), 136 bytes: prefix length at 4, link-local, global and DNS
// addresses at 8, 48 and 88 (40 bytes each).
QByteArray netIpv6Record()
{
    ParamRecordWriter record(136);
    record.u32(4, 64);
    putText(record, 8, 40, "fe80::1");
    return record.bytes();
}

// RTSP (548), 88 bytes: port at 4, authentication mode at 8, switch at 12,
// user and password at 16 and 48 (32 bytes each, empty at the factory),
// anonymous login at 81, the external port at 84. On, port 554.
QByteArray rtspRecord()
{
    ParamRecordWriter record(88);
    record.u32(4, 554);
    record.u32(8, 1);
    record.u32(12, 1);
    record.u32(84, 554);
    return record.bytes();
}

// DDNS (512), 304 bytes: host name, user and password at 4, 40 and 76 (36
// bytes each), the use flag at 112, server at 116, switch at 117, device id
// at 120 (12 bytes), the key id at 132, the user URL at 176. Off.
QByteArray netDnsRecord()
{
    ParamRecordWriter record(304);
    record.u32(112, 1);
    record.u8(116, 2);
    return record.bytes();
}

// E-mail server, 36-byte texts (514, 264 bytes; port at 220, switches at
// 224..226) or 128-byte texts (813, 912 bytes; flags at 4, stream type at
// 7, texts from 8, port at 776, switches at 780..782). Off, port 25.
QByteArray emailRecord(bool wide)
{
    const int width = wide ? 128 : 36;
    const int texts = wide ? 8 : 4;
    const int port = wide ? 776 : 220;
    ParamRecordWriter record(wide ? 912 : 264);
    putText(record, texts, width, "smtp.example.test");
    record.u32(port, 25);
    record.u8(port + 6, 5);
    return record.bytes();
}

// Address filter (547): the 8-byte header (switch at 4) and four 16-byte
// entries (address at 8, enable at 12), the first two in use.
QByteArray ipFilterHeader()
{
    ParamRecordWriter record(8);
    return record.bytes();
}

QList<QByteArray> ipFilterEntries()
{
    QList<QByteArray> entries;
    for (int i = 0; i < 4; ++i) {
        ParamRecordWriter entry(16);
        if (i < 2) {
            putAddress(entry, 8, QStringLiteral("192.168.1.%1").arg(10 + i));
            entry.u8(12, 1);
        }
        entries.append(entry.bytes());
    }
    return entries;
}

// Address range lists (863), 5136 bytes: switch, choice and type at 4..6,
// the counts at 8 and 12, 64 black ranges from 16 and 64 white ranges from
// 2576 (40 bytes each: start and end address, 16 bytes each, type at 32).
// One black range, off.
QByteArray ipFilterListRecord()
{
    ParamRecordWriter record(5136);
    record.u32(8, 1);
    putAddress(record, 16, QStringLiteral("10.0.0.1"));
    putAddress(record, 32, QStringLiteral("10.0.0.9"));
    return record.bytes();
}

// Filter rows (809), 304 bytes: row count at 4, 16 rows of 16 bytes from 8
// (address in bytes 0..7), row types from 264, switch and mode at 280, 281.
// One row, off.
QByteArray netFilterRecord()
{
    ParamRecordWriter record(304);
    record.u32(4, 1);
    putAddress(record, 8, QStringLiteral("192.168.1.0"));
    record.u8(12, 255);
    record.u8(13, 255);
    record.u8(14, 255);
    record.u8(264, 1);
    return record.bytes();
}

} // namespace

namespace factoryrecords {

void addNetwork(const SimDeviceConfig &config, Pages &pages)
{
    pages[511].deviceRecord = netBaseRecord(config);
    pages[600].deviceRecord = netIpv6Record();
    pages[548].deviceRecord = rtspRecord();
    pages[512].deviceRecord = netDnsRecord();
    pages[514].deviceRecord = emailRecord(false);
    pages[813].deviceRecord = emailRecord(true);
    pages[547].deviceRecord = ipFilterHeader();
    pages[547].channelRecords = ipFilterEntries();
    pages[863].deviceRecord = ipFilterListRecord();
    pages[809].deviceRecord = netFilterRecord();
}

} // namespace factoryrecords
