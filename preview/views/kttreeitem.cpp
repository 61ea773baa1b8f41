/*
 * Links and unlinks tree nodes, keeping a parent's child list and the child's parent pointer in
 * step; a node taken out stays alive, and only the destructor frees, taking the whole subtree with
 * it.
 */
#include "preview/views/kttreeitem.h"

ktTreeItem::ktTreeItem() = default;

ktTreeItem::~ktTreeItem()
{
    const QList<ktTreeItem *> owned = children;
    children.clear();
    qDeleteAll(owned);
}

void ktTreeItem::appendChild(ktTreeItem *child)
{
    if (child == nullptr)
        return;
    children.append(child);
    child->parent = this;
}

ktTreeItem *ktTreeItem::child(int row) const
{
    return row >= 0 && row < children.size() ? children.at(row) : nullptr;
}

void ktTreeItem::removeChild(ktTreeItem *item)
{
    if (item == nullptr)
        return;
    const qint64 id = item->ID;
    // Runs backwards because takeAt moves the later entries down, and a forward walk would skip
    // the one after each match.
    for (int i = children.size() - 1; i >= 0; --i) {
        if (children.at(i)->ID == id) {
            ktTreeItem *taken = children.takeAt(i);
            if (taken->parent == this)
                taken->parent = nullptr;
        }
    }
}

void ktTreeItem::takeChild(ktTreeItem *child)
{
    if (child == nullptr || children.removeAll(child) == 0)
        return;
    if (child->parent == this)
        child->parent = nullptr;
}

int ktTreeItem::row() const
{
    if (parent == nullptr)
        return 0;
    return parent->children.indexOf(const_cast<ktTreeItem *>(this));
}
