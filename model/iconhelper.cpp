/*
 * Loads icons and overlay images from the skin into one shared store and hands out copies of them.
 * createChannelIcons and createMapIconsAndImages fill the store from the name tables below; the
 * getters only read it and load nothing themselves. Cruise icons are not stored, their path is
 * built at each call. The channel helpers at the end read the channel's device session and touch
 * none of the stored icons.
 */
#include "model/iconhelper.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"

#include <QHash>

namespace {

// The hashes are keyed by number so that a fill can test and skip each entry on its own; an image
// list is filled whole or left alone.
struct SharedIcons
{
    QHash<int, QIcon> channel;     // by state
    QHash<int, QIcon> domeChannel; // by state
    QHash<int, QIcon> group;       // 0 online, 1 offline
    QHash<int, QIcon> emapColour;  // by colour number
    QList<QImage> statusImages;
    QList<QImage> motionIoImages;
};

// Never destroyed before the process ends.
SharedIcons &sharedIcons()
{
    static SharedIcons icons;
    return icons;
}

struct ChannelIconName
{
    int state;
    const char *name;
};

// State 5 is also the icon of every state outside the table.
const ChannelIconName firstChannelIcons[] = {
    {0, "ch_offline"}, {1, "ch_online"}, {2, "ch_online+play"}, {3, "ch_offline+play"},
    {4, "ch_alarm"},   {5, "ch_alarm+play"}, {6, "ch_sleep"},
};

// Loaded in the later step. Between the two steps getChannelStateIcon answers states 7 to 10 with
// the icon of state 5.
const ChannelIconName laterChannelIcons[] = {
    {7, "localRec_ch_online"}, {8, "localRec_ch_offline"},
    {9, "ch_online+map"},      {10, "ch_offline+map"},
};

// The position is the colour number: 0 is the red swatch, 6 the white one.
const char *const emapColourNames[] = {
    "emap/red-color",  "emap/green-color", "emap/gray-color",  "emap/black-color",
    "emap/yellow-color", "emap/blue-color", "emap/white-color",
};

// Callers pick these images by position, so reordering the names would change what they draw.
const char *const statusImageNames[] = {
    "model/covered", "model/intelligent", "model/motion", "model/PIR",
    "model/recording", "model/IO", "model/PID", "model/LCD",
    "model/SOD", "model/PD", "model/FD", "model/CC",
};

const char *const motionIoImageNames[] = {
    "model/Green_Motion", "model/Red_Motion", "model/Green_IO",
    "model/Red_IO",       "model/Green_Pir",  "model/Red_Pir",
    "model/Continous",    "model/Red_Hdd",    "model/Red_preson",
};

struct CruiseIcon
{
    const char *name;
    const char *format;
};

// The position is the layout index: entry 0 is Cruise_1, entry 15 is Cruise_32. The format is kept
// per entry because the last four are svg and the others png.
const CruiseIcon cruiseIcons[] = {
    {"cruise/Cruise_1", "png"},    {"cruise/Cruise_4", "png"},    {"cruise/Cruise_6", "png"},
    {"cruise/Cruise_8", "png"},    {"cruise/Cruise_9", "png"},    {"cruise/Cruise_10", "png"},
    {"cruise/Cruise_10-1", "png"}, {"cruise/Cruise_13", "png"},   {"cruise/Cruise_13-1", "png"},
    {"cruise/Cruise_14", "png"},   {"cruise/Cruise_16", "png"},   {"cruise/Cruise_17", "png"},
    {"cruise/Cruise_19", "png"},   {"cruise/Cruise_22", "png"},   {"cruise/Cruise_25", "png"},
    {"cruise/Cruise_32", "svg"},   {"cruise/Cruise_48", "svg"},   {"cruise/Cruise_64", "svg"},
    {"cruise/Cruise_128", "svg"},
};

QIcon svgIcon(const QString &name)
{
    return QIcon(skinImagePath(name, true, QStringLiteral("svg")));
}

// Loads one state into both columns from files of the same name in two folders. An entry that
// exists is kept, so a repeated call changes nothing.
void addChannelIcon(const ChannelIconName &entry)
{
    SharedIcons &icons = sharedIcons();
    const QString name = QLatin1String(entry.name);
    if (!icons.channel.contains(entry.state))
        icons.channel.insert(entry.state, svgIcon(QStringLiteral("model/") + name));
    if (!icons.domeChannel.contains(entry.state))
        icons.domeChannel.insert(entry.state,
                                 svgIcon(QStringLiteral("model/Ball_machine/") + name));
}

void fillImageList(QList<QImage> &list, const char *const *names, int count)
{
    // Without this check a second call would append the images again and double the list.
    if (!list.isEmpty())
        return;
    for (int i = 0; i < count; ++i) {
        QImage image(skinImagePath(QLatin1String(names[i]), true, QStringLiteral("png")));
        // An image that fails to load is appended as a null image, so those after it keep their
        // positions.
        list.append(image.convertToFormat(QImage::Format_ARGB32));
    }
}

} // namespace

