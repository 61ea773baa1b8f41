/*
 * Answers the table calls without running a query: the insert, update and replace calls report
 * false, while deleteView reports true.
 */
#include "preview/ktviewtable.h"

#include "preview/ktview.h"

KTViewTable::KTViewTable(QObject *parent) : QObject(parent) {}
void KTViewTable::selectViews(QList<KTView *> &, qint64) {}
// The map is emptied first, so a caller that reuses it finds no cells of an earlier view.
void KTViewTable::selectViewChannels(QMap<qint64, ViewCellChannel> &cells, qint64) { cells.clear(); }
bool KTViewTable::insertView(KTView *) { return false; }
bool KTViewTable::updateView(KTView *) { return false; }
bool KTViewTable::insertViewChannels(KTView *) { return false; }
bool KTViewTable::replaceViewChannels(KTView *) { return false; }
bool KTViewTable::deleteView(qint64) { return true; }
void KTViewTable::deletePlanViews(qint64) {}
void KTViewTable::upgradeSchema(QSqlQuery *) {}
