/*
 * Keeps the tree's nodes linked and lets a bare address be checked before it is used as a node.
 * Each node enters its address in one process-wide set when constructed and leaves it when
 * destroyed, both under one mutex, and liveNode reads the same set. The methods that add children
 * write the child list, the QObject parent and m_parentItem together. The take methods change the
 * list alone, so their caller has to replace or clear both parent links.
 */
#include "model/ktitemdata.h"

#include "core/skinresource.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegExp>
#include <QSet>

namespace ItemDataLiveNodes {

// Nodes are made on the database workers as well as on the GUI thread.
QMutex &mutex()
{
    // Built on first use, so it is ready however early a node is made.
    static QMutex lock;
    return lock;
}

QSet<quint64> &addresses()
{
    static QSet<quint64> set;
    return set;
}

quint64 addressOf(const ktItemData *node)
{
    return quint64(reinterpret_cast<quintptr>(node));
}

} // namespace ItemDataLiveNodes

ktItemData::ktItemData(QObject *parent)
    : QObject(parent)
{
    QMutexLocker lock(&ItemDataLiveNodes::mutex());
    ItemDataLiveNodes::addresses().insert(ItemDataLiveNodes::addressOf(this));
}

ktItemData::~ktItemData()
{
    QMutexLocker lock(&ItemDataLiveNodes::mutex());
    ItemDataLiveNodes::addresses().remove(ItemDataLiveNodes::addressOf(this));
}

ktItemData *ktItemData::liveNode(quint64 address)
{
    QMutexLocker lock(&ItemDataLiveNodes::mutex());
    if (!ItemDataLiveNodes::addresses().contains(address))
        return nullptr;
    // The lock ends with this return: the node was alive during the lookup, and the caller must
    // see to it that it is not deleted afterwards.
    return reinterpret_cast<ktItemData *>(quintptr(address));
}

void ktItemData::appendChild(ktItemData *child)
{
    if (child == nullptr)
        return;
    m_children.append(child);
    child->setParent(this);
    child->m_parentItem = this;
}

void ktItemData::setChildren(const QList<ktItemData *> &children)
{
    m_children = children;
    for (ktItemData *child : children) {
        if (child == nullptr)
            continue;
        child->setParent(this);
        child->m_parentItem = this;
    }
}

void ktItemData::insertChild(ktItemData *child, int row)
{
    if (child == nullptr)
        return;
    // Clamped: row -3 goes to the front, a row past the end appends.
    m_children.insert(qBound(0, row, m_children.size()), child);
    child->setParent(this);
    child->m_parentItem = this;
}

bool ktItemData::takeChild(ktItemData *child)
{
    return m_children.removeOne(child);
}

bool ktItemData::takeChildAt(int row)
{
    if (row < 0 || row >= m_children.size())
        return false;
    m_children.removeAt(row);
    return true;
}

void ktItemData::deleteChildAt(int row)
{
    if (row < 0 || row >= m_children.size())
        return;
    // Taken out of the list first, so the list holds no pointer to a freed node.
    delete m_children.takeAt(row);
}

QIcon ktItemData::icon(int)
{
    return QIcon();
}

QIcon ktItemData::topologyIcon()
{
    return QIcon();
}

bool ktItemData::darkSkin()
{
    return skinName().startsWith(QLatin1String("dark"));
}

QColor ktItemData::textColor()
{
    return QColor(darkSkin() ? QStringLiteral("#FFFFFF") : QStringLiteral("#2d3e50"));
}

QString ktItemData::name() const
{
    return m_itemName;
}

bool ktItemData::compare(const QRegExp &, int)
{
    return true;
}

void ktItemData::setChildIndex(int row, const QModelIndex &index)
{
    if (row < 0 || row >= m_children.size())
        return;
    m_children.at(row)->setModelIndex(index);
}

ktItemData *ktItemData::childAt(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int ktItemData::indexOfChild(const ktItemData *child) const
{
    return m_children.indexOf(const_cast<ktItemData *>(child));
}

int ktItemData::row() const
{
    return m_parentItem != nullptr ? m_parentItem->indexOfChild(this) : -1;
}

ktItemData *ktItemData::findChild(qulonglong id) const
{
    for (ktItemData *child : m_children) {
        if (child->m_id == id)
            return child;
    }
    return nullptr;
}

// Goes before the first sibling of its type that sorts after it; equal ones stay ahead. With
// groups A, C and then two channels, group B gets row 1. Group D passes both groups, counts two
// other types and gets 4 - 2 = 2, the end of its block. A type not present yet gets row 0.
int ktItemData::insertRowFor(const ktItemData *item) const
{
    if (m_children.isEmpty())
        return 0;
    int otherTypes = 0;
    for (int row = 0; row < m_children.size(); ++row) {
        const ktItemData *child = m_children.at(row);
        if (child->m_itemType != item->m_itemType) {
            ++otherTypes;
            continue;
        }
        if (item->m_itemType == 4) {
            if (item->m_sortKey < child->m_sortKey)
                return row;
        } else if (item->name() < child->name()) {
            return row;
        }
    }
    if (m_children.last()->m_itemType == item->m_itemType)
        return m_children.size();
    return m_children.size() - otherTypes;
}
