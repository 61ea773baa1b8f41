#include "preview/kttreeitem.h"

ktTreeItem::ktTreeItem(QObject *parent)
    : QObject(parent)
{
}
