#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

#include <QStringList>

namespace {

void putSecurityText(ParamRecordWriter &record, int at, const QByteArray &text)
{
    for (int i = 0; i < text.size(); ++i)
        record.u8(at + i, uchar(text.at(i)));
}

ParamStore::Page securityDevicePage(const QByteArray &record)
{
    ParamStore::Page page;
    page.deviceRecord = record;
    return page;
}

// Platform access (529), 88 bytes: device id at 4, address at 40, port at 76,
// choice, switch and protocol at 80 to 82. Off, port 5000.
QByteArray platformSetRecord()
{
    ParamRecordWriter record(88);
    record.u32(76, 5000);
    return record.bytes();
}

// SNMP (825), 296 bytes: ports at 4 and 8, switch at 12, versions at 81, MAC
// at 82, communities at 88 and 104, trap target at 120, IpcIp at 152, the
// read-only and read-write users at 184 and 240. Off, ports 161 and 162,
// versions 1 and 2 (bits), the device's MAC, no communities nor users.
QByteArray snmpRecord(const SimDeviceConfig &config)
{
    ParamRecordWriter record(296);
    record.u32(4, 161);
    record.u32(8, 162);
    record.u8(81, 3);
    const QStringList octets = config.mac.split(QLatin1Char(':'));
    for (int i = 0; i < 6 && octets.size() == 6; ++i)
        record.u8(82 + i, octets.at(i).toInt(nullptr, 16));
    return record.bytes();
}

// VPN client (872), 392 bytes: switches at 4 to 7, port at 8, server at 16,
// user at 48, password at 80, cipher at 112, options at 128, compression at
// 384. Off, UDP port 1194, cipher "AES-256-CBC".
QByteArray netVpnRecord()
{
    ParamRecordWriter record(392);
    record.u32(8, 1194);
    putSecurityText(record, 112, "AES-256-CBC");
    return record.bytes();
}

// HTTPS (822), 16 bytes: type at 4, switch at 8, port at 12. Off, port 443.
QByteArray sslRecord()
{
    ParamRecordWriter record(16);
    record.u32(12, 443);
    return record.bytes();
}

// HTTPS certificate state (827), 10296 bytes: switch, file type and file
// present at 4 to 6, size text at 16, content text at 56. No certificate.
QByteArray sxhttpsRecord()
{
    ParamRecordWriter record(10296);
    putSecurityText(record, 16, "0");
    return record.bytes();
}

// Certificate upload (823), 5144 bytes: type at 4, content from 8, length at
// 5128. Only set; the record keeps the last one received.
QByteArray certificateRecord()
{
    return ParamRecordWriter(5144).bytes();
}

} // namespace

namespace factoryrecords {

void addSecurity(const SimDeviceConfig &config, Pages &pages)
{
    pages.insert(529, securityDevicePage(platformSetRecord()));
    pages.insert(825, securityDevicePage(snmpRecord(config)));
    pages.insert(872, securityDevicePage(netVpnRecord()));
    pages.insert(822, securityDevicePage(sslRecord()));
    pages.insert(827, securityDevicePage(sxhttpsRecord()));
    pages.insert(823, securityDevicePage(certificateRecord()));
}

} // namespace factoryrecords
