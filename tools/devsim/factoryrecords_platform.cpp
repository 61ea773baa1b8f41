#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

namespace {

void putPlatformText(ParamRecordWriter &record, int at, const QByteArray &text)
{
    for (int i = 0; i < text.size(); ++i)
        record.u8(at + i, uchar(text.at(i)));
}

// Platform access (709), 2400 bytes: name at 4, password at 164, device id at
// 228, channel ids at 260, platform IPv4 octets at 2308, platform id at 2324,
// scene id at 2356, SIP and RTSP ports at 2388 and 2392, expiry at 2396,
// remote port at 2398. Not registered anywhere at the factory.
QByteArray platformAccessRecord()
{
    ParamRecordWriter record(2400);
    record.u32(2388, 5060);
    record.u32(2392, 554);
    record.u8(2396, 60);
    return record.bytes();
}

// FTP upload (549), 8800 bytes: server at 4, port at 148, switch at 152, path
// at 160, encryption mode at 8736, picture and video options from 8737,
// normal video per channel from 8742, file mode at 8775, file name at 8776.
// Off, port 21, the normal video of every channel of the device on.
QByteArray ftpDeviceRecord(const SimDeviceConfig &config)
{
    ParamRecordWriter record(8800);
    record.u32(148, 21);
    putPlatformText(record, 160, "/");
    record.u8(8737, 1); // picture resolution
    record.u8(8738, 2); // picture quality
    record.u8(8741, 30); // packing interval, minutes
    for (int channel = 0; channel < qMin(config.channels, 32); ++channel)
        record.u8(8742 + channel, 1);
    return record.bytes();
}

// Its one 12-byte channel record: size, channel bit of channel 0, request
// type mask at 9 (1: pictures).
QByteArray ftpChannelRecord()
{
    ParamRecordWriter record(12);
    record.channelBit(4, 0);
    record.u8(9, 1);
    return record.bytes();
}

// GB/T 28181 registration (722), 4348 bytes: server port at 4, server
// address at 8, ids at 40 and 104, 64 channel ids of 64 bytes from 168,
// password at 4264, alarm id at 4296, enable flag and transport at 4328, local
// port at 4332. Disabled, SIP port 5060 both ways, UDP.
QByteArray gb28181Record()
{
    ParamRecordWriter record(4348);
    record.u32(4, 5060);
    record.u32(4332, 5060);
    return record.bytes();
}

// HTTP alarm posting (804), 1028 bytes: switch at 4, current alarm type at 5,
// server name at 12, URL at 44, user at 172, password at 204, nine 88-byte
// alarm entries from 236 (type, post time, interval, enable, message at 8).
// Off; entry n is alarm type n + 1, posted once, 10 s apart, disabled.
QByteArray httpAlarmRecord()
{
    ParamRecordWriter record(1028);
    for (int n = 0; n < 9; ++n) {
        const int entry = 236 + 88 * n;
        record.u8(entry, n + 1);
        record.u8(entry + 1, 1);
        record.u8(entry + 2, 10);
    }
    return record.bytes();
}

// IEEE 802.1X (819), 104 bytes: switch at 4, EAPOL version at 36, identity at
// 40, password at 72. Off, EAPOL version 1.
QByteArray ieee8021xRecord()
{
    ParamRecordWriter record(104);
    record.u32(36, 1);
    return record.bytes();
}

// Sensor names (818), 1056 bytes: dispatched flags at 4, a change flag per
// sensor from 16, 16 names of 64 bytes from 32. The device's alarm inputs are
// named "Sensor 1" on.
QByteArray sensorNameRecord(const SimDeviceConfig &config)
{
    ParamRecordWriter record(1056);
    for (int sensor = 0; sensor < qMin(config.alarmInputs, 16); ++sensor)
        putPlatformText(record, 32 + 64 * sensor, "Sensor " + QByteArray::number(sensor + 1));
    return record.bytes();
}

ParamStore::Page platformDevicePage(const QByteArray &record)
{
    ParamStore::Page page;
    page.deviceRecord = record;
    return page;
}

} // namespace

namespace factoryrecords {

void addPlatform(const SimDeviceConfig &config, Pages &pages)
{
    pages.insert(709, platformDevicePage(platformAccessRecord()));
    ParamStore::Page ftp = platformDevicePage(ftpDeviceRecord(config));
    ftp.channelRecords.append(ftpChannelRecord());
    pages.insert(549, ftp);
    pages.insert(722, platformDevicePage(gb28181Record()));
    pages.insert(804, platformDevicePage(httpAlarmRecord()));
    pages.insert(819, platformDevicePage(ieee8021xRecord()));
    pages.insert(818, platformDevicePage(sensorNameRecord(config)));
}

} // namespace factoryrecords
