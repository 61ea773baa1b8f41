#include "ai/attendance/ktpersonmanagementmodel.h"

#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "ai/faceidlogging.h"
#include "ai/faces/facepagenames.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/qdatabaseevent.h"

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

bool personModelLoaded = false;

namespace PersonModelColumns {
// Titles of the nine columns, by UI text id; column 0 is the check box.
const int titleIds[] = {0, 157, 761, 1752, 1035, 1036, 1041, 1040, 817};
} // namespace PersonModelColumns

KTPersonManagementModel::KTPersonManagementModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    headers << QStringLiteral(" ");
    for (int i = 1; i < int(sizeof(PersonModelColumns::titleIds) / sizeof(int)); ++i)
        headers << LanguageTable::text(PersonModelColumns::titleIds[i]);
}

KTPersonManagementModel::~KTPersonManagementModel()
{
    // The persons are children of the model; the stored rows are not.
    qDeleteAll(storedPersons);
}

int KTPersonManagementModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : persons.size();
}

int KTPersonManagementModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : headers.size();
}

QVariant KTPersonManagementModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= persons.size() || index.column() >= headers.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    const KTPersonData *person = persons.at(index.row());
    if (role == Qt::CheckStateRole)
        return index.column() == 0 ? QVariant(person->checkState) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 1:
        return index.row() + 1;
    case 2:
        return person->name;
    case 3:
        return groupNameOf(person);
    case 4:
        return LanguageTable::text(person->sex != 0 ? 1018 : 1017);
    case 5:
        return person->age;
    case 6:
        return person->idCode;
    case 7:
        return person->phone;
    default:
        return QVariant();
    }
}

QVariant KTPersonManagementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers.size())
        return QVariant();
    return headers.at(section);
}

Qt::ItemFlags KTPersonManagementModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool KTPersonManagementModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid() || index.row() >= persons.size())
        return false;
    persons.at(index.row())->checkState = value.toInt();
    emit dataChanged(index, index, {Qt::CheckStateRole});
    updateHeaderCheckState();
    return true;
}

void KTPersonManagementModel::deleteStoredPersons()
{
    qDeleteAll(storedPersons);
    storedPersons.clear();
}

void KTPersonManagementModel::setDeviceFaces(QList<QJsonObject> faces, qint64 deviceId)
{
    qDeleteAll(persons);
    qDeleteAll(m_detached);
    m_detached.clear();
    persons.clear();
    personsByFaceId.clear();
    faceJsonById.clear();

    for (const QJsonObject &face : qAsConst(faces)) {
        auto *person = new KTPersonData;
        person->setParent(this);
        person->name = face.value(QLatin1String("Name")).toString();
        person->groupId = face.value(QLatin1String("GrpId")).toInt();
        person->sex = face.value(QLatin1String("Sex")).toInt();
        person->age = face.value(QLatin1String("Age")).toInt();
        person->idCode = face.value(QLatin1String("IdCode")).toString();
        person->phone = face.value(QLatin1String("Phone")).toString();
        person->feature = face.value(QLatin1String("Feature")).toString();
        person->featureVersion = face.value(QLatin1String("FtVersion")).toInt();
        person->deviceId = int(deviceId);
        person->faceId = face.value(QLatin1String("Id")).toInt();
        person->country = face.value(QLatin1String("Country")).toString();
        person->nation = face.value(QLatin1String("Nation")).toString();
        person->job = face.value(QLatin1String("Job")).toString();
        person->domicile = face.value(QLatin1String("Domicile")).toString();
        person->nativePlace = face.value(QLatin1String("NativePlace")).toString();
        person->email = face.value(QLatin1String("Email")).toString();
        person->remark = face.value(QLatin1String("Remark")).toString();
        persons.append(person);
        personsByFaceId.insert(person->faceId, person);
        faceJsonById.insert(person->faceId, face);
    }

    deleteStoredPersons();
    // Each read fills a map of its own; only the completion of the newest
    // one merges, so two pages loading in turn never share a map.
    ++m_loadsInFlight;
    m_mergeWanted = true;
    KTPersonnelManagementTable().getPersonnelInfo(this, deviceId);
}

void KTPersonManagementModel::clearPersons()
{
    beginResetModel();
    qDeleteAll(persons);
    qDeleteAll(m_detached);
    m_detached.clear();
    persons.clear();
    personsByFaceId.clear();
    faceJsonById.clear();
    // A read still running must not merge into the empty list: that would
    // delete every stored person of the device.
    m_mergeWanted = false;
    endResetModel();
    updateHeaderCheckState();
}

QMap<int, KTPersonData *> KTPersonManagementModel::findByName(const QString &name) const
{
    if (name.isEmpty())
        return personsByFaceId;
    QMap<int, KTPersonData *> found;
    for (auto it = personsByFaceId.cbegin(); it != personsByFaceId.cend(); ++it) {
        if (it.value()->name == name)
            found.insert(it.key(), it.value());
    }
    return found;
}

KTPersonData *KTPersonManagementModel::personAt(int row) const
{
    return persons.value(row, nullptr);
}

KTPersonData *KTPersonManagementModel::personByFaceId(int faceId) const
{
    return personsByFaceId.value(faceId, nullptr);
}

QJsonObject KTPersonManagementModel::faceJson(int faceId) const
{
    return faceJsonById.value(faceId);
}

QList<KTPersonData *> KTPersonManagementModel::checkedPersons() const
{
    QList<KTPersonData *> checked;
    for (KTPersonData *person : persons) {
        if (person->checkState == 2)
            checked.append(person);
    }
    return checked;
}

