// Import of a device list file into the tree: storing on the "base" worker,
// alarm defaults on the "Alarm" worker, attaching on the GUI thread.
#include "model/kttreemodel.h"

#include <QEvent>

void ktTreeModel::importDeviceList()
{
}

void ktTreeModel::customEvent(QEvent *event)
{
    QAbstractItemModel::customEvent(event);
}

void ktTreeModel::impModelData()
{
}
