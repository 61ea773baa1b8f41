#include "services/ktequipmenttable.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupchtable.h"
#include "model/ktgroupdata.h"
#include "model/ktgrouptable.h"
#include "services/ktchannelrighttable.h"
#include "services/ktdelgroupchannel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/passwordcipher.h"
#include "storage/sqltransactionguard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

// Scrambled form for binding; false when the value is too long to be kept.
bool scrambledCredential(const QString &plain, QVariant *out)
{
    if (plain.isEmpty()) {
        *out = QVariant(QVariant::String);
        return true;
    }
    const QString scrambled = encryptPasswordText(plain);
    if (scrambled.isNull())
        return false;
    *out = scrambled;
    return true;
}

bool deleteDeviceRow(qulonglong id, ktDataBase *db)
{
    QSqlQuery query(db->db);
    query.prepare(QStringLiteral("DELETE FROM TDevice WHERE ID = :ID"));
    query.bindValue(QStringLiteral(":ID"), id);
    if (db->exec(query))
        return true;
    qWarning() << "dev:" << id;
    return false;
}

struct DeviceUpdate
{
    bool withP2p = false;
    QVariant user;
    QVariant password;
    bool credentialsFit = true;
};

// Prepares the session on the calling thread, as the statement needs it.
DeviceUpdate prepareUpdate(DeviceIteminfo *device)
{
    DeviceUpdate update;
    device->AgreementType = KTEquipmentTable::vendorText(device->FactoryType);
    update.withP2p = !device->P2PID.isEmpty();
    if (update.withP2p && device->FactoryType == 3)
        device->P2PID.clear();
    update.credentialsFit = scrambledCredential(device->User, &update.user)
        && scrambledCredential(device->Password, &update.password);
    return update;
}

bool runUpdate(DeviceIteminfo *device, const DeviceUpdate &update, ktDataBase *db)
{
    if (!update.credentialsFit) {
        qWarning() << "sql errno:" << "device user name or password longer than"
                   << PasswordCipher::MaxPlainBytes << "bytes, row not updated:" << device->ID;
        return false;
    }
    QSqlQuery query(db->db);
    if (update.withP2p) {
        query.prepare(QStringLiteral(
            "UPDATE TDevice SET Name = :Name, Address = :Address, DeviceID = :DeviceID,IDType = :IDType, "
            "Port = :Port, User = :User,Password = :Password, ChannelNum = :ChannelNum, IsVirtualDevice = "
            ":IsVirtualDevice, FactoryType = :FactoryType, encode = :encode, AgreementType = :AgreementType, "
            "EquipmentType = :EquipmentType, LoginType = :LoginType, P2PID = :P2PID, SupportFaceOP = "
            ":SupportFaceOP,AnalogNum = :AnalogNum , WebPort = :WebPort, MediaPort = :MediaPort, "
            "EnableHttpCheck = :EnableHttpCheck WHERE ID = :ID "));
    } else {
        query.prepare(QStringLiteral(
            "UPDATE TDevice SET Name = :Name, Address = :Address, IDType = :IDType, Port = :Port, User = "
            ":User,Password = :Password, ChannelNum = :ChannelNum, IsVirtualDevice = :IsVirtualDevice, "
            "FactoryType = :FactoryType, encode = :encode, AgreementType = :AgreementType, EquipmentType = "
            ":EquipmentType, LoginType = :LoginType, GroupID = :GroupID, SupportFaceOP = :SupportFaceOP,"
            "AnalogNum = :AnalogNum, WebPort = :WebPort, MediaPort = :MediaPort, EnableHttpCheck = "
            ":EnableHttpCheck WHERE ID = :ID "));
    }
    query.bindValue(QStringLiteral(":Name"), device->Name);
    query.bindValue(QStringLiteral(":Address"), device->Address);
    if (update.withP2p)
        query.bindValue(QStringLiteral(":DeviceID"), device->DeviceID);
    query.bindValue(QStringLiteral(":IDType"), device->IDType);
    query.bindValue(QStringLiteral(":Port"), static_cast<int>(device->Port));
    query.bindValue(QStringLiteral(":User"), update.user);
    query.bindValue(QStringLiteral(":Password"), update.password);
    query.bindValue(QStringLiteral(":ChannelNum"), static_cast<uint>(device->ChannelNum));
    query.bindValue(QStringLiteral(":IsVirtualDevice"), device->IsVirtualDevice);
    query.bindValue(QStringLiteral(":FactoryType"), device->FactoryType);
    query.bindValue(QStringLiteral(":encode"), device->encode);
    query.bindValue(QStringLiteral(":AgreementType"), device->AgreementType);
    query.bindValue(QStringLiteral(":EquipmentType"), device->EquipmentType);
    query.bindValue(QStringLiteral(":LoginType"), device->LoginType);
    if (update.withP2p)
        query.bindValue(QStringLiteral(":P2PID"), device->P2PID);
    else
        query.bindValue(QStringLiteral(":GroupID"), static_cast<qulonglong>(device->GroupID));
    query.bindValue(QStringLiteral(":SupportFaceOP"), device->SupportFaceOP);
    query.bindValue(QStringLiteral(":AnalogNum"), static_cast<uint>(device->AnalogNum));
    query.bindValue(QStringLiteral(":WebPort"), static_cast<int>(device->WebPort));
    query.bindValue(QStringLiteral(":MediaPort"), static_cast<int>(device->MediaPort));
    query.bindValue(QStringLiteral(":EnableHttpCheck"), device->EnableHttpCheck);
    query.bindValue(QStringLiteral(":ID"), device->ID);
    return db->exec(query);
}

