#pragma once

// Hands the LAN search page one datagram as its multicast worker does and
// waits until the page's inbox has taken it in, checks of found devices sent.
#include "devices/widget_device_online.h"

#include <QByteArray>
#include <QTest>

namespace OnlinePageIntake {

inline bool feed(Widget_Device_Online &page, const QByteArray &datagram)
{
    page.recv_search(datagram);
    return QTest::qWaitFor([&page] { return page.intakeIdle(); });
}

} // namespace OnlinePageIntake
