#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

class DeviceIteminfo;
class ktChannelData;

// Icons and overlay images that the device trees, the live cells, the e-map and
// the view cruises share. They are made once after login by the service
// locator and handed out as copies; before that the icons are empty and the
// image lists are empty.

// Channel icon of a tree state (0 offline, 1 online, 2 online and playing,
// 3 offline and playing, 4 alarm, 6 sleep, 7/8 local recording online/offline,
// 9/10 on a map online/offline; 5 and any other value alarm and playing).
QIcon getChannelStateIcon(int state, bool ptzDome);
QIcon getChannelOnlineIcon(bool online, bool ptzDome);
QIcon getGroupIcon(bool offline);
// E-map colour swatch 0 to 6; an empty icon for any other number.
QIcon getEmapColorIcon(int colour);

// Overlay images of the live cells, picked by position.
QList<QImage> getChannelStatusImages();
QList<QImage> getMotionIoImages();

// Icon path of split-screen layout 0 to 18; empty for other indexes.
QString getCruiseIconPath(int layoutIndex);

// Vendor type of the channel's device (0 own SDK, 1 Hikvision, 2 Dahua,
// 3 ONVIF); 4 without channel or device.
int getChannelFactoryType(ktChannelData *channel);
// True when the channel's device speaks the parameter interface (vendor 0 or 3).
bool channelUsesOwnSdk(ktChannelData *channel);
// "Analog"/"IP" style default name of a channel; the channel must have a device.
QString getChannelDefaultName(ktChannelData *channel);
// The same name by the given device's analog channel count (none: 0).
QString getChannelDefaultName(ktChannelData *channel, const DeviceIteminfo *device);

// Made by the service locator after login, each only while it does not exist.
// First the plain channel icons (both columns) and the group icons...
void createChannelIcons();
// ...later the local-recording and map icons, the e-map swatches and the two
// overlay image lists.
void createMapIconsAndImages();
