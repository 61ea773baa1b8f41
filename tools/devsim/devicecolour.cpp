#include "devicecolour.h"

namespace DeviceColour {

QList<QByteArray> paramRecords(const SimDeviceConfig &config)
{
    Q_UNUSED(config)
    return {};
}

bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply)
{
    Q_UNUSED(device)
    Q_UNUSED(path)
    Q_UNUSED(body)
    Q_UNUSED(status)
    Q_UNUSED(reply)
    return false;
}

} // namespace DeviceColour
