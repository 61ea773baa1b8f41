/*
 * Keeps the face groups a device reported as table rows and turns them back into the body that
 * writes them. A read reply becomes a row map, the model takes that map in a reset, and the
 * delegate and cells then edit the JSON object inside each row. An edit replaces a single key, so
 * the rest of a group travels through unchanged. Persistent editors have to be opened again after
 * a reset, because the view drops them then.
 */
#include "ai/alarms/ktalarmfdmodel.h"

#include "core/languagetable.h"
#include "widgets/tables/persistenteditor.h"

#include <QJsonValue>

using AlarmChannelBits::wholeInt;

// A missing key and a stored 0 both come back as 0, so code that must tell them apart asks has()
// first, as data() and firstSimilarityOutOfRange() do.
int FaceGroupRecord::intValue(const QString &key) const
{
    return wholeInt(m_group.value(key));
}

QString FaceGroupRecord::name() const
{
    return m_group.value(QStringLiteral("Name")).toString();
}

QJsonArray FaceGroupRecord::array(const QString &key) const
{
    return m_group.value(key).toArray();
}

QJsonObject FaceGroupRecord::alarmOut() const
{
    return m_group.value(QStringLiteral("AlarmOut")).toObject();
}

// Inserting also adds a key the device did not send, so an edited group can go back with more keys
// than it came with.
void FaceGroupRecord::setInt(const QString &key, int value)
{
    m_group.insert(key, value);
}

void FaceGroupRecord::setName(const QString &name)
{
    m_group.insert(QStringLiteral("Name"), name);
}

void FaceGroupRecord::setArray(const QString &key, const QJsonArray &value)
{
    m_group.insert(key, value);
}

namespace FaceGroupJson {

QJsonObject readBody()
{
    const QJsonObject data{{QStringLiteral("TypeFlags"), 1},
                           {QStringLiteral("DefaultVal"), 0},
                           {QStringLiteral("WithInternal"), 0},
                           {QStringLiteral("SimpleInfo"), 0}};
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

FaceGroupRows parseReply(const QJsonObject &reply)
{
    FaceGroupRows rows;
    // A missing or mistyped level reads as an empty object or array, so a malformed reply gives no
    // rows instead of an error.
    const QJsonArray groups = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("Group")).toArray();
    for (int i = 0; i < groups.size(); ++i)
        rows.insert(i, FaceGroupRecord(groups.at(i).toObject()));
    return rows;
}

QJsonObject modifyBody(const FaceGroupRows &rows)
{
    QJsonArray groups;
    // The map runs in ascending key order, so groups read as rows 0, 1, 2 are written in that same
    // order.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        groups.append(it.value().toJson());
    const QJsonObject data{{QStringLiteral("Group"), groups}};
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

bool writeSucceeded(const QJsonObject &reply)
{
    const QJsonValue result = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("Result"));
    if (result.isArray()) {
        for (const QJsonValue &element : result.toArray()) {
            // Types count as well as values: [0, 0] passes, while [0, 3] and ["0"] fail at their
            // first bad element.
            if (!element.isDouble() || element.toDouble() != 0)
                return false;
        }
        return true;
    }
    if (result.isUndefined() || result.isNull())
        return true;
    // A lone number is accepted in place of the array; a string, boolean or object counts as
    // failure.
    return result.isDouble() && result.toDouble() == 0;
}

} // namespace FaceGroupJson

ktalarmFDmodel::ktalarmFDmodel(const QStringList &titles)
    : m_titles(titles)
{
    // The list position is the policy value: policy 1 shows text 1022. Reordering these would
    // rename the policies.
    m_policyNames << LanguageTable::text(1021) << LanguageTable::text(1022) << LanguageTable::text(1023);
}

int ktalarmFDmodel::rowCount(const QModelIndex &parent) const
{
    // A flat table must report no rows below a valid parent, since its cells have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int ktalarmFDmodel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

QVariant ktalarmFDmodel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QVariant();
}

