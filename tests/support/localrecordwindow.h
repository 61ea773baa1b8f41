#pragma once

// What the real-client tests of local recording and local playback share: the
// places of the local recording window (page 10) on the maximised 1920 x 1080
// main window, and the rows of the record-file index as the client wrote them.

#include <QDate>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace LocalRecordWindow {

// The home tab and the home page's tile of the local recording window.
const QPoint homeTab(225, 29);
const QPoint recordTile(959, 646);
// The record path dialog, from its top left corner: the check box of the
// first disk row and Save.
const QPoint pathDialogFirstDisk(18, 117);
const QPoint pathDialogSave(974, 53);
// The window's two tabs, and on the manager tab the check box in the
// channel table's header, Start and Stop.
const QPoint managerTab(120, 76);
const QPoint strategyTab(353, 76);
const QPoint channelHeaderBox(17, 587);
const QPoint startButton(1727, 1033);
const QPoint stopButton(1857, 1033);
// The channel table of the manager tab (below its header).
const QRect channelRows(40, 605, 1560, 400);
// The strategy editor: its tree's rows (every device open, the recorder
// last of four), the check boxes of the tree's rows, 27 pixels apart, the
// first and the last half hour of the week on the board, the minutes of the
// file switch, Save.
const QRect treeRows(20, 135, 200, 740);
constexpr int treeBoxX = 84;
constexpr int treeRowHeight = 27;
const QPoint firstChannelBox(treeBoxX, 444);
const QPoint secondChannelBox(treeBoxX, 472);
const QPoint firstBoardCell(451, 212);
const QPoint lastBoardCell(1890, 373);
const QPoint switchMinutes(547, 124);
const QPoint strategySave(1865, 409);

} // namespace LocalRecordWindow

// One row of a day table of the record-file index.
struct IndexRow
{
    qlonglong id = 0;
    qlonglong channel = 0;
    QString path;
    QString saveTime;
    QString startTime;
    QString endTime;
    bool finished() const { return !startTime.isEmpty() && !endTime.isEmpty() && !saveTime.isEmpty(); }
};

// The rows of a day table of the client's "Local" database, read-only while
// the client may write it; empty when the table is not there.
inline QList<IndexRow> readIndexRows(const QString &localDb, const QDate &day)
{
    QList<IndexRow> rows;
    static int connections = 0;
    const QString name = QStringLiteral("indexrows-%1").arg(++connections);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(localDb);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT ID, ChannelId, filePath, SaveTime, StartTime, EndTime FROM "
                                          "TLocalRecordFileInfo_%1 ORDER BY ID")
                               .arg(day.toString(QStringLiteral("yyyyMMdd"))))) {
                while (query.next())
                    rows.append(IndexRow{query.value(0).toLongLong(), query.value(1).toLongLong(),
                                         query.value(2).toString(), query.value(3).toString(),
                                         query.value(4).toString(), query.value(5).toString()});
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}