QIcon getChannelStateIcon(int state, bool ptzDome)
{
    const QHash<int, QIcon> &column = ptzDome ? sharedIcons().domeChannel : sharedIcons().channel;
    const bool known = (state >= 0 && state <= 10);
    // Two fallbacks lead to state 5: a number outside 0 to 10, such as 12, is replaced before the
    // lookup, and a known state that is not loaded yet takes the default value. With nothing
    // loaded both give an empty icon.
    return column.value(known ? state : 5, column.value(5));
}

QIcon getChannelOnlineIcon(bool online, bool ptzDome)
{
    return getChannelStateIcon(online ? 1 : 0, ptzDome);
}

QIcon getGroupIcon(bool offline)
{
    return sharedIcons().group.value(offline ? 1 : 0);
}

QIcon getEmapColorIcon(int colour)
{
    return sharedIcons().emapColour.value(colour);
}

QList<QImage> getChannelStatusImages()
{
    return sharedIcons().statusImages;
}

QList<QImage> getMotionIoImages()
{
    return sharedIcons().motionIoImages;
}

QString getCruiseIconPath(int layoutIndex)
{
    const int count = int(sizeof(cruiseIcons) / sizeof(cruiseIcons[0]));
    if (layoutIndex < 0 || layoutIndex >= count)
        return QString();
    const CruiseIcon &icon = cruiseIcons[layoutIndex];
    return skinImagePath(QLatin1String(icon.name), true, QLatin1String(icon.format));
}

void createChannelIcons()
{
    for (const ChannelIconName &entry : firstChannelIcons)
        addChannelIcon(entry);
    SharedIcons &icons = sharedIcons();
    if (!icons.group.contains(0))
        icons.group.insert(0, svgIcon(QStringLiteral("model/grp_online")));
    if (!icons.group.contains(1))
        icons.group.insert(1, svgIcon(QStringLiteral("model/grp_offline")));
}

void createMapIconsAndImages()
{
    for (const ChannelIconName &entry : laterChannelIcons)
        addChannelIcon(entry);
    SharedIcons &icons = sharedIcons();
    const int colourCount = int(sizeof(emapColourNames) / sizeof(emapColourNames[0]));
    for (int colour = 0; colour < colourCount; ++colour) {
        if (!icons.emapColour.contains(colour))
            icons.emapColour.insert(
                colour, QIcon(skinImagePath(QLatin1String(emapColourNames[colour]), true,
                                            QStringLiteral("png"))));
    }
    fillImageList(icons.statusImages, statusImageNames,
                  int(sizeof(statusImageNames) / sizeof(statusImageNames[0])));
    fillImageList(icons.motionIoImages, motionIoImageNames,
                  int(sizeof(motionIoImageNames) / sizeof(motionIoImageNames[0])));
}

int getChannelFactoryType(ktChannelData *channel)
{
    const DeviceIteminfo *device = channel ? channel->device() : nullptr;
    return device ? device->FactoryType : 4;
}

bool channelUsesOwnSdk(ktChannelData *channel)
{
    const DeviceIteminfo *device = channel ? channel->device() : nullptr;
    return device && device->hasParamApi();
}

QString getChannelDefaultName(ktChannelData *channel)
{
    return getChannelDefaultName(channel, channel->device());
}

QString getChannelDefaultName(ktChannelData *channel, const DeviceIteminfo *device)
{
    // A negative count is raised to 0 before the cast, which would otherwise make it a huge
    // unsigned number and every channel analog.
    const qulonglong analogCount = qulonglong(qMax(0, device ? device->AnalogNum : 0));
    const qulonglong index = channel->channelNo();
    // Channel numbers start at 0, analog ones first. With 4 analog channels, channel 3 gets text
    // 1161 and number 4, channel 4 gets text 1162 and number 1.
    if (index < analogCount)
        return QStringLiteral("%1%2").arg(LanguageTable::text(1161)).arg(index + 1, 0, 10);
    return QStringLiteral("%1%2").arg(LanguageTable::text(1162)).arg(index - analogCount + 1, 0, 10);
}
