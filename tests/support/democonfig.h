#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QStringList>

// What the real-client tests share: the path of a built program or file, and
// devsim's demo configuration with small pictures (16:9, main and sub stream
// widths as given) and a two-second loop, so a stream's pictures code in moments.
// Only the devices the demo installer stores: those left for the LAN search
// ("lan_only") and the managed switch are dropped, and the Hikvision and
// Dahua devices unless asked for (the other tests look at the maker's four).
namespace DemoConfig {

inline QString binFile(const QString &name)
{
    return qEnvironmentVariable("ZELVO_BIN_DIR") + QLatin1Char('/') + name;
}

// The demo's managed PoE switch, which only the topology tests look at.
inline bool isSwitch(const QJsonObject &device)
{
    return device.value(QLatin1String("class")).toString() == QLatin1String("switch");
}

// A recorder or camera of the maker's own protocol (no "vendor", or "maker").
inline bool isMakerDevice(const QJsonObject &device)
{
    return device.value(QLatin1String("vendor")).toString(QStringLiteral("maker")) == QLatin1String("maker")
        && !isSwitch(device);
}

// The demo devices the real-client tests are written for. Devices the demo
// gains later, for capabilities of their own, stay out of those tests'
// configuration unless a test names them in `more`.
inline const QStringList &clientTestDevices()
{
    static const QStringList ids{QStringLiteral("nvr16"),        QStringLiteral("dvr4"),
                                 QStringLiteral("ipc-entrance"), QStringLiteral("ipc-parking"),
                                 QStringLiteral("hik-loading-bay"), QStringLiteral("dh-side-gate"),
                                 QStringLiteral("onvif-car-park")};
    return ids;
}

inline QJsonObject small(int mainWidth, int subWidth, bool vendorDevices = false, const QStringList &more = {})
{
    QFile file(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tools/devsim/demo.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    QJsonObject config = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = devices.size() - 1; i >= 0; --i) {
        const QJsonObject device = devices.at(i).toObject();
        const QString id = device.value(QLatin1String("id")).toString();
        if (!more.contains(id)
            && (!clientTestDevices().contains(id) || device.value(QLatin1String("lan_only")).toBool()
                || isSwitch(device) || (!vendorDevices && !isMakerDevice(device))))
            devices.removeAt(i);
    }
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        QJsonObject media = device.value(QLatin1String("media")).toObject();
        for (const QPair<const char *, int> &stream : {qMakePair<const char *, int>("main", mainWidth), qMakePair<const char *, int>("sub", subWidth)}) {
            QJsonObject shape = media.value(QLatin1String(stream.first)).toObject();
            shape.insert(QStringLiteral("width"), stream.second);
            shape.insert(QStringLiteral("height"), stream.second * 9 / 16);
            media.insert(QLatin1String(stream.first), shape);
        }
        media.insert(QStringLiteral("loop_seconds"), 2);
        device.insert(QStringLiteral("media"), media);
        devices.replace(i, device);
    }
    config.insert(QStringLiteral("devices"), devices);
    return config;
}

// The place of the device with that id in a configuration's device list (as
// the block strip names it); -1 when none has it.
inline int deviceIndex(const QJsonObject &config, const QString &id)
{
    const QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).toObject().value(QLatin1String("id")).toString() == id)
            return i;
    }
    return -1;
}

} // namespace DemoConfig
