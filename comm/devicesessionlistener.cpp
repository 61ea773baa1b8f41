#include "comm/devicesessionlistener.h"

#include <atomic>

namespace {
std::atomic<DeviceSessionListener *> registeredListener{nullptr};
}

void DeviceSessionListener::setListener(DeviceSessionListener *listener)
{
    registeredListener.store(listener);
}

DeviceSessionListener *DeviceSessionListener::listener()
{
    return registeredListener.load();
}
