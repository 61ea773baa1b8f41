#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

namespace {

void putText(QByteArray &bytes, int at, int width, const QByteArray &text)
{
    const QByteArray cut = text.left(width);
    bytes.replace(at, cut.size(), cut);
}

// Cloud storage account (563), 496 bytes: no account at the factory, upload
// off, folder "cloud", every channel named in the channel word (424) and the
// first extended word (464).
QByteArray cloudStorageRecord(int channels)
{
    ParamRecordWriter record(496);
    const quint32 mask = channels >= 32 ? 0xffffffffu : ((quint32(1) << channels) - 1);
    record.u32(424, mask);
    record.u32(464, mask);
    QByteArray bytes = record.bytes();
    putText(bytes, 392, 32, "cloud");
    return bytes;
}

// Cloud storage e-mail (564), 240 bytes: no account, SMTP port 25 (220), SSL
// and e-mail off.
QByteArray cloudEmailRecord()
{
    ParamRecordWriter record(240);
    record.u32(220, 25);
    return record.bytes();
}

// Brand 006 cloud storage (805): the 196-byte common block (cloud type 0, no
// token, HTTPS on at 134, video supported at 135, 4 recording channels at
// 136, interval 10 at 139) and one 164-byte record per channel naming its
// channel bit (4), folder "chN" (36) and motion upload on (100).
QByteArray brand006CommonRecord()
{
    ParamRecordWriter record(196);
    record.u8(134, 1);
    record.u8(135, 1);
    record.u8(136, 4);
    record.u8(139, 10);
    return record.bytes();
}

QByteArray brand006ChannelRecord(int channel)
{
    ParamRecordWriter record(164);
    record.channelBit(4 + 4 * (channel / 32), channel);
    record.u8(100, 1);
    QByteArray bytes = record.bytes();
    putText(bytes, 36, 64, "ch" + QByteArray::number(channel + 1));
    return bytes;
}

// Stream source protocols (589), 284 bytes per channel: protocol "RTSP" (12)
// with mask 1 (4), sub stream on (8), main and sub ports 554 (28, 156) and
// the device's own stream paths (36, 164).
QByteArray protocolRecord(int channel)
{
    ParamRecordWriter record(284);
    record.u32(4, 1);
    record.u8(8, 1);
    record.u32(28, 554);
    record.u32(156, 554);
    QByteArray bytes = record.bytes();
    putText(bytes, 12, 16, "RTSP");
    putText(bytes, 36, 120, "/ch" + QByteArray::number(channel + 1) + "/main");
    putText(bytes, 164, 120, "/ch" + QByteArray::number(channel + 1) + "/sub");
    return bytes;
}

// Wireless (717), 56 bytes: channel 6 (4), region 1 (16), module version (17).
QByteArray wifiRecord()
{
    ParamRecordWriter record(56);
    record.u32(4, 6);
    record.u8(16, 1);
    QByteArray bytes = record.bytes();
    putText(bytes, 17, 39, "WM-2.4G-1.0.3");
    return bytes;
}

// Built-in switch (713), 48 bytes: 10.1.1.1/255.255.255.0 via 10.1.1.254, the
// 16 ports in transmission mode 1, switch mode 0.
QByteArray switchRecord()
{
    ParamRecordWriter record(48);
    const int address[] = {10, 1, 1, 1, 255, 255, 255, 0, 10, 1, 1, 254};
    for (int k = 0; k < 12; ++k)
        record.u8(4 + k, address[k]);
    record.fill(16, 16, 1);
    return record.bytes();
}

} // namespace

void factoryrecords::addCloud(const SimDeviceConfig &config, Pages &pages)
{
    const int channels = channelRecordCount(config);
    pages[563].deviceRecord = cloudStorageRecord(channels);
    pages[564].deviceRecord = cloudEmailRecord();
    pages[805].deviceRecord = brand006CommonRecord();
    pages[589].channelRecords.clear();
    pages[805].channelRecords.clear();
    for (int channel = 0; channel < channels; ++channel) {
        pages[805].channelRecords.append(brand006ChannelRecord(channel));
        pages[589].channelRecords.append(protocolRecord(channel));
    }
    // The push registration is written only; its record is the size expected.
    pages[596].deviceRecord = ParamRecordWriter(1824).bytes();
    pages[728].deviceRecord = ParamRecordWriter(620).bytes();
    pages[717].deviceRecord = wifiRecord();
    pages[713].deviceRecord = switchRecord();
}
