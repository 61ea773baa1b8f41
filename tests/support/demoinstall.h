#pragma once

#include "support/clientdriver.h"
#include "support/democonfig.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace DemoConfig {

// zelvo-demodevices stores the devices of the configuration file in the
// database of program's home. False, with the tool's complaint in error,
// when it failed.
inline bool storeDevices(const QString &configPath, const QString &program, QString *error = nullptr)
{
    QProcess tool;
    tool.start(binFile(QStringLiteral("zelvo-demodevices")),
               {QStringLiteral("--config"), configPath, QStringLiteral("--client"), program});
    if (!tool.waitForFinished(TestTimeScale::ms(60000)) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(tool.readAllStandardError());
        return false;
    }
    return true;
}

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
    return storeDevices(path, ClientDriver::program(), error);
}

// A "KTNet.ini" in folder that sends the client's LAN searches and P2P id
// look-ups to devsim's discovery port on loopback, for ZELVO_KTNET_INI. The
// file's path; empty when devsim gave no port or the file failed.
inline QString writeSearchIni(DevsimProcess &devsim, const QString &folder)
{
    const int discovery = devsim.control(QJsonObject{{"cmd", "ports"}}).value(QLatin1String("discovery")).toInt();
    if (discovery <= 0)
        return QString();
    QFile ini(folder + QStringLiteral("/KTNet.ini"));
    const QByteArray text = QStringLiteral("search_addr=127.0.0.1\nsearch_port=%1\n").arg(discovery).toUtf8();
    if (!ini.open(QIODevice::WriteOnly) || ini.write(text) != text.size())
        return QString();
    return ini.fileName();
}

// A program folder of its own for a brand build: the start-up reads
// "default.ini" beside the program, so folder gets the program copied and
// the build's "default.ini" with the company name replaced; the rest of the
// build is linked. The program's path; empty, with the reason in error,
// when a file failed.
inline QString brandProgram(const QString &folder, const QByteArray &company, QString *error = nullptr)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make %1").arg(folder));
    const QDir bin(qEnvironmentVariable("ZELVO_BIN_DIR"));
    for (const QFileInfo &entry : bin.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = folder + QLatin1Char('/') + entry.fileName();
        if (entry.fileName() == QLatin1String("Zelvo Pro")) {
            if (!QFile::copy(entry.absoluteFilePath(), target))
                return fail(QStringLiteral("cannot copy %1").arg(entry.absoluteFilePath()));
        } else if (entry.fileName() == QLatin1String("default.ini")) {
            QFile source(entry.absoluteFilePath());
            if (!source.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read %1").arg(entry.absoluteFilePath()));
            QByteArray text = source.readAll();
            const int at = text.indexOf("company_name=");
            if (at < 0)
                return fail(QStringLiteral("no company_name in %1").arg(entry.absoluteFilePath()));
            const int end = text.indexOf('\n', at);
            text.replace(at, (end < 0 ? text.size() : end) - at, "company_name=" + company);
            QFile brand(target);
            if (!brand.open(QIODevice::WriteOnly) || brand.write(text) != text.size())
                return fail(QStringLiteral("cannot write %1").arg(target));
        } else if (!QFile::link(entry.absoluteFilePath(), target)) {
            return fail(QStringLiteral("cannot link %1").arg(target));
        }
    }
    return folder + QStringLiteral("/Zelvo Pro");
}

// The real-client tests' demo: devsim started on the demo with small
// pictures and its devices stored in the client's database, the written
// configuration at path. False, with the reason in error, when either failed.
inline bool startSmallDemo(DevsimProcess &devsim, const QString &path, QString *error)
{
    const QJsonObject config = small(160, 160);
    if (!devsim.start(config)) {
        if (error)
            *error = devsim.errorText();
        return false;
    }
    return installDevices(devsim, config, path, error);
}

} // namespace DemoConfig
