#include "faceID/ktpersonmanagementmodel.h"

bool personModelLoaded = false;

KTPersonManagementModel::KTPersonManagementModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KTPersonManagementModel::~KTPersonManagementModel() = default;

int KTPersonManagementModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : persons.size();
}

int KTPersonManagementModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : headers.size();
}

QVariant KTPersonManagementModel::data(const QModelIndex &, int) const { return QVariant(); }
QVariant KTPersonManagementModel::headerData(int, Qt::Orientation, int) const { return QVariant(); }
Qt::ItemFlags KTPersonManagementModel::flags(const QModelIndex &) const { return Qt::NoItemFlags; }
bool KTPersonManagementModel::setData(const QModelIndex &, const QVariant &, int) { return false; }
void KTPersonManagementModel::setDeviceFaces(QList<QJsonObject>, qint64) {}
void KTPersonManagementModel::clearPersons() {}
QMap<int, KTPersonData *> KTPersonManagementModel::findByName(const QString &) const { return {}; }
KTPersonData *KTPersonManagementModel::personAt(int row) const { return persons.value(row); }
KTPersonData *KTPersonManagementModel::personByFaceId(int faceId) const { return personsByFaceId.value(faceId); }
QJsonObject KTPersonManagementModel::faceJson(int faceId) const { return faceJsonById.value(faceId); }
QList<KTPersonData *> KTPersonManagementModel::checkedPersons() const { return {}; }
void KTPersonManagementModel::resetModel() { beginResetModel(); endResetModel(); }
void KTPersonManagementModel::updateHeaderCheckState() {}
void KTPersonManagementModel::oncheckstatechange(int) {}
void KTPersonManagementModel::customEvent(QEvent *) {}
void KTPersonManagementModel::mergeStoredPersons(QMap<int, KTPersonData *>) {}
void KTPersonManagementModel::deleteStoredPersons() {}
