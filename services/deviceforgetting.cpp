#include "services/deviceforgetting.h"

#include <QPair>

namespace {

using Holder = QPair<DeviceForgetting::Step, DeviceForgetting *>;

// Never freed: the alarm table, a function static, removes itself at exit,
// when a static list of this file might have gone already.
QList<Holder> &registered()
{
    static auto *holders = new QList<Holder>;
    return *holders;
}

} // namespace

void DeviceForgetting::add(Step step, DeviceForgetting *holder)
{
    if (holder != nullptr && !holders(step).contains(holder))
        registered().append(Holder(step, holder));
}

void DeviceForgetting::remove(DeviceForgetting *holder)
{
    QList<Holder> &all = registered();
    for (int i = all.size() - 1; i >= 0; --i) {
        if (all.at(i).second == holder)
            all.removeAt(i);
    }
}

QList<DeviceForgetting *> DeviceForgetting::holders(Step step)
{
    QList<DeviceForgetting *> out;
    for (const Holder &holder : qAsConst(registered())) {
        if (holder.first == step)
            out.append(holder.second);
    }
    return out;
}

void DeviceForgetting::forget(Step step, DeviceIteminfo *device, int flag)
{
    // A holder that goes while another forgets is not called any more.
    const QList<DeviceForgetting *> current = holders(step);
    for (DeviceForgetting *holder : current) {
        if (holders(step).contains(holder))
            holder->forgetDevice(device, flag);
    }
}
