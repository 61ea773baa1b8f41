#pragma once

#include "preview/views/viewcellchannel.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// A saved view: a split layout, the channel and stream of each occupied cell
// and how long a tour shows it. Every stored view belongs to a tour plan.
class KTView : public QObject
{
    Q_OBJECT
public:
    explicit KTView(QObject *parent = nullptr);
    // A record without parent holding the other's stored fields; takenNames
    // starts empty.
    explicit KTView(const KTView &other);

    int ScreenIndex = 0;
    qint64 ID = 0;
    QString Name;
    // Cell index to what the cell shows; occupied cells only.
    QMap<qint64, ViewCellChannel> cells;
    // Dwell time in a tour, in seconds.
    int Time = 0;
    qint64 CruisePlanID = -1;
    // Names an edited view must not take; never stored.
    QStringList takenNames;

    // Copies the stored fields of other (not takenNames, not the parent).
    void assignFrom(const KTView &other);
};
