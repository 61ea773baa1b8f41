#pragma once

#include <QList>
#include <QMap>
#include <QSet>

#include <functional>

class ktChannelData;
class ktGroupData;
class ktItemData;

// The check boxes of the pages that show the tree: which value a role reads and
// writes on a node, how a tick spreads down and a group's tick follows its
// children, and the limits a new tick meets. The model notifies and keeps the lists.
namespace TreeModelChecks {

// The check value a role reads and writes on every node.
int value(const ktItemData *item, int role);
void setValue(ktItemData *item, int role, uint v);

bool isChannel(const ktItemData *item);
ktChannelData *asChannel(ktItemData *item);
ktGroupData *asGroup(ktItemData *item);
// The first direct child that is a channel, or null.
ktChannelData *firstChannelChild(ktItemData *item);
// Every channel below the node, depth first in child order.
void channelsBelow(ktItemData *item, QList<ktChannelData *> &out);
// The node is top itself or lies below it.
bool isWithin(const ktItemData *node, const ktItemData *top);

// Whether a node of the item type shows a check box of the check role (the
// data answer is then its value, else "no check box").
bool showsCheckBox(int role, int itemType);

// A group's check from its children's: partial children checked in part, full
// children fully checked out of counted: 0 nothing, 2 every counted child, else 1.
int groupState(int partial, int full, int counted);

// The node's value goes to its channels and device groups, all the way down;
// visited is told of every node it reached, in tree order, and whether its
// value changed.
void spreadDown(ktItemData *item, int role, const std::function<void(ktItemData *, bool)> &visited);

// The channels of the map whose check of the role is full (2) or any (not 0).
QList<ktChannelData *> fullyChecked(const QMap<qulonglong, ktChannelData *> &channels, int role);
QList<ktChannelData *> anyChecked(const QMap<qulonglong, ktChannelData *> &channels, int role);
// Pages that take the channels of one device or group: every other channel
// (keep false) loses its check.
void uncheckOthers(const QMap<qulonglong, ktChannelData *> &channels, int role,
                   const std::function<bool(const ktChannelData *)> &keep);

// The group's check from its children's. For the record-strategy and
// custom-group alarm checks only the channels the account may record count.
void recomputeGroup(ktItemData *group, int role, const std::function<bool(ktChannelData *)> &mayRecord);

// The refusals of a new tick, as text ids; 0 when it is allowed.
// Remote or local playback with listed channels already ticked.
int playbackRefusal(bool singleChannel, int listed, int maxChannels);
// A device group for face devices or human-and-vehicle search.
int deviceGroupRefusal(int otherCheckedGroups, bool hasSubgroups);
// A channel for those pages, with the devices whose channels are listed.
int deviceChannelRefusal(const QSet<qulonglong> &listedDevices, qulonglong deviceId);

// At most this many devices take part in face-device and human-and-vehicle pages.
constexpr int maxCheckedDevices = 3;

} // namespace TreeModelChecks