QVariant ktalarmFDmodel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rows.contains(index.row()))
        return QVariant();
    // On a const map operator[] returns a copy, whose life this reference extends; nothing is
    // inserted.
    const FaceGroupRecord &row = m_rows[index.row()];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Yields an invalid variant for a key the group lacks, so an absent setting does not pass for
    // 0.
    const auto intOf = [&row](const char *key) -> QVariant {
        const QString name = QLatin1String(key);
        return row.has(name) ? QVariant(row.intValue(name)) : QVariant();
    };
    if (role == Qt::DisplayRole) {
        // Text is given just for a policy that cannot be switched. With "CanDel" non-zero the
        // value goes out through EditRole instead, and openPersistentEditors() relies on that
        // split to pick the rows for a combo.
        if (index.column() != PolicyColumn || row.intValue(QStringLiteral("CanDel")) != 0)
            return QVariant();
        const int policy = row.intValue(QStringLiteral("Policy"));
        return policy >= 0 && policy < m_policyNames.size() ? m_policyNames.at(policy) : QString();
    }
    if (role == AlarmOutRole && index.column() == LinkageColumn)
        return row.alarmOut();
    if (role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case PolicyIconColumn:
        return intOf("Policy");
    case NameColumn:
        return row.name();
    case EnableAlarmColumn:
        return intOf("EnableAlarm");
    case PolicyColumn:
        return row.intValue(QStringLiteral("CanDel")) != 0 ? intOf("Policy") : QVariant();
    case SimilarityColumn:
        return intOf("Similarity");
    case LinkageColumn:
    // Linkage and schedule are two views of the same "PolicyConfigs" array, so a change stored
    // through one column is what the other reads next.
    case ScheduleColumn:
        return row.array(QStringLiteral("PolicyConfigs"));
    case ChannelColumn:
        return row.array(QStringLiteral("EnableChnAlarm"));
    default:
        return QVariant();
    }
}

bool ktalarmFDmodel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The row must be known to exist before the non-const operator[] below, which would otherwise
    // insert an empty group that modifyBody() then sends.
    if (!value.isValid() || !index.isValid() || role != Qt::EditRole || !m_rows.contains(index.row()))
        return false;
    FaceGroupRecord &row = m_rows[index.row()];
    switch (index.column()) {
    case NameColumn:
        row.setName(value.toString());
        return true;
    case PolicyColumn:
    case PolicyIconColumn:
        // A group the device does not let switch ("CanDel" 0) keeps its
        // policy: the device would ignore the change and Save report success.
        if (row.intValue(QStringLiteral("CanDel")) == 0)
            return false;
        row.setInt(QStringLiteral("Policy"), value.toInt());
        if (index.column() == PolicyColumn)
            return true;
        // Icon and policy cell show one value, so a change made through the icon has to refresh
        // the range up to the policy column.
        emit dataChanged(index, index.sibling(index.row(), PolicyColumn));
        return true;
    case LinkageColumn:
    case ScheduleColumn:
        row.setArray(QStringLiteral("PolicyConfigs"), value.toJsonArray());
        return true;
    case ChannelColumn:
        row.setArray(QStringLiteral("EnableChnAlarm"), value.toJsonArray());
        return true;
    // The alarm switch and similarity are not stored here; they arrive through SetEnabledata() and
    // Setsimilaritydata().
    default:
        return false;
    }
}

Qt::ItemFlags ktalarmFDmodel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (index.column()) {
    case NameColumn:
    case EnableAlarmColumn:
    case PolicyColumn:
    case SimilarityColumn:
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    default:
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    }
}

void ktalarmFDmodel::openPersistentEditors(QAbstractItemView *view)
{
    QAbstractItemModel *model = view != nullptr ? view->model() : nullptr;
    if (model == nullptr)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex policy = model->index(row, PolicyColumn);
        if (row >= 3 && policy.data(Qt::EditRole).isValid())
            view->openPersistentEditor(policy);
        for (int column : {PolicyIconColumn, SimilarityColumn, NameColumn, EnableAlarmColumn})
            openPlainPersistentEditor(view, model->index(row, column));
    }
}

int ktalarmFDmodel::firstSimilarityOutOfRange() const
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (!it.value().has(QStringLiteral("Similarity")))
            continue;
        // A similarity that is present but not a whole number reads as 0 and is judged as 0.
        const int similarity = it.value().intValue(QStringLiteral("Similarity"));
        if (similarity < ktalarmFDdelegate::SimilarityLowest || similarity > ktalarmFDdelegate::SimilarityHighest)
            return it.key();
    }
    return -1;
}

void ktalarmFDmodel::setGroups(const FaceGroupRows &groups)
{
    if (groups.isEmpty())
        return;
    // The assignment must lie between these two calls, so that views drop their old indexes and
    // editors before reading the new rows.
    beginResetModel();
    m_rows = groups;
    endResetModel();
}

void ktalarmFDmodel::SetEnabledata(int row, int value)
{
    if (m_rows.contains(row))
        m_rows[row].setInt(QStringLiteral("EnableAlarm"), value);
}

void ktalarmFDmodel::Setsimilaritydata(int row, int value)
{
    if (m_rows.contains(row))
        m_rows[row].setInt(QStringLiteral("Similarity"), value);
}
