#include "demodeviceinstaller.h"

#include "app/startupsteps.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/widget_device_table.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "services/ktequipmenttable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSqlQuery>

namespace DemoDevices {

// A new device as the device table registers it.
PendingDevice registerDevice(const DemoDeviceInstaller::Device &entry)
{
    auto *device = new DeviceIteminfo(true, nullptr);
    device->Name = entry.name;
    device->Address = QStringLiteral("127.0.0.1");
    device->Port = entry.port;
    device->User = entry.user;
    device->Password = entry.password;
    device->FactoryType = entry.factoryType;
    device->AgreementType = KTEquipmentTable::vendorText(entry.factoryType);
    device->LoginType = 0;
    device->ChannelNum = entry.channels;
    device->AnalogNum = entry.analogChannels;
    return widget_device_table::newDeviceEntry(device);
}

void freePending(QMap<int, PendingDevice> &pending)
{
    for (PendingDevice &entry : pending) {
        qDeleteAll(entry.channels);
        delete entry.group;
        delete entry.device;
    }
    pending.clear();
}

} // namespace DemoDevices

DemoDeviceInstaller::DemoDeviceInstaller(const QString &clientPath, QObject *parent)
    : QObject(parent)
    , m_clientPath(clientPath)
{
}

DemoDeviceInstaller::~DemoDeviceInstaller()
{
    closeDatabases();
}

bool DemoDeviceInstaller::readDemoConfig(const QString &path, QList<Device> &devices, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        error = QStringLiteral("%1: not a JSON object (%2)").arg(path, parseError.errorString());
        return false;
    }
    devices.clear();
    const QJsonArray list = document.object().value(QLatin1String("devices")).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        // Left for the LAN search to find (a new camera, a recorder not added yet).
        if (object.value(QLatin1String("lan_only")).toBool())
            continue;
        Device device;
        device.name = object.value(QLatin1String("name")).toString();
        const QString vendor = object.value(QLatin1String("vendor")).toString();
        // An ONVIF camera is reached at its web port, where its services are.
        const bool onvif = vendor == QLatin1String("onvif");
        const int port = object.value(QLatin1String(onvif ? "http_port" : "port")).toInt();
        device.channels = object.value(QLatin1String("channels")).toInt(1);
        device.analogChannels = object.value(QLatin1String("analog_channels")).toInt(0);
        if (vendor == QLatin1String("hikvision"))
            device.factoryType = 1;
        else if (vendor == QLatin1String("dahua"))
            device.factoryType = 2;
        else if (onvif)
            device.factoryType = 3;
        if (device.name.isEmpty() || port <= 0 || port > 65535) {
            error = QStringLiteral("%1: device \"%2\" needs a name and a fixed port")
                        .arg(path, object.value(QLatin1String("id")).toString());
            return false;
        }
        device.port = static_cast<quint16>(port);
        for (const QJsonValue &user : object.value(QLatin1String("users")).toArray()) {
            if (user.toObject().value(QLatin1String("name")).toString() == QLatin1String("admin")) {
                device.user = QStringLiteral("admin");
                device.password = user.toObject().value(QLatin1String("password")).toString();
            }
        }
        if (device.user.isEmpty()) {
            error = QStringLiteral("%1: device \"%2\" has no user \"admin\"").arg(path, device.name);
            return false;
        }
        devices << device;
    }
    if (devices.isEmpty()) {
        error = QStringLiteral("%1: no devices").arg(path);
        return false;
    }
    return true;
}

