#pragma once

// A client of the device management tests: databases from the templates with
// devices, groups and channels stored as the device table stores them, and
// the application-wide objects made and started as start-up makes and starts
// them (the device list and the tree loaded from those rows). The devices are
// of a vendor no dispatch knows, so no login reaches the network. The brand is
// read from a "default.ini" as start-up reads it.

#include "app/startupsteps.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "support/fakedevice.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

namespace DeviceGroupsClient {

using BaseQueries::count;

// A TGroup row; its id.
inline qulonglong storeGroup(const QString &name, qulonglong parentId, int groupType)
{
    qulonglong id = 0;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("INSERT INTO TGroup(Name,parentID,GroupType) VALUES(:Name,:parentID,:GroupType)"));
        query.bindValue(QStringLiteral(":Name"), name);
        query.bindValue(QStringLiteral(":parentID"), parentId);
        query.bindValue(QStringLiteral(":GroupType"), groupType);
        if (query.exec())
            id = query.lastInsertId().toULongLong();
    });
    return id;
}

// A device with its group under parentGroup and one channel per number,
// named as the device table names them; the device's id.
inline qulonglong storeDevice(const QString &name, int channels, qulonglong parentGroup, int analog = 0)
{
    const qulonglong groupId = storeGroup(name, parentGroup, 1);
    qulonglong deviceId = 0;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral(
            "INSERT INTO TDevice(Address,Port,User,Password,ChannelNum,Name,FactoryType,GroupID,AnalogNum) "
            "VALUES('127.0.0.1',:Port,'admin','',:ChannelNum,:Name,99,:GroupID,:AnalogNum)"));
        // A port of its own per device: the add dialog refuses a second device on one address and port.
        query.bindValue(QStringLiteral(":Port"), int(20000 + groupId));
        query.bindValue(QStringLiteral(":ChannelNum"), channels);
        query.bindValue(QStringLiteral(":Name"), name);
        query.bindValue(QStringLiteral(":GroupID"), groupId);
        query.bindValue(QStringLiteral(":AnalogNum"), analog);
        if (!query.exec())
            return;
        deviceId = query.lastInsertId().toULongLong();
        for (int number = 0; number < channels; ++number) {
            query.prepare(QStringLiteral(
                "INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO) VALUES(:Name,:GroupID,:DeviceID,:NO)"));
            query.bindValue(QStringLiteral(":Name"), QStringLiteral("%1 CH%2").arg(name).arg(number + 1));
            query.bindValue(QStringLiteral(":GroupID"), groupId);
            query.bindValue(QStringLiteral(":DeviceID"), deviceId);
            query.bindValue(QStringLiteral(":NO"), number);
            query.exec();
        }
    });
    return deviceId;
}

// The brand of this run, written into a "default.ini" below folder and read
// as start-up reads it. One file per brand: settings files read in the same
// second may come from the settings cache.
inline void setBrand(const QString &folder, const QString &brand)
{
    QDir(folder).mkpath(brand);
    const QString path = folder + QLatin1Char('/') + brand + QStringLiteral("/default.ini");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QStringLiteral("[function-customize]\ncompany_name=%1\nversion=1.0.0\n").arg(brand).toUtf8());
    file.close();
    StartupSteps::applyDeploymentDefaults(path);
}

// Stands in for the main window: told when the start-up data is loaded.
class StartWindow : public QObject
{
public:
    bool loaded = false;

protected:
    bool event(QEvent *event) override
    {
        if (static_cast<int>(event->type()) == Model_ServiceLocator::ServicesLoadedEvent)
            loaded = true;
        return QObject::event(event);
    }
};

// The application-wide objects made and started as start-up makes and starts
// them, with the stand-in main window; stop() logs every device out and
// deletes them again.
class StartedClient
{
public:
    void start()
    {
        m_locator = new Model_ServiceLocator;
        Model_ServiceLocator::createCoreObjects(m_locator);
        Model_ServiceLocator::createObjects(m_locator);
        m_window = new StartWindow;
        Model_ServiceLocator::setMainWindow(m_window);
        Model_ServiceLocator::startServices(m_locator);
    }

    // Whether the start-up data is loaded.
    bool loaded() const { return m_window != nullptr && m_window->loaded; }

    void stop()
    {
        if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
            devices->logoutAll();
        delete m_locator;
        m_locator = nullptr;
        Model_ServiceLocator::setMainWindow(nullptr);
        delete m_window;
        m_window = nullptr;
    }

private:
    Model_ServiceLocator *m_locator = nullptr;
    StartWindow *m_window = nullptr;
};

// The three databases from the templates in folder, with the schema of this
// version and two client accounts.
inline bool openDatabases(const QString &folder)
{
    registerSqlCipherDriver();
    deviceLoginMode = 0;
    // As start-up sets it.
    getMaxPlaybackChannels() = 16;
    for (const char *name : {"base", "Alarm", "Local"}) {
        const QString file = QString::fromLatin1(name);
        if (!BaseQueries::startFromTemplate(file, folder + QLatin1Char('/') + file + QStringLiteral(".db")))
            return false;
    }
    upgradeBaseSchema();
    return BaseQueries::run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES('admin', 0)"))
           && BaseQueries::run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES('operator', 1)"));
}

// A device object whose live previews are open as far as the device layer
// can tell: what makes a session report its streams in use.
class StreamingDevice : public FakeDevice
{
public:
    StreamingDevice() { m_connection = this; }
    ~StreamingDevice() override { sweepDeviceContexts(this); }

    void openLive()
    {
        registerContext(new DevCallbackContext{nullptr, nullptr, this, DevOpCode::Preview, m_connection},
                        reinterpret_cast<void *>(quintptr(0x7000 + ++m_opened)));
    }

private:
    int m_opened = 0;
};

} // namespace DeviceGroupsClient
