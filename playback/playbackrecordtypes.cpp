/*
 * Turns the choices of the two option panels into record-type masks and decides which items the
 * compact panel offers. The full panel goes through boxMask, which joins table entries from
 * boxCodes; the compact panel gets its items from itemList and turns a chosen code into a mask
 * with itemMask. Both mask functions take the device side as a flag, because the same type can
 * have different bits on an IPC and a recorder.
 */
#include "playback/playbackrecordtypes.h"

namespace PlaybackRecordTypes {

namespace {

// One row per Box value; the rows must keep the order of the enum, as boxBits indexes them
// directly.
struct BoxCodes
{
    int ipc;
    int recorder;
};

// Indexed by Box. The smart box of an IPC is decimal 1000, as the devices read it.
const BoxCodes boxCodes[BoxCount] = {
    {-1, -1},
    {0x1, 0x1},
    {0x4, 0x8},
    {0x2, 0x4},
    {0x1402, 0x2},
    {1000, 0x80},
    {0x400, 0x10000},
    {0x40000, 0x40000},
    {0x100, 0x100},
    {0x10, 0x10},
    {0x20, 0x20},
    {0x40, 0x40},
    {0x7927270, 0x7927270},
    {0x1000, 0x20000},
    {0x200000, 0x200000},
};

// The IPC side maps item codes onto bit sets first, then each bit onto the
// device's type bits.
int ipcBitValue(int bit)
{
    switch (bit) {
    case 0: return -1;
    case 1: return 0x1;
    case 2:
    case 3: return 0x2;
    case 4: return 0x4;
    case 5:
    case 7: return 0x10;
    case 6: return 0x8;
    case 8: return 0x20;
    case 9:
    case 14: return 0x80;
    case 10:
    case 15: return 0x100;
    case 11: return 0x40;
    case 12:
    case 18: return 0x400;
    case 13: return 0x800;
    case 16: return 0x200;
    case 20: return 0x1000;
    // Bits without a type add nothing to the mask.
    default: return 0;
    }
}

int indexOfCode(const QVector<Item> &items, int code)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).code == code)
            return i;
    }
    return -1;
}

// Present exactly when the capability holds.
void followCapability(QVector<Item> &items, bool capable, const Item &item)
{
    // Matched by code alone, so an item already listed under another text keeps that text and is
    // not doubled. A newly added item goes to the end.
    const int index = indexOfCode(items, item.code);
    if (capable && index < 0)
        items.append(item);
    else if (!capable && index >= 0)
        items.remove(index);
}

bool isDvrKind(int kind)
{
    return kind == 0 || kind == 6;
}

} // namespace

int boxBits(Box box, bool ipcDevice)
{
    // Keeps the table lookup inside its bounds; an unknown box has no bits.
    if (box < 0 || box >= BoxCount)
        return 0;
    return ipcDevice ? boxCodes[box].ipc : boxCodes[box].recorder;
}

int boxMask(const QVector<bool> &checked, bool allFullyChecked, bool ipcDevice)
{
    if (allFullyChecked)
        return -1;
    // Joined as unsigned and converted back at the end, so the sign bit is handled like the
    // others. Normal and motion give 0x1 | 0x4 = 0x5 for a recorder, but 0x1 | 0x2 = 0x3 for an
    // IPC.
    quint32 mask = 0;
    // Boxes beyond the end of a short vector count as unchecked.
    for (int box = 0; box < BoxCount && box < checked.size(); ++box) {
        if (checked.at(box))
            mask |= quint32(boxBits(Box(box), ipcDevice));
    }
    return int(mask);
}

int itemMask(int itemCode, bool ipcDevice)
{
    if (!ipcDevice) {
        switch (itemCode) {
        case 0: return -1;
        case 1: return 0x1;
        case 2: return 0x2;
        case 3: return 0x4;
        case 4: return 0x8;
        case 9: return 0x80;
        case 18: return 0x10000;
        case 20: return 0x20000;
        case 21: return 0x200000;
        default: return 0;
        }
    }
    quint32 bits = 0;
    // Sets bits 0 to 20; bit 0 maps to -1, so the mask for every type comes out as -1.
    if (itemCode == 0)
        bits = (1u << 21) - 1;
    else if (itemCode == 2)
        bits = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4);
    else if (itemCode > 0 && itemCode < 32)
        bits = 1u << itemCode;
    quint32 mask = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (bits & (1u << bit))
            mask |= quint32(ipcBitValue(bit));
    }
    return int(mask);
}

// The rules run in order and later ones win: some replace the whole list, others add or drop
// single items. Moving a replacement further down would discard the adjustments made before it.
QVector<Item> itemList(const DeviceTraits &traits)
{
    const bool noDevice = traits.deviceKind < 0;
    QVector<Item> items = {{0, 14}, {1, 49}, {2, 1}, {3, 146}, {4, 847}, {18, 189}, {9, 846}};
    if (!(traits.brand001 && (noDevice || isDvrKind(traits.deviceKind))))
        items.append({20, 1301});
    if (traits.brand001 && traits.deviceKind == 3) {
        if (traits.firstModelFlag) {
            items = {{0, 14}, {3, 146}};
        } else {
            // Codes 2 and 4 carry each other's usual texts here; the capability rules below keep
            // them, as they compare codes only.
            items = {{0, 14}, {1, 49}, {4, 1}, {3, 146}, {2, 847}};
            if (traits.supportPirRecord)
                items.append({18, 189});
        }
    }
    // Without a login device the capability flags say nothing, so the list stays as built so far.
    if (!noDevice) {
        followCapability(items, traits.supportHumanVehicleSearch, {9, 846});
        followCapability(items, traits.supportPirRecord, {18, 189});
        if (isDvrKind(traits.deviceKind)) {
            // On these kinds, a device without alarm input loses both items 2 and 4.
            followCapability(items, traits.alarmInput, {2, 1});
            followCapability(items, traits.alarmInput, {4, 847});
        }
        if (traits.secondModelFlag)
            items = {{0, 14}, {1, 49}, {3, 146}};
        if (traits.lowTypeSeries)
            items = {{1, 133}, {3, 146}};
        if (traits.listedModel)
            items = {{1, 1432}, {3, 1433}, {21, 1434}};
        // Comes after the replacements so that the item survives them, and checks first because
        // the listed-model list already holds code 21.
        if (indexOfCode(items, 21) < 0 && traits.controlBit139)
            items.append({21, 1434});
    }
    return items;
}

} // namespace PlaybackRecordTypes
