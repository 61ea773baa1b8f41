#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

// The managed PoE switch of a device of class "switch" (configuration key
// "switch", docs/devsim "Managed PoE switches"): its ports, its PoE budget, the
// devices it sees behind each port and the faults its JSON interface shows.

// A device the switch sees: behind one of its ports, or listed beside them.
struct SimSwitchPeer
{
    QString mac;     // "dev_mac", as the configuration gives it
    QString ip;      // "dev_ip": a text only, nothing connects to it
    QString name;    // "dev_name"
    QString version; // "dev_ver"
    quint64 type = 0; // "dev_type": the device type word
};

struct SimSwitchPort
{
    int index = 0;            // the port number, from 1
    QString name;             // "port_name": "Eth<n>" for PoE ports, "G<n>" for uplinks
    QString category;         // "poe" or "uplink" (other texts pass through)
    QString bandwidth;        // "10M", "100M" or "1000M"
    QString linkState;        // "online" or "offline" (other texts pass through)
    bool poe = false;         // "poe_switch": the port's PoE output is on
    QString outputPower;      // what the port draws while online with PoE on, "6.5W"
    int rate = 0;             // "port_rate": 1 10M, 2 100M, 3 1000M, other auto
    int duplex = 1;           // "port_duplex"
    bool flowControl = false; // "flow_ctrl"
    bool portSwitch = true;   // "port_switch": the port is switched on
    bool farSwitch = false;   // "far_switch": long-distance mode (10M over up to 250 m)
    int portType = 1;         // "port_type": 0 or 1 electrical, 2 optical
    quint64 deviceType = 0;   // "device_type" of the status reply
    QString ip;               // "ip" of the status reply
    QString alias;            // "alias" of the status reply
    int multiChannel = 0;     // "multi_channel": 1 one device, 2 several (take the topology's), 0 none
    quint64 sendRate = 0;     // bytes per second while the link is up
    quint64 receiveRate = 0;

    bool online() const { return linkState != QLatin1String("offline"); }
};

// How the switch answers one of its paths instead of serving it.
struct SimSwitchFault
{
    int status = 200;   // an HTTP status other than 200 answers {"error_code": errorCode}
    QString errorCode = QStringLiteral("request_failed");
    int delayMs = 0;    // the answer is held back so long
    bool silent = false; // the request is never answered
    bool raw = false;    // "body": answered with rawBody as it is (not JSON), with status
    QByteArray rawBody;

    bool active() const { return status != 200 || delayMs > 0 || silent || raw; }
};

// An entry of the switch's own log.
struct SimSwitchLogEntry
{
    QString mainType; // "System", "Operate", "Account" or "Alarm"
    QString subType;
    QDateTime at;     // on the device's clock
    int port = -1;    // -1: the entry names no port
    QString ip;
};

struct SimSwitchConfig
{
    static constexpr int kDeviceClass = 7; // "class": "switch"

    // The device type words of the two front panels the client knows.
    static constexpr quint64 kFourPortType = 0x4B540700012F0501ULL;
    static constexpr quint64 kEightPortType = 0x4B540700012F0901ULL;

    static constexpr const char *kBroadcastPath = "/API/switch/broadcast/Get";
    static constexpr const char *kStatusPath = "/API/switch/portConfig/status/Get";
    static constexpr const char *kInfoPath = "/API/switch/portConfig/info/Get";
    static constexpr const char *kClearPath = "/API/switch/portConfig/status/Clear";

    // The configuration paths (switchsettings.cpp).
    static constexpr const char *kGeneralGetPath = "/API/switch/SystemConfig/General/Get";
    static constexpr const char *kGeneralSetPath = "/API/switch/SystemConfig/General/Set";
    static constexpr const char *kUserGetPath = "/API/switch/SystemConfig/User/Get";
    static constexpr const char *kUserSetPath = "/API/switch/SystemConfig/User/Set";
    static constexpr const char *kNetGetPath = "/API/switch/NetworkConfig/NetBase/Get";
    static constexpr const char *kNetSetPath = "/API/switch/NetworkConfig/NetBase/Set";
    static constexpr const char *kInfoSetPath = "/API/switch/portConfig/info/Set";
    static constexpr const char *kResetPath = "/API/switch/Maintenance/Reset/Set";
    static constexpr const char *kRebootPath = "/API/switch/Maintenance/DeviceReboot/Set";
    static constexpr const char *kUpgradeTokenPath = "/API/switch/Maintenance/SystemUpgrade/Token";
    static constexpr const char *kUpgradePath = "/API/switch/Maintenance/SystemUpgrade/Upgrade";
    static constexpr const char *kLogSearchPath = "/API/switch/Maintenance/Log/Search";
    static constexpr const char *kLogTokenPath = "/API/switch/Maintenance/Log/Token";
    static constexpr const char *kLogDownloadPath = "/API/switch/Maintenance/Log/Download";

    quint64 devType = kEightPortType; // "dev_type", else from "model": "4port" or "8port"
    QList<SimSwitchPort> ports;       // ascending by index
    QString poeMax = QStringLiteral("120W");
    QString poeMin = QStringLiteral("0W");
    QString poePower; // empty: the sum of what the ports draw now
    QString poePeak;  // empty: the highest power seen
    QMap<int, QList<SimSwitchPeer>> neighbours; // by port
    QList<SimSwitchPeer> otherDevices;
    QHash<QByteArray, SimSwitchFault> faults;   // by path

    QString deviceName;  // "name": "device_name"; empty: the device's name
    QString modelName = QStringLiteral("KS-PoE8G1"); // "model_name": "device_type" of the general page
    qint64 serial = 20240001; // "serial": "device_id"
    // "permission": what the switch's user may do; every key true by default.
    QJsonObject permission;
    QJsonObject wan;        // "wan": the eight address keys of the network page
    int rebootMs = 5000;    // "reboot_seconds": how long a reboot keeps the switch away
    QList<SimSwitchLogEntry> log; // "log"; empty: a day's start made at first use

    // The five permission keys.
    static QStringList permissionKeys();

    // Reads "switch" (an absent object gives the default 8-port switch with
    // its uplink G1); false with the reason when a value is unusable.
    static bool parse(const QJsonObject &object, SimSwitchConfig &config, QString &error);
    // A power as the switch writes it: "6.5W", "120W".
    static bool isWattText(const QString &text);
    // The paths the switch serves, and among them the four of its ports' state.
    static bool isSwitchPath(const QByteArray &path);
    static bool isPortPath(const QByteArray &path);
    // "100M" as 100; 0 for a text that names no speed.
    static int megabits(const QString &bandwidth);
    // A "dev_type" as the configuration may give it: a number, decimal text,
    // or one of "switch", "nvr", "dvr", "ipc".
    static bool typeFromJson(const QJsonValue &value, quint64 &type);
    // A type word for a reply: a number up to 2^53; a larger one is held as a
    // marked text that jsonText writes as a number with every digit, as
    // Qt's writer keeps only a double's.
    static QJsonValue typeJson(quint64 type);
    // Compact JSON text of a reply, its type words written whole.
    static QByteArray jsonText(const QJsonObject &object);
};
