#pragma once

#include "preview/viewcellchannel.h"

#include <QMap>
#include <QObject>
#include <QString>

// One view of the live page's view list: its name, split layout index and the
// channel shown in each occupied cell.
class ktTreeItem : public QObject
{
    Q_OBJECT
public:
    explicit ktTreeItem(QObject *parent = nullptr);

    QString name;
    int layoutIndex = 0;
    // Cell index to what the cell shows; occupied cells only.
    QMap<qint64, ViewCellChannel> cells;
};
