#include "preview/previewtreelist.h"

#include "preview/kttreeitem.h"

#include <QHeaderView>

previewtreelist::previewtreelist(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &previewtreelist::rowDoubleClicked);
}

previewtreelist::~previewtreelist() = default;

ktTreeItem *previewtreelist::viewAt(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row) : nullptr;
}

ktTreeItem *previewtreelist::currentView() const
{
    QTreeWidgetItem *row = currentItem();
    return row != nullptr ? viewAt(indexOfTopLevelItem(row)) : nullptr;
}

void previewtreelist::addoralter(ktTreeItem *item, int type)
{
    if (item == nullptr)
        return;
    if (type == 3) {
        ktTreeItem *chosen = currentView();
        if (chosen == nullptr || chosen == item) {
            if (chosen == nullptr)
                delete item;
            return;
        }
        chosen->name = item->name;
        chosen->layoutIndex = item->layoutIndex;
        chosen->cells = item->cells;
        currentItem()->setText(0, chosen->name);
        delete item;
        return;
    }
    if (type != 1 && type != 2) {
        delete item;
        return;
    }
    item->setParent(this);
    m_items.append(item);
    auto *row = new QTreeWidgetItem(QStringList(item->name));
    addTopLevelItem(row);
}

void previewtreelist::rowDoubleClicked(QTreeWidgetItem *row, int column)
{
    Q_UNUSED(column)
    if (ktTreeItem *view = viewAt(indexOfTopLevelItem(row)))
        emit openview(view);
}
