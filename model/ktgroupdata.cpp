#include "model/ktgroupdata.h"

#include <QRegExp>

ktGroupData::ktGroupData(QObject *parent)
    : ktItemData(parent)
{
    m_itemType = 3;
}

QIcon ktGroupData::icon(int)
{
    return m_icon;
}

QIcon ktGroupData::topologyIcon()
{
    return QIcon();
}

QColor ktGroupData::textColor()
{
    return QColor(QStringLiteral("#FFFFFF"));
}

bool ktGroupData::compare(const QRegExp &expression, int)
{
    return m_itemName.indexOf(expression) != -1;
}

void ktGroupData::copyFrom(const ktGroupData *source)
{
    if (source == nullptr)
        return;
    m_id = source->m_id;
    m_itemName = source->m_itemName;
    m_groupName = source->m_groupName;
    m_deviceName = source->m_deviceName;
    m_state = 0;
}
