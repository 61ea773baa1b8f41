#pragma once

// A recorder stored in the test's base database as the device table stores
// one: its group under the root group, the device row (127.0.0.1, user
// "admin") and one channel row per channel, named "Camera 01" and on.

#include "storage/ktdatabase.h"
#include "storage/passwordcipher.h"
#include "support/basequeries.h"

#include <QSqlQuery>
#include <QString>

namespace StoredRecorder {

struct Options
{
    int port = 0;
    int channels = 0;
    QString password;
    qulonglong groupId = 300;
    // The device's and its group's name.
    QString name = QStringLiteral("Warehouse NVR");
    // Whether the login asks for the web side's channel list.
    bool httpCheck = false;
    // The device's kind (0 the maker's, 1 Hikvision, 2 Dahua) and its analog channels.
    int factoryType = 0;
    int analogChannels = 0;
};

// The device row's id; 0 when a statement failed.
inline qulonglong store(const Options &options)
{
    qulonglong id = 0;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        QSqlQuery group(db->db);
        group.prepare(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID, GroupType) "
                                     "VALUES(:Group, :Name, 1, 1)"));
        group.bindValue(QStringLiteral(":Group"), options.groupId);
        group.bindValue(QStringLiteral(":Name"), options.name);
        if (!db->exec(group))
            return;
        QSqlQuery device(db->db);
        device.prepare(QStringLiteral(
            "INSERT INTO TDevice(Name, Address, Port, User, Password, ChannelNum, FactoryType, LoginType, GroupID, "
            "AnalogNum, WebPort, MediaPort, EnableHttpCheck) VALUES(:Name, '127.0.0.1', :Port, :User, "
            ":Password, :Channels, :FactoryType, 0, :Group, :Analog, 80, 9000, :HttpCheck)"));
        device.bindValue(QStringLiteral(":Name"), options.name);
        device.bindValue(QStringLiteral(":Port"), options.port);
        device.bindValue(QStringLiteral(":User"), encryptPasswordText(QStringLiteral("admin")));
        device.bindValue(QStringLiteral(":Password"), encryptPasswordText(options.password));
        device.bindValue(QStringLiteral(":Channels"), options.channels);
        device.bindValue(QStringLiteral(":Group"), options.groupId);
        device.bindValue(QStringLiteral(":HttpCheck"), options.httpCheck ? 1 : 0);
        device.bindValue(QStringLiteral(":FactoryType"), options.factoryType);
        device.bindValue(QStringLiteral(":Analog"), options.analogChannels);
        if (!db->exec(device))
            return;
        id = device.lastInsertId().toULongLong();
        for (int n = 0; n < options.channels; ++n) {
            QSqlQuery channel(db->db);
            channel.prepare(QStringLiteral("INSERT INTO TGroupChannel(Name, GroupID, DeviceID, NO, StreamType, "
                                           "Reserve2) VALUES(:Name, :Group, :DeviceID, :NO, 1, 0)"));
            channel.bindValue(QStringLiteral(":Name"), QStringLiteral("Camera %1").arg(n + 1, 2, 10, QLatin1Char('0')));
            channel.bindValue(QStringLiteral(":Group"), options.groupId);
            channel.bindValue(QStringLiteral(":DeviceID"), id);
            channel.bindValue(QStringLiteral(":NO"), n);
            db->exec(channel);
        }
    });
    return id;
}

} // namespace StoredRecorder
