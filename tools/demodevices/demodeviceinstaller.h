#pragma once

#include <QList>
#include <QObject>
#include <QString>

// Opens the client's databases of the current home as the client's start-up
// does (creating them from the templates beside the client when missing) and
// stores the demo devices there, as the device table's add path stores a
// device added with a known channel count: group under the root group, device
// row, channels, full channel rights and default alarm settings.
class DemoDeviceInstaller : public QObject
{
    Q_OBJECT
public:
    // One device of the demo configuration.
    struct Device
    {
        QString name;
        quint16 port = 0;
        int channels = 0;
        int analogChannels = 0;
        int factoryType = 0; // whose protocol the device speaks: 0 ours, 1 Hikvision, 2 Dahua
        QString user;
        QString password;
    };

    // clientPath: the client program; its folder holds "default.ini", the
    // language files and the database templates, its name names the settings.
    explicit DemoDeviceInstaller(const QString &clientPath, QObject *parent = nullptr);
    ~DemoDeviceInstaller() override;

    // The devices of a devsim configuration (every one must have a fixed port
    // and a user "admin"); false with the reason otherwise.
    static bool readDemoConfig(const QString &path, QList<Device> &devices, QString &error);

    // Settings, language and the "base" and "Alarm" databases; false with the
    // reason when the client's files cannot be made or opened.
    bool openClientDatabases(QString &error);
    // TDevice rows of the home; -1 when they cannot be counted.
    int configuredDeviceCount();
    // Stores the devices in one task; false when any of them was not stored.
    bool addDevices(const QList<Device> &devices, QString &error);
    void closeDatabases();

protected:
    void customEvent(QEvent *event) override;

private:
    QString m_clientPath;
    bool m_opened = false;
    int m_addResult = -1; // ok of event 1030 kind 4; -1 until it came
};
