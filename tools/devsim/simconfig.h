#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The simulator's configuration: a list of devices read from a JSON file.
struct SimUser
{
    QString name;
    QString password;
    bool locked = false;
    bool admin = false;
};

struct SimDeviceConfig
{
    QString id;          // what control commands and the ports file call the device
    QString name;
    int deviceClass = 3; // bits 8..11 of HighType: 3 NVR, 4 IP camera, 6 hybrid, 0..2 DVR
    int port = 0;        // 0: a free port
    int httpPort = 0;    // 0: a free port, -1: no HTTP side
    int channels = 1;
    int analogChannels = 0;
    int alarmInputs = 0;
    int alarmOutputs = 0;
    int audioChannels = 0;
    int uiType = 0;
    int maxConnections = 16;
    QString serial;
    QString model;
    QString firmware;
    QString product;
    QString mac;
    QString p2pId;
    QJsonObject capabilities; // device information fields passed through as they stand
    QList<SimUser> users;
};

struct SimConfig
{
    int controlPort = 0;
    QList<SimDeviceConfig> devices;

    // Reads the configuration; on failure returns false with the reason.
    static bool parse(const QByteArray &json, SimConfig &config, QString &error);
    static bool load(const QString &path, SimConfig &config, QString &error);
};