bool DemoDeviceInstaller::openClientDatabases(QString &error)
{
    // The names, settings file and databases the client's start-up uses.
    const QFileInfo client(m_clientPath);
    const QString programFolder = client.absolutePath();
    const QString baseName = client.completeBaseName();
    getAppBaseName() = baseName;
    getSettingsAppName() = baseName + QLatin1Char('/') + baseName.toLower();
    getStatusConfigName() = baseName + QStringLiteral("/statusConfig");
    registerSqlCipherDriver();

    const QString defaultIniPath = programFolder + QStringLiteral("/default.ini");
    if (!QFile::exists(defaultIniPath)) {
        error = QStringLiteral("%1 is missing").arg(defaultIniPath);
        return false;
    }
    const QString defaultVersion = StartupSteps::applyDeploymentDefaults(defaultIniPath);
    const QString userIni = getUserIniFileName();
    const QString backupFolder = QDir::homePath() + QLatin1Char('/') + baseName + QStringLiteral("/backup");
    if (StartupSteps::reconcileUserSettings(defaultIniPath, defaultVersion, userIni, backupFolder)
        == StartupSteps::SettingsReconcile::Failed) {
        error = QStringLiteral("the settings file %1 cannot be created").arg(userIni);
        return false;
    }
    syncUserSettings();
    const QString settingsFolder = getSettingsFolder();

    // Channel names carry the texts of the operator's language.
    LocalConfig *config = LocalConfig::instance();
    const StartupSteps::LanguageChoice choice =
        StartupSteps::chooseLanguage(getSettingUInt(config->languageCurrent));
    const QString languageFile = StartupSteps::languageFile(choice, programFolder);
    if (!languageFile.isEmpty())
        LanguageTable::load(programFolder + languageFile);

    const QString basePath = settingsFolder + QStringLiteral("/base.db");
    const QString templatePath = programFolder + QStringLiteral("/sqldatabase/base.db");
    if (!StartupSteps::prepareBaseDatabase(basePath, templatePath, backupFolder)) {
        error = QStringLiteral("%1 cannot be copied to %2").arg(templatePath, basePath);
        return false;
    }
    m_opened = true;
    if (!DataBaseWrap::instance(QStringLiteral("base"))->start(basePath)) {
        error = QStringLiteral("the database %1 does not open").arg(basePath);
        return false;
    }
    const QString alarmPath = settingsFolder + QStringLiteral("/Alarm.db");
    // Opened as the client opens it, journal included.
    DataBaseWrap::instance(QStringLiteral("Alarm"))->setJournalPath(settingsFolder + QStringLiteral("/Alarm.journal"));
    if (!StartupSteps::ensureDatabaseFile(alarmPath, programFolder + QStringLiteral("/sqldatabase/Alarm.db"))
        || !DataBaseWrap::instance(QStringLiteral("Alarm"))->start(alarmPath)) {
        error = QStringLiteral("the database %1 does not open").arg(alarmPath);
        return false;
    }
    upgradeBaseSchema();
    return true;
}

int DemoDeviceInstaller::configuredDeviceCount()
{
    int count = -1;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&count](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM TDevice")) && query.next())
            count = query.value(0).toInt();
    });
    return count;
}

bool DemoDeviceInstaller::addDevices(const QList<Device> &devices, QString &error)
{
    // The database task reads the map until it reports: kept on the heap so
    // that a task that never reports cannot outlive it.
    auto *entries = new QMap<int, PendingDevice>;
    QMap<int, PendingDevice> &pending = *entries;
    int number = 0;
    for (const Device &device : devices)
        pending.insert(++number, DemoDevices::registerDevice(device));

    m_addResult = -1;
    KTEquipmentTable(nullptr).addDevices(pending, this);
    const QDeadlineTimer deadline(60000);
    while (m_addResult < 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (m_addResult < 0) {
        // The task may still read the entries: they stay until the process ends.
        error = QStringLiteral("the device table did not answer");
        return false;
    }
    if (m_addResult != 1) {
        error = QStringLiteral("the device table refused the devices");
        DemoDevices::freePending(pending);
        delete entries;
        return false;
    }

    // The stored channels' default alarm settings, as the device table writes
    // them once its devices are stored.
    QList<qulonglong> channelIds;
    for (const PendingDevice &entry : qAsConst(pending)) {
        for (const ktChannelData *channel : entry.channels) {
            if (channel->m_id != 0)
                channelIds << channel->m_id;
        }
    }
    int written = 0;
    DataBaseWrap::instance(QStringLiteral("Alarm"))->sendSql([&channelIds, &written](ktDataBase *db) {
        const bool begun = db->exec(QStringLiteral("BEGIN IMMEDIATE"));
        written = KTChannelAlarmConfigTable::insertDefaults(db, channelIds);
        if (begun && !db->exec(QStringLiteral("COMMIT")))
            written = 0;
    });
    DemoDevices::freePending(pending);
    delete entries;
    if (written == 0 && !channelIds.isEmpty()) {
        error = QStringLiteral("the channels' alarm settings were not stored");
        return false;
    }
    return true;
}

void DemoDeviceInstaller::closeDatabases()
{
    if (!m_opened)
        return;
    m_opened = false;
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
}

void DemoDeviceInstaller::customEvent(QEvent *event)
{
    if (event->type() != static_cast<QEvent::Type>(QDataBaseEvent::DeviceTable))
        return;
    const auto *done = static_cast<QDataBaseEvent *>(event);
    if (done->kind() == 4)
        m_addResult = done->ok();
}
