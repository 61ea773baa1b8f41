#include "devices/deviceloginid.h"

#include <QString>

void classifyDeviceLoginId(QString &text, int &port, int &p2pType)
{
    Q_UNUSED(port)
    Q_UNUSED(p2pType)
    text = text.trimmed();
}