// Nothing of the entry was kept: its objects must not carry ids of rows that
// do not exist.
void forgetStoredIds(const PendingDevice &entry)
{
    entry.group->m_id = 0;
    entry.device->ID = 0;
    entry.device->GroupID = 0;
    for (ktChannelData *channel : qAsConst(entry.channels)) {
        if (channel != nullptr)
            channel->m_id = 0;
    }
}

// Stores one pending device: node, row, channels and their rights, inside a
// savepoint so that a failing step leaves none of them behind.
bool storePendingDevice(PendingDevice &entry, ktDataBase *db)
{
    if (entry.device == nullptr || entry.group == nullptr)
        return false;
    if (!db->exec(QStringLiteral("SAVEPOINT device_add")))
        return false;
    bool ok = ktgroupTable(nullptr).insertGroup(entry.group, db);
    if (ok) {
        entry.device->GroupID = static_cast<qint64>(entry.group->m_id);
        ok = entry.device->insertRow(db);
    }
    if (ok && !entry.channels.isEmpty()) {
        ok = ktgroupChTable(nullptr).insertChannels(entry.device->ID, entry.group->m_id, db,
                                                   entry.channels);
        if (ok)
            ok = KTChannelRightTable(nullptr).grantFullRights(entry.channels, db);
    }
    if (ok)
        return db->exec(QStringLiteral("RELEASE device_add"));
    db->exec(QStringLiteral("ROLLBACK TO device_add"));
    db->exec(QStringLiteral("RELEASE device_add"));
    forgetStoredIds(entry);
    return false;
}

void runDelete(const QList<qulonglong> &groupIds, const QList<qulonglong> &deviceIds,
               const QList<qulonglong> &channelIds, const QList<KTDelGroupChannel::Row> &keptRows,
               const QPointer<QObject> &receiver, ktDataBase *db)
{
    bool ok = true;
    {
        SqlTransactionGuard guard(db);
        // A deleted channel whose kept row is not written would be lost at the
        // next start: then nothing of the deletion is written, and the event
        // reports the failure.
        if (!KTDelGroupChannel::insertRows(keptRows, db)) {
            guard.rollback();
            postDataBaseEvent(KTEquipmentTable::EventType, 2, 0, receiver);
            return;
        }
        if (!channelIds.isEmpty() && !ktgroupChTable(nullptr).deleteChannels(channelIds, db))
            ok = false;
        if (!groupIds.isEmpty() && !ktgroupTable(nullptr).deleteGroups(groupIds, db))
            ok = false;
        for (qulonglong id : deviceIds) {
            if (!deleteDeviceRow(id, db))
                ok = false;
        }
        // A commit that fails undoes every delete: report it, not the step results.
        if (guard.begun() && !guard.commit())
            ok = false;
    }
    postDataBaseEvent(KTEquipmentTable::EventType, 2, ok ? 1 : 0, receiver);
}

} // namespace

KTEquipmentTable::KTEquipmentTable(QObject *parent)
    : QObject(parent)
{
}

QString KTEquipmentTable::vendorText(int factoryType)
{
    switch (factoryType) {
    case 1:
        return LanguageTable::text(585);
    case 2:
        return LanguageTable::text(586);
    case 3:
        return LanguageTable::text(587);
    default:
        return LanguageTable::text(584);
    }
}

void KTEquipmentTable::loadDevices(QList<DeviceIteminfo *> &devices, QObject *receiver)
{
    QList<DeviceIteminfo *> *list = &devices;
    QThread *target = receiver != nullptr ? receiver->thread() : QCoreApplication::instance()->thread();
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([list, notify, target](ktDataBase *db) {
        const bool ok = db->exec(QStringLiteral(
            "SELECT ID, Address, DeviceID, IDType, Port, User, Password, ChannelNum, Name, IsVirtualDevice, "
            "FactoryType, encode, AgreementType, EquipmentType, LoginType, P2PID, GroupID, SupportFaceOP,"
            "AnalogNum,WebPort,MediaPort,EnableHttpCheck FROM TDevice"));
        if (ok) {
            QSqlQuery *query = db->query();
            while (query->next()) {
                auto *device = new DeviceIteminfo(true, nullptr);
                device->ID = query->value(0).toULongLong();
                device->Address = query->value(1).toString();
                device->IDType = query->value(3).toInt();
                device->Port = static_cast<quint16>(query->value(4).toUInt());
                device->User = decryptPasswordText(query->value(5).toString());
                device->Password = decryptPasswordText(query->value(6).toString());
                device->ChannelNum = static_cast<int>(query->value(7).toUInt());
                device->Name = query->value(8).toString();
                device->IsVirtualDevice = query->value(9).toBool();
                device->FactoryType = query->value(10).toInt();
                device->encode = query->value(11).toInt() != 0;
                device->EquipmentType = query->value(13).toString();
                device->LoginType = query->value(14).toInt();
                device->P2PID = query->value(15).toString();
                device->GroupID = query->value(16).toInt();
                device->SupportFaceOP = query->value(17).toBool();
                device->AnalogNum = static_cast<int>(query->value(18).toUInt());
                device->WebPort = static_cast<quint16>(query->value(19).toInt());
                device->MediaPort = static_cast<quint16>(query->value(20).toInt());
                device->EnableHttpCheck = query->value(21).toBool();
                if (!device->P2PID.isEmpty())
                    device->m_bHasP2PID = true;
                device->AgreementType = vendorText(device->FactoryType);
                device->moveToThread(target);
                list->append(device);
            }
        }
        postDataBaseEvent(EventType, 3, ok ? 1 : 0, notify);
    });
}

