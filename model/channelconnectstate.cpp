/*
 * Maps one connect status to three display values: status 6, for instance, gives 3 as device
 * state, 0 for the switch alarm and 2 in the device view.
 */
#include "model/channelconnectstate.h"

namespace ChannelConnectState {

namespace {
bool isConnected(int connectStatus)
{
    return connectStatus == 2 || connectStatus == 3;
}
} // namespace

int deviceState(int connectStatus)
{
    if (isConnected(connectStatus))
        return 0;
    return connectStatus == 6 ? 3 : 2;
}

int switchAlarmOffline(int connectStatus)
{
    return deviceState(connectStatus) == 2 ? 2 : 0;
}

int deviceViewOffline(int connectStatus)
{
    return isConnected(connectStatus) ? 0 : 2;
}

} // namespace ChannelConnectState
