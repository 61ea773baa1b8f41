#pragma once

// The session of devsim's recorder "rec" as the device list makes it: the
// maker's SDK (vendor 0), user admin, device ID 1. The caller logs it in once
// its channel lookup knows the session.

#include "comm/deviceiteminfo.h"
#include "support/devsimprocess.h"

inline DeviceIteminfo *newDevsimRecorderSession(const DevsimProcess &devsim, const char *password, int channels)
{
    auto *session = new DeviceIteminfo(true);
    session->ID = 1;
    session->Name = QStringLiteral("rec");
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = quint16(devsim.devicePort(QStringLiteral("rec")));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(password);
    session->FactoryType = 0;
    session->ChannelNum = channels;
    return session;
}