void KTEquipmentTable::addDevices(QMap<int, PendingDevice> &pending, QObject *receiver)
{
    // The work keeps its own copy of the entries: the caller may register the
    // next device in its map while these are stored. The entries' objects are
    // shared, and the ids the store gives them are what the caller reads.
    const QMap<int, PendingDevice> entries = pending;
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([entries, notify](ktDataBase *db) {
        int ok = 1;
        {
            SqlTransactionGuard guard(db);
            for (PendingDevice entry : entries) {
                if (!storePendingDevice(entry, db))
                    ok = 0;
            }
            if (guard.begun() && !guard.commit()) {
                // The rows went with the transaction.
                ok = 0;
                for (const PendingDevice &entry : entries) {
                    if (entry.device != nullptr && entry.group != nullptr)
                        forgetStoredIds(entry);
                }
            }
        }
        postDataBaseEvent(EventType, 4, ok, notify);
    });
}

void KTEquipmentTable::deleteDevice(qulonglong deviceId, QList<qulonglong> &groupIds,
                                    QList<qulonglong> &channelIds, QObject *receiver,
                                    const QList<ktChannelData *> &keptChannels)
{
    QList<qulonglong> devices{deviceId};
    deleteDevices(groupIds, devices, channelIds, receiver, keptChannels);
}

void KTEquipmentTable::deleteDevices(QList<qulonglong> &groupIds, QList<qulonglong> &deviceIds,
                                     QList<qulonglong> &channelIds, QObject *receiver,
                                     const QList<ktChannelData *> &keptChannels)
{
    const QList<qulonglong> groups = groupIds;
    const QList<qulonglong> devices = deviceIds;
    const QList<qulonglong> channels = channelIds;
    const QList<KTDelGroupChannel::Row> keptRows = KTDelGroupChannel::rowsOf(keptChannels);
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([=](ktDataBase *db) {
        runDelete(groups, devices, channels, keptRows, notify, db);
    });
}

void KTEquipmentTable::updateDeviceAsync(DeviceIteminfo *device, QObject *receiver)
{
    if (device == nullptr)
        return;
    const DeviceUpdate update = prepareUpdate(device);
    const QPointer<QObject> notify(receiver);
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([device, update, notify](ktDataBase *db) {
        const bool ok = runUpdate(device, update, db);
        postDataBaseEvent(EventType, 1, ok ? 1 : 0, notify);
    });
}

int KTEquipmentTable::updateDevice(DeviceIteminfo *device)
{
    if (device == nullptr)
        return 0;
    const DeviceUpdate update = prepareUpdate(device);
    bool ok = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([device, &update, &ok](ktDataBase *db) {
        ok = runUpdate(device, update, db);
    });
    return ok ? 1 : 0;
}

void KTEquipmentTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    struct Migration
    {
        const char *probe;
        const char *add;
        const char *fill;
    };
    static const Migration migrations[] = {
        {"SELECT AnalogNum FROM TDevice", "ALTER TABLE TDevice ADD AnalogNum INTEGER",
         "UPDATE TDevice SET AnalogNum = 0"},
        {"SELECT WebPort FROM TDevice", "ALTER TABLE TDevice ADD WebPort INTEGER",
         "UPDATE TDevice SET WebPort = 80"},
        {"SELECT MediaPort FROM TDevice", "ALTER TABLE TDevice ADD MediaPort INTEGER",
         "UPDATE TDevice SET MediaPort = 9000"},
        // "true" is no keyword for the SQLite of SQLCipher 3.4, where it fails and
        // would leave every existing device with its HTTP check off; 1 is the same value.
        {"SELECT EnableHttpCheck FROM TDevice", "ALTER TABLE TDevice ADD EnableHttpCheck BOLB",
         "UPDATE TDevice SET EnableHttpCheck = 1"},
    };
    for (const Migration &migration : migrations) {
        if (query->exec(QLatin1String(migration.probe)))
            continue;
        if (query->exec(QLatin1String(migration.add)))
            query->exec(QLatin1String(migration.fill));
    }
}
