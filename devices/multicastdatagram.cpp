#include "devices/multicastdatagram.h"

#include "devices/multicast.pb.h"
#include "services/deviceslogging.h"

#include <google/protobuf/stubs/logging.h>

#include <QUuid>

#include <mutex>

namespace MulticastDatagram {

QByteArray frame(const multicast::Multicast &message)
{
    const size_t size = message.ByteSizeLong();
    QByteArray datagram(int(size) + 2, Qt::Uninitialized);
    datagram[0] = char(0x11);
    datagram[1] = char(0xAA);
    if (!message.SerializeToArray(datagram.data() + 2, int(size)))
        return QByteArray();
    return datagram;
}

bool unframe(const QByteArray &datagram, multicast::Multicast &message)
{
    if (datagram.size() < 2)
        return false;
    return message.ParseFromArray(datagram.constData() + 2, datagram.size() - 2);
}

QByteArray newVia()
{
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

namespace {

void logThroughCategory(google::protobuf::LogLevel level, const char *file, int line,
                        const std::string &message)
{
    Q_UNUSED(file)
    Q_UNUSED(line)
    // Texts of received fields never reach this line: the library names the
    // field and the fault only.
    if (level >= google::protobuf::LOGLEVEL_FATAL)
        qCWarning(lcDevices, "message library: %s", message.c_str());
    else
        qCDebug(lcDevices, "message library: %s", message.c_str());
}

} // namespace

void routeLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { google::protobuf::SetLogHandler(&logThroughCategory); });
}

} // namespace MulticastDatagram
