#pragma once

#include "preview/views/viewcellchannel.h"

#include <QList>
#include <QMap>
#include <QObject>

class KTView;
class QSqlQuery;

// Reads and writes the saved views (TView) and their cells (TViewChannel) of
// the "base" database on its worker. Create one on the stack per call.
class KTViewTable : public QObject
{
    Q_OBJECT
public:
    explicit KTViewTable(QObject *parent = nullptr);

    // Appends a new record without parent for every view of the plan, in ID
    // order, with an empty cell map; the caller owns them.
    void selectViews(QList<KTView *> &views, qint64 planId);
    // Empties cells and fills it with the view's stored cells.
    void selectViewChannels(QMap<qint64, ViewCellChannel> &cells, qint64 viewId);
    // Stores a new view and sets its ID; true when it got one.
    bool insertView(KTView *view);
    // Stores name, layout, dwell time and plan of a stored view.
    bool updateView(KTView *view);
    // Stores the view's cells, all or none.
    bool insertViewChannels(KTView *view);
    // Replaces the view's stored cells with its current ones, all or none.
    bool replaceViewChannels(KTView *view);
    // Queues the deletion of the view and its cells; always true.
    bool deleteView(qint64 viewId);
    // Queues the deletion of the plan's views and their cells.
    void deletePlanViews(qint64 planId);

    // Adds the view tables to a home made before they existed and drops the
    // cells of views that are gone. Runs on the worker inside the start-up
    // upgrade's transaction.
    static void upgradeSchema(QSqlQuery *query);
};
