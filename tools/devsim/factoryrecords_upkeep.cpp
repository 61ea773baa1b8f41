#include "factoryrecords.h"

#include "paramrecordwriter.h"
#include "simconfig.h"

namespace {

// Automatic upgrade (556), 88 bytes: size, upgrade on (4), prompt first (5),
// 10 reserved, the device type (16, 36 bytes) and software version (52, 36
// bytes) as NUL-padded texts. Off at the factory, with the prompt on.
QByteArray autoUpgradeRecord(const SimDeviceConfig &config)
{
    ParamRecordWriter record(88);
    record.u8(4, 0);
    record.u8(5, 1);
    QByteArray bytes = record.bytes();
    bytes.replace(16, qMin(36, config.model.toUtf8().size()), config.model.toUtf8().left(36));
    bytes.replace(52, qMin(36, config.firmware.toUtf8().size()), config.firmware.toUtf8().left(36));
    return bytes;
}

// Report servers (810), 160 bytes: size, two server addresses (4 and 68, 64
// bytes each), their ports (132, 136), the report types offered (140, a
// mask), the report type (144), the period (148) and the switch (149). No
// server at the factory; types 0 and 1 offered, reports off.
QByteArray reportServerRecord()
{
    ParamRecordWriter record(160);
    record.u32(132, 8080);
    record.u32(136, 8080);
    record.u32(140, 0x3);
    record.u32(144, 0);
    record.u8(148, 10);
    record.u8(149, 0);
    return record.bytes();
}

// The pages each flag of a restore of defaults (521) returns to their
// factory records: flag byte, then the parameter ids of its group. A page
// the device does not hold is passed over.
struct RestoreGroup
{
    int flagAt;
    QList<int> pages;
};

const QList<RestoreGroup> &restoreGroups()
{
    static const QList<RestoreGroup> groups{
        // display: picture, covers, on-screen text, image, fisheye, output
        {4, {508, 509, 573, 587, 591, 592, 711, 712, 807}},
        // recording: plans, encoders, snapshots
        {5, {519, 520, 570, 571, 572, 585, 598, 599, 704, 815, 160825}},
        // network: addresses, services, platforms, servers, mail
        {6, {511, 512, 514, 529, 547, 548, 549, 563, 564, 578, 709, 717, 722, 804, 805, 809, 810, 813, 819,
             822, 825, 827, 863, 866, 872}},
        // alarms
        {7, {516, 517, 518, 531, 582, 716, 723, 808, 814, 818, 838, 861}},
        // device: serial port, PTZ, analogue channels, focus, zero channel
        {8, {504, 510, 597, 601, 714, 868}},
        // system: time, maintenance, automatic upgrade
        {9, {524, 525, 556}},
        // advanced: sound, switch
        {10, {581, 713}},
        // intelligent analysis
        {11, {522, 566, 568, 703, 705, 706, 707, 708, 724, 725, 726, 826}},
        // pairing: nothing devsim holds
        {12, {}},
    };
    return groups;
}

} // namespace

namespace factoryrecords {

void addUpkeep(const SimDeviceConfig &config, Pages &pages)
{
    pages[556].deviceRecord = autoUpgradeRecord(config);
    pages[810].deviceRecord = reportServerRecord();
    pages[kRestoreDefaultsId].deviceRecord = ParamRecordWriter(24).bytes();
}

void restoreDefaults(const QByteArray &restoreRecord, const Pages &factory, Pages &current)
{
    const QByteArray flags = restoreRecord;
    for (const RestoreGroup &group : restoreGroups()) {
        if (group.flagAt >= flags.size() || flags.at(group.flagAt) != 1)
            continue;
        for (int id : group.pages) {
            const auto original = factory.constFind(id);
            const auto held = current.find(id);
            if (original != factory.constEnd() && held != current.end())
                held.value() = original.value();
        }
    }
}

} // namespace factoryrecords
