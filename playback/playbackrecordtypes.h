#pragma once

#include <QVector>

// The record-type rules of the search option panels, kept apart from the
// panels so that they can be checked without a window. A mask is what the
// record searches and the playback streams send as "record type"; -1 asks
// for every type. IPCs and recorders number the types differently.
namespace PlaybackRecordTypes {

// Boxes of the full panel, in their grid rows.
enum Box {
    BoxAll,
    BoxNormal,
    BoxIO,
    BoxMotion,
    BoxAlarm,
    BoxSmart,
    BoxPIR,
    BoxManual,
    BoxSensor,
    BoxPea,
    BoxAvd,
    BoxOsc,
    BoxInAll,
    BoxSD,
    BoxPerson,
    BoxCount
};

// The bits of one box in the chosen code set.
int boxBits(Box box, bool ipcDevice);
// The mask of the full panel: -1 while the "all" box is fully checked,
// else the bits of every checked box. checked is indexed by Box.
int boxMask(const QVector<bool> &checked, bool allFullyChecked, bool ipcDevice);

// The mask of one item code of the compact panel.
int itemMask(int itemCode, bool ipcDevice);

// One item of the compact panel's record-type list.
struct Item
{
    int code = 0;
    int textId = 0;
    bool operator==(const Item &other) const { return code == other.code && textId == other.textId; }
};

// What the compact panel's list depends on: the build's brand and the login
// device's kind and capabilities.
struct DeviceTraits
{
    bool brand001 = false;
    // -1 when there is no login device.
    int deviceKind = -1;
    bool firstModelFlag = false;
    bool secondModelFlag = false;
    bool lowTypeSeries = false;
    bool listedModel = false;
    bool supportPirRecord = false;
    bool supportHumanVehicleSearch = false;
    bool alarmInput = true;
    bool controlBit139 = false;
};

QVector<Item> itemList(const DeviceTraits &traits);

} // namespace PlaybackRecordTypes
