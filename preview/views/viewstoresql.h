#pragma once

#include "preview/views/viewcellchannel.h"

#include <QMap>
#include <QString>
#include <QVariantList>

#include <functional>

class DataBaseWrap;
class KTCruisePlan;
class KTView;
class QSqlQuery;
class ktDataBase;

// The statements of the saved views and tour plans, on the "base" worker. A
// failure is logged with the database's text only, never with bound values.
DataBaseWrap *viewStoreWorker();
bool viewStorePrepare(QSqlQuery &query, const QString &sql);
bool viewStoreExec(QSqlQuery &query);
// Prepares sql, binds values in their order and runs it.
bool viewStoreRun(QSqlQuery &query, const QString &sql, const QVariantList &values);
// Runs steps inside one transaction of db: all of them stay, or none.
bool viewStoreInTransaction(ktDataBase *db, const std::function<bool()> &steps);
// The cells of a select of channel, cell index and stream, in row order, so
// that a later row of a cell wins.
void viewStoreReadCells(QSqlQuery &query, QMap<qint64, ViewCellChannel> &cells);

// Rows as read on the worker. The records are made from them on the caller's
// thread, so they belong to it.
struct ViewStorePlanRow
{
    qint64 id = 0;
    QString name;
    bool isDefault = false;

    // From the columns ID, Name, bDefault.
    static ViewStorePlanRow read(const QSqlQuery &query);
    KTCruisePlan *makePlan() const;
};

struct ViewStoreViewRow
{
    qint64 id = 0;
    QString name;
    int screenIndex = 0;
    qint64 planId = -1;
    int time = 0;

    // From the columns ID, Name, ScreenIndex, CruisePlanID, Time.
    static ViewStoreViewRow read(const QSqlQuery &query);
    KTView *makeView() const;
};
