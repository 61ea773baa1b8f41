#pragma once

#include "playbackpictures.h"
#include "media/mediasource.h"
#include "switch/switchconfig.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The simulator's configuration: a list of devices read from a JSON file.
struct SimUser
{
    QString name;
    QString password;
    bool locked = false;
    bool admin = false;
    bool ptz = true;      // the PTZ right
    QString level;        // ONVIF user level: "admin", "operator" or "user"
};

// The ONVIF side of a device with "vendor": "onvif" (docs/devsim "ONVIF devices").
struct SimOnvifConfig
{
    bool httpDigest = false;  // "auth": "digest" (HTTP digest) or "wsse" (UsernameToken digest)
    int rebootMs = 2000;      // how long the device is unreachable after SystemReboot
    int rtspPort = 0;         // the port its streams are served on; 0: one the system gives
    QString manufacturer = QStringLiteral("Devsim");
    QString hardwareId;       // default: the model
    bool osd = true;          // the media service offers GetOSDs/SetOSD
    bool firmwareUpgrade = true; // the device service offers StartFirmwareUpgrade
    int discoveryPort = 3702; // WS-Discovery probes on 127.0.0.1 and the group; 0: a free port, -1: none
    QString location = QStringLiteral("devsim"); // its location scope
};

// The firmware a device offers and how its upgrade runs.
struct SimUpgradeConfig
{
    struct Step
    {
        int progress = 0; // percent
        int status = 0;   // the device's upgrade state: 3 while upgrading, 0 done
    };
    QString oldVersion;   // default: the device's firmware
    QString newVersion;   // default: the old version (nothing newer)
    QString model;        // default: the device's model
    QString message;
    // Progress messages of one upgrade, in order.
    QList<Step> steps{{0, 3}, {25, 3}, {50, 3}, {75, 3}, {100, 3}, {100, 0}};
    int stepMs = 500;     // between two progress messages
    bool restart = true;  // the device closes its SDK connections after the last one
    // Firmware files sent over the SDK: the largest the device takes.
    qint64 maxFileBytes = 64 * 1024 * 1024;
};

// The live video of a device's channels.
struct SimMediaConfig
{
    MediaEncoding main;     // 1920x1080 H.264, 4 Mbit/s
    MediaEncoding sub{QStringLiteral("h264"), 640, 360, 512000, 25, 60};
    int audioCodec = 0;     // CodecG711A or CodecG711U: a tone beside the pictures; 0 none
    int previewLimit = 64;  // media sessions the device serves at once
    int playbackLimit = 16; // record plays the device serves at once
};

// A block of recorded video: the same spans on each of its days and channels.
struct SimRecordingBlock
{
    struct Span
    {
        int beginSecond = 0;   // of the day, 0..86399
        int endSecond = 0;     // of the day, after begin, at most 86400
        quint32 type = 1;      // the record-type bit
        int fileSeconds = 3600; // files are cut at this length
        QVector<quint32> motionCells; // cells with motion, by row (recordings/motioncells.h)
    };
    QList<QDate> days;
    QList<int> channels;       // from 1; empty: every channel of the device
    QList<Span> spans;
};

// A parameter page's records as the configuration gives them, in place of
// the device's own (hex in the file).
struct SimParamPageConfig
{
    bool hasDeviceRecord = false;
    QByteArray deviceRecord;
    bool hasChannelRecords = false;
    QList<QByteArray> channelRecords;
};

// A device's own password and the means to reset it when it is forgotten.
struct SimPasswordConfig
{
    bool activated = true;      // the device has a password (multicast "activated")
    bool firstLogin = false;    // SDK logins answer "first login" until a password is set
    bool passwordEnc = true;    // new passwords come encrypted over HTTP
    // The rules a new password must meet (the "password" object of the
    // account rules).
    int minLength = 8;
    int maxLength = 16;
    int classesRequired = 2;
    QStringList classes{QStringLiteral("alpha"), QStringLiteral("ALPHA"), QStringLiteral("digit"),
                        QStringLiteral("special")};
    QString special = QStringLiteral("~!@#$%^&*()_+-=");
    bool notSameUser = true;
    QStringList deny;
    // Recovery: what the device offers and what it already holds.
    bool supportRecover = true;
    bool answerAllowed = true;
    bool certificateAllowed = true;
    bool superCodeAllowed = true;
    QString superCode;          // the device's super code; empty: none
    QList<int> questionIds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    int answerMinLength = 1;
    int answerMaxLength = 32;
    int iterations = 10000;     // of the answer hashes
    int saltLength = 32;        // bytes
    QList<int> presetQuestions; // recovery means set before start
    QStringList presetAnswers;
    bool presetCertificate = false;
    bool presetSuperCode = false;
    // The device info's "c32PasswordFlag": accounts keep 32-byte passwords
    // (message 505's long field) beside the 8-byte ones.
    bool longPasswords = true;
    // The login lock: after lockLimit wrong passwords in a row every SDK login
    // is answered "forbidden ip" (113) for lockSeconds.
    bool lockEnabled = false;
    int lockLimit = 5;
    int lockSeconds = 300;
    // P2P id exchange ("GET /v1/exchange?uid="): the current id of each uid.
    QMap<QString, QString> p2pExchange;
};

