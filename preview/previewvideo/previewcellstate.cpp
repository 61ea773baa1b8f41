/*
 * Reduces the facts about a channel to one state, then maps that state to a text id and a colour
 * tone. The first matching test wins, so their order is the ranking of the states.
 */
#include "preview/previewvideo/previewcellstate.h"

namespace PreviewCellState {

Kind kindOf(const Facts &facts)
{
    if (!facts.hasChannel)
        return Kind::None;
    if (!facts.deviceOnline)
        return Kind::DeviceOffline;
    // An offline channel with videoLoss set is reported as offline, because this test comes first.
    if (facts.connectStatus == 255)
        return Kind::ChannelOffline;
    if (facts.videoLoss)
        return Kind::VideoLoss;
    // Must precede the preview status test: connectStatus 6 with previewStatus 0 means asleep, not
    // offline.
    if (facts.connectStatus == 6 || facts.previewStatus == 6)
        return Kind::Asleep;
    // Without the device's word the tree's state stands.
    if (facts.previewStatus == 0 || facts.previewStatus == 3)
        return Kind::ChannelOffline;
    return Kind::Idle;
}

int textId(Kind kind)
{
    switch (kind) {
    case Kind::DeviceOffline:
        // The words of every page whose device is gone.
        return 2034;
    case Kind::ChannelOffline:
        return 67;
    case Kind::VideoLoss:
        return 803;
    case Kind::None:
    case Kind::Idle:
    case Kind::Asleep:
        break;
    }
    return 0;
}

int tone(Kind kind)
{
    switch (kind) {
    case Kind::DeviceOffline:
    case Kind::ChannelOffline:
        return 2;
    case Kind::VideoLoss:
        return 1;
    case Kind::None:
    case Kind::Idle:
    case Kind::Asleep:
        break;
    }
    return 0;
}

} // namespace PreviewCellState
