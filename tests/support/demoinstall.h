#pragma once

#include "support/clientdriver.h"
#include "support/democonfig.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace DemoConfig {

// Stores the devices of config in the client's database the way run.sh
// stores the demo: written with the ports the running devsim chose into
// path, then handed to zelvo-demodevices. False, with the reason in error,
// when the file or the tool failed.
inline bool installDevices(const DevsimProcess &devsim, QJsonObject config, const QString &path,
                           QString *error = nullptr)
{
    config.insert(QStringLiteral("control_port"), devsim.controlPort());
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        const QString id = device.value(QLatin1String("id")).toString();
        device.insert(QStringLiteral("port"), devsim.devicePort(id));
        device.insert(QStringLiteral("http_port"), devsim.httpPort(id));
        devices.replace(i, device);
    }
    config.insert(QStringLiteral("devices"), devices);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(config).toJson()) <= 0) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    file.close();
    QProcess tool;
    tool.start(binFile(QStringLiteral("zelvo-demodevices")),
               {QStringLiteral("--config"), path, QStringLiteral("--client"), ClientDriver::program()});
    if (!tool.waitForFinished(TestTimeScale::ms(60000)) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(tool.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace DemoConfig
