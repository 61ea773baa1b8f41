#include "ai/library/ktfacegroupsconfigmodel.h"

#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

namespace {

int groupInt(const QJsonObject &group, const char *key)
{
    // A missing or non-numeric value reads 0.
    return group.value(QLatin1String(key)).toInt(0);
}

} // namespace

KTFaceGroupsConfigModel::KTFaceGroupsConfigModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_header << QString() << LanguageTable::text(722) << LanguageTable::text(54) << LanguageTable::text(1010)
             << LanguageTable::text(75);
}

KTFaceGroupsConfigModel::~KTFaceGroupsConfigModel()
{
    qDeleteAll(m_groups);
}

int KTFaceGroupsConfigModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_groups.size();
}

int KTFaceGroupsConfigModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_header.size();
}

QVariant KTFaceGroupsConfigModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_groups.size())
        return QVariant();
    const QJsonObject &group = *m_groups.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::EditRole:
        if (index.column() == 1)
            return group.value(QLatin1String("Name")).toString();
        return QVariant();
    case PolicyRole:
    case EditPolicyRole:
        return groupInt(group, "Policy");
    case CanDelRole:
        return groupInt(group, "CanDel");
    case EnabledRole:
        return groupInt(group, "Enabled");
    case GroupIdRole:
        return groupInt(group, "Id");
    default:
        return QVariant();
    }
}

bool KTFaceGroupsConfigModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_groups.size())
        return false;
    QJsonObject &group = *m_groups[index.row()];
    switch (role) {
    case PolicyRole:
        group.insert(QStringLiteral("Policy"), value.toInt());
        break;
    case Qt::EditRole:
        group.insert(QStringLiteral("Name"), value.toString());
        break;
    case EnabledRole:
        group.insert(QStringLiteral("Enabled"), value.toInt());
        break;
    default:
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant KTFaceGroupsConfigModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return section >= 0 && section < m_header.size() ? m_header.at(section) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags KTFaceGroupsConfigModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void KTFaceGroupsConfigModel::setGroups(const QList<QJsonObject> &groups)
{
    beginResetModel();
    qDeleteAll(m_groups);
    m_groups.clear();
    for (const QJsonObject &group : groups)
        m_groups.append(new QJsonObject(group));
    endResetModel();
}

void KTFaceGroupsConfigModel::appendGroupsTo(QJsonArray &out) const
{
    for (const QJsonObject *group : m_groups)
        out.append(*group);
}

QStringList KTFaceGroupsConfigModel::groupNames() const
{
    QStringList names;
    for (const QJsonObject *group : m_groups)
        names << group->value(QLatin1String("Name")).toString();
    return names;
}

void KTFaceGroupsConfigModel::setdataChange(KTAlarmConfigBtn *btn)
{
    if (btn == nullptr || btn->row < 0 || btn->row >= m_groups.size())
        return;
    m_groups[btn->row]->insert(QStringLiteral("Enabled"), btn->getStatus() ? 1 : 0);
}
