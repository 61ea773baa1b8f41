#pragma once

#include <QList>

class DeviceIteminfo;

// What holds a device session besides the device list: the alarm table (the
// device's alarm linkage and recordings), the switch events and the alarm
// reports the distributors cache. A holder adds itself for its step when it
// is made and removes itself when it goes; the device list lets every holder
// of a step forget the device at the moment it changes or deletes it, so that
// no page keeps a session that is about to change or be freed. GUI thread.
class DeviceForgetting
{
public:
    // The moments of a change or deletion, in the order the device list
    // reaches them.
    enum Step {
        // Before the device is logged out to be changed (flag 1) or deleted
        // (flag 0): its alarm linkage ends and its alarm recordings stop.
        AlarmLinkage,
        // The device is deleted and its deletion logged: its switch events go...
        SwitchEvents,
        // ...then the alarm reports cached for it.
        AlarmReports
    };

    virtual ~DeviceForgetting() = default;

    // Every holder added for the step forgets the device, in the order they
    // were added; flag as the step says (0 after AlarmLinkage).
    static void forget(Step step, DeviceIteminfo *device, int flag = 0);

    static void add(Step step, DeviceForgetting *holder);
    static void remove(DeviceForgetting *holder);
    // The holders of the step, in the order they were added.
    static QList<DeviceForgetting *> holders(Step step);

protected:
    virtual void forgetDevice(DeviceIteminfo *device, int flag) = 0;
};
