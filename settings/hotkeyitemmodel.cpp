#include "settings/hotkeyitemmodel.h"

#include "core/languagetable.h"
#include "settings/hotkeynames.h"
#include "storage/localconfig.h"

HotkeyItemModel::HotkeyItemModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    m_headers << LanguageTable::text(1545) << LanguageTable::text(1546);
    loadHotkeys(false);
}

void HotkeyItemModel::loadHotkeys(bool fromDefaults)
{
    beginResetModel();
    m_actionTexts.clear();
    m_keyIndexes.clear();
    m_keyItems.clear();

    // Text id and action index (the order of LocalConfig::hotkeyItems) of each row.
    struct Row {
        int text;
        int action;
    };
    QList<Row> rows;
    if (deviceLoginMode != 0)
        rows = {{1534, 0}, {4, 4}, {1541, 7}, {1543, 9}};
    else
        rows = {{1534, 0}, {132, 1}, {216, 2}, {279, 3},  {4, 4},     {653, 5},
                {919, 6},  {1541, 7}, {277, 8}, {1543, 9}, {1152, 10}};
    const QVector<const ConfigItem *> items = LocalConfig::instance()->hotkeyItems();
    for (const Row &row : rows) {
        const ConfigItem *item = items.at(row.action);
        m_actionTexts << LanguageTable::text(row.text);
        m_keyItems << item;
        m_keyIndexes << (fromDefaults ? item->defaultValue.toInt() : getSettingInt(*item));
    }
    endResetModel();
}

int HotkeyItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_keyIndexes.size();
}

int HotkeyItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant HotkeyItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_keyIndexes.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // A stored index outside the key list (the INI file is editable) shows
    // no key; it is written back as it was read.
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return m_actionTexts.value(index.row());
        if (index.column() == 1)
            return hotkeyName(m_keyIndexes.at(index.row()));
    }
    if (role == Qt::EditRole && index.column() == 1)
        return hotkeyName(m_keyIndexes.at(index.row()));
    return QVariant();
}

bool HotkeyItemModel::setData(const QModelIndex &index, const QVariant &, int)
{
    // The key reached the model through ModifyHotRes while the editor was open.
    if (!index.isValid() || index.row() >= m_keyIndexes.size())
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant HotkeyItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0
        && section < m_headers.size())
        return m_headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags HotkeyItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 1)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void HotkeyItemModel::ModifyHotRes(int nRow, int HotIndex)
{
    if (nRow >= 0 && nRow < m_keyIndexes.size())
        m_keyIndexes[nRow] = HotIndex;
}