void KTPersonManagementModel::resetModel()
{
    beginResetModel();
    endResetModel();
}

void KTPersonManagementModel::updateHeaderCheckState()
{
    int checked = 0;
    for (const KTPersonData *person : qAsConst(persons)) {
        if (person->checkState == 2)
            ++checked;
    }
    emit checkstatetoheadview(checked == 0 ? 0 : (checked == persons.size() ? 2 : 1));
}

void KTPersonManagementModel::oncheckstatechange(int state)
{
    beginResetModel();
    for (KTPersonData *person : qAsConst(persons))
        person->checkState = state;
    endResetModel();
}

void KTPersonManagementModel::customEvent(QEvent *event)
{
    if (int(event->type()) != KTPersonnelManagementTable::LoadEventType)
        return;
    auto *done = static_cast<QDataBaseEvent *>(event);
    if (done->kind() != KTPersonnelManagementTable::LoadEventKind)
        return;
    KTPersonMap stored = KTPersonnelManagementTable::takePersons(event);
    if (m_loadsInFlight > 0)
        --m_loadsInFlight;
    // Reads complete in the order they were asked for: anything but the
    // newest read is stale, as is a read for persons cleared since.
    if (m_loadsInFlight > 0 || !m_mergeWanted || done->ok() == 0) {
        qDeleteAll(stored);
        return;
    }
    m_mergeWanted = false;
    mergeStoredPersons(stored);
}

namespace {

// True when a row holding stored would need no rewrite for person.
bool storesTheSame(const KTPersonData &person, const KTPersonData &stored)
{
    return person.name == stored.name && person.groupId == stored.groupId && person.sex == stored.sex
        && person.age == stored.age && person.idCode == stored.idCode && person.phone == stored.phone
        && person.feature == stored.feature && person.featureVersion == stored.featureVersion
        && person.deviceId == stored.deviceId && person.faceId == stored.faceId;
}

} // namespace

void KTPersonManagementModel::mergeStoredPersons(QMap<int, KTPersonData *> stored)
{
    // The stored rows were made on the database thread: they stay without
    // parent and the model deletes them itself.
    deleteStoredPersons();
    storedPersons = stored;

    QList<KTPersonData *> inserts;
    QList<KTPersonData *> updates;
    QList<KTPersonData *> deletes;
    for (auto it = storedPersons.cbegin(); it != storedPersons.cend(); ++it) {
        if (KTPersonData *person = personsByFaceId.value(it.key(), nullptr)) {
            person->id = it.value()->id;
            // Only the differences are written: a reload of an unchanged
            // device rewrites nothing.
            if (!storesTheSame(*person, *it.value()))
                updates.append(person);
        } else {
            deletes.append(it.value());
        }
    }
    for (auto it = personsByFaceId.cbegin(); it != personsByFaceId.cend(); ++it) {
        if (!storedPersons.contains(it.key()))
            inserts.append(it.value());
    }

    const bool written = (inserts.isEmpty() && updates.isEmpty() && deletes.isEmpty())
        || KTPersonnelManagementTable().updataPerSonnelInfo(inserts, updates, deletes);
    qCDebug(lcFaceId) << "person merge:" << inserts.size() << "new," << updates.size() << "changed,"
                      << deletes.size() << "gone, written" << written;

    if (!written) {
        // Readers may still hold persons handed out by findByName: they stay
        // alive until the next load, only the table shows none.
        m_detached += persons;
        persons.clear();
        personsByFaceId.clear();
    } else {
        readCorrections();
    }

    resetModel();
    updateHeaderCheckState();
    emit SaveFaceInfoFinished();
}

void KTPersonManagementModel::readCorrections()
{
    QList<int> ids;
    for (const KTPersonData *person : qAsConst(personsByFaceId)) {
        if (person->id != 0)
            ids.append(person->id);
    }
    if (ids.isEmpty())
        return;
    // One task for every person: thousands of blocking round trips to the
    // database thread would hold the window for seconds.
    QHash<int, QList<FillCheckRecord *>> read;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&ids, &read](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        // One statement for all: the corrections of every device are few
        // next to a statement per person.
        const QSet<int> wanted(ids.cbegin(), ids.cend());
        QSqlQuery query(*db->database());
        query.prepare(QStringLiteral("SELECT ID, personID, StartTime, EndTime, MainType, SubType, Remark FROM "
                                     "TAttendanceFillCheck ORDER BY ID;"));
        if (db->exec(query)) {
            while (query.next()) {
                const int personId = query.value(1).toInt();
                if (!wanted.contains(personId))
                    continue;
                QList<FillCheckRecord *> &entries = read[personId];
                auto *entry = new FillCheckRecord;
                entry->id = query.value(0).toInt();
                entry->personId = query.value(1).toInt();
                entry->startTime = query.value(2).toString();
                entry->endTime = query.value(3).toString();
                entry->mainType = query.value(4).toString();
                entry->subType = query.value(5).toString();
                entry->remark = query.value(6).toString();
                entries.append(entry);
            }
        }
    });
    for (KTPersonData *person : qAsConst(personsByFaceId)) {
        if (person->id != 0)
            person->fillChecks += read.take(person->id);
    }
    for (const QList<FillCheckRecord *> &left : qAsConst(read))
        qDeleteAll(left);
}

QString KTPersonManagementModel::groupNameOf(const KTPersonData *person) const
{
    if (person == nullptr)
        return QString();
    // The persons keep the device id in 32 bits.
    const DeviceIteminfo *device = currentDevice.data();
    if (device != nullptr && int(device->ID) != person->deviceId)
        device = nullptr;
    return faceGroupName(device, person->groupId);
}