// How the device shows itself on the LAN: the address it reports and the
// two searches it answers.
struct SimLanConfig
{
    bool multicast = false;     // answers the multicast search and requests
    bool sdkDiscovery = true;   // answers the SDK LAN search
    QString devId;              // default: derived from the MAC address
    QString ip = QStringLiteral("127.0.0.1");
    QString netmask = QStringLiteral("255.0.0.0");
    QString gateway = QStringLiteral("127.0.0.1");
    bool supportModifyNet = true;
};

// Whose protocol a device speaks on its SDK port: the maker's own, or one of
// the other vendors' (docs/devsim "Vendors").
enum class SimVendor
{
    Maker,
    Hikvision,
    Dahua,
    Onvif
};

struct SimDeviceConfig
{
    QString id;          // what control commands and the ports file call the device
    int index = 0;       // place in the configuration, from 0
    QString name;
    SimVendor vendor = SimVendor::Maker;
    int deviceClass = 3; // bits 8..11 of HighType: 3 NVR, 4 IP camera, 6 hybrid, 0..2 DVR
    int port = 0;        // 0: a free port
    int httpPort = 0;    // 0: a free port, -1: no HTTP side
    int channels = 1;
    int analogChannels = 0;
    int alarmInputs = 0;
    int alarmOutputs = 0;
    int audioChannels = 0;
    int uiType = 0;
    int maxConnections = 16;  // logins (media links not counted)
    int connectionLimit = 64; // open connections per port, logged in or not
    int loginTimeoutMs = 5000; // a connection that has not logged in by then is closed
    bool https = false;       // the HTTP side speaks TLS with a certificate made at start
    QString certificateFile;  // not empty: the HTTPS key and certificate kept there between runs
    bool sdkOnWebPort = false; // a plain web port also takes SDK sessions (a client silent at first)
    QString serial;
    QString model;
    QString firmware;
    QString product;
    QString mac;
    QString p2pId;
    QString iotId;
    QString dateFormat = QStringLiteral("YYYY-MM-DD"); // of the device's date and time page
    quint64 devType = 0;        // "dev_type" of the login's device information
    QJsonObject httpDeviceInfo; // laid over the "data" of the login's device information
    QJsonArray channelInfo;     // per channel, laid over the login's default channel items
    QJsonObject capabilities; // device information fields passed through as they stand
    QJsonObject lights;         // floodlight, siren, red-blue light and USB state (docs/devsim "Lights")
    QJsonObject ptzLens;        // "ptz_lens": the channels' PTZ range and lens (docs/devsim "PTZ and lens")
    QJsonObject osd;            // "osd": the long name field and the clock block (docs/devsim "On-screen text")
    QJsonObject pushSubscribe;  // "push_subscribe": the alarm push subscription (docs/devsim "Push subscription")
    QJsonArray ipcSearch;       // "ipc_search": the IP devices a recorder finds on its network (docs/devsim "Parameter pages")
    QJsonObject ai;             // "ai": face groups, enrolled faces and snapshots (docs/devsim "AI face store")
    QJsonObject aiSetup;        // "ai_setup": the rule set-up of the AI functions (docs/devsim "AI set-up")
    QJsonObject occupancy;      // "occupancy": counted channels, groups, maps and pictures (docs/devsim "Occupancy")
    bool hasOccupancy = false;
    bool httpApi = true;        // false: no "/API/"; the web port serves the customer-code page
    bool webUi = false;         // "web_ui": "GET /?zelvo=1" serves the device's web page
    QJsonObject ipcParams;      // "ipc_params": IP-camera parameter blocks by channel (docs/devsim "Web configuration")
    QString customText = QStringLiteral("0"); // the customer-code page's "custom" element
    QStringList channelNames;   // the device's own channel names; default: CH1, IP_CH1, ...
    QList<int> disks{1};        // disk states, one per disk (at most 8)
    QJsonArray devicePages;     // "main" of the device page list
    SimUpgradeConfig upgrade;
    SimMediaConfig media;
    QList<SimRecordingBlock> recordings;
    QList<SimPicture> pictures;   // the snapshot pictures it keeps (docs/devsim "Pictures")
    QList<SimUser> users;
    QMap<int, SimParamPageConfig> params; // by parameter id
    QJsonArray logs;            // the device log's rows (docs/devsim "Device log")
    bool hasLogs = false;       // "logs" given: without it the log holds a week of factory rows
    int logChunkRows = 50;      // rows per part of a "LOG_getlogInfo" reply
    SimPasswordConfig password;
    SimLanConfig lan;
    SimOnvifConfig onvif;
    SimSwitchConfig switchConfig; // "switch": the managed PoE switch of class 7

    // A channel name as the device keeps it: at most 127 UTF-8 bytes.
    static QString boundedChannelName(const QString &name);
};

// A 64-bit unsigned number given as a JSON number or as decimal text.
bool unsigned64FromJson(const QJsonValue &value, quint64 &out);

struct SimConfig
{
    int controlPort = 0;
    // LAN discovery (UDP): -1 none, 0 a free port. Bound to discoveryAddress;
    // "0.0.0.0" also hears broadcasts (only inside a private network namespace).
    int discoveryPort = -1;
    QString discoveryAddress = QStringLiteral("127.0.0.1");
    QList<SimDeviceConfig> devices;

    // Reads the configuration; on failure returns false with the reason.
    static bool parse(const QByteArray &json, SimConfig &config, QString &error);
    static bool load(const QString &path, SimConfig &config, QString &error);
};
