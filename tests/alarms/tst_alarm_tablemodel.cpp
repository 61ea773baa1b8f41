/*
 * Feeds device reports to the alarm list and checks the rows, statements, signals and running
 * alarms that come of them. The tests share one World and the list singleton, so cleanup ends open
 * alarms and resets filter, linkage flags and login mode after each test and each data row. Time
 * passes only when a test moves m_world.now and calls checkAlarmTimeout. The table shows the
 * newest row first, while rowObjects keeps the order of arrival and also holds the rows the filter
 * hides.
 */
#include "alarmlistfixture.h"

#include "app/devicesessionservices.h"
#include "widgets/dialogs/dialog_base.h"

#include <QSplashScreen>

using namespace AlarmListFixture;

// Qt Test runs the private slots in the order they are declared, which the pop-up test relies on.
// A slot ending in _data fills the table for the slot of the same name.
class tst_AlarmTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    // First: pop-ups are allowed for good once an alarm found no splash screen.
    void popupWaitsForTheSplashScreen();
    void typeTable_data();
    void typeTable();
    void rowsOfReports_data();
    void rowsOfReports();
    void repeatedStartAndEnd();
    void endWithoutStartIsDropped();
    void startWithoutEndEndsByItself();
    void videoLossEndsOnlyByTheDevice_data();
    void videoLossEndsOnlyByTheDevice();
    void ipcDetectionEndsAfterItsTime();
    void rowLimit_data();
    void rowLimit();
    void shownGroups();
    void clearEmptiesTheTable();
    void jsonAlarms();
    void deviceLoginHasFourColumns();

private:
    QStringList addRows(DeviceIteminfo *device, const QList<AlarmCache> &reports);

    World m_world;
};

void tst_AlarmTableModel::initTestCase()
{
    m_world.start();
}

void tst_AlarmTableModel::cleanup()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    // A test's open alarms end before the next test starts.
    m_world.now = m_world.now.addSecs(3600);
    // An hour is far beyond the time after which a start ends by itself. A video loss does not end
    // that way, so a test that starts one must also report its end, or the count below is not 0.
    list->checkAlarmTimeout();
    QCOMPARE(list->activeAlarmCount(), 0);
    // A narrowed filter would hide the next test's rows. The list need not name every type: 1 also
    // brings in 3, 13, 14 and 15, as shownGroups checks.
    list->setShownTypes({0, 2, 9, 1, 8, 4, 16});
    list->clearAlarms();
    // Records entered by linkage stay in the map for the whole run, so their triggers are switched
    // off here instead. qAsConst keeps the loop from detaching the container.
    for (KTChannelAlarmConfig *record : qAsConst(ktChannelAlarm::configMap)) {
        record->TriggerCapture = record->TriggerRecord = record->TriggerPopup = record->TriggerSound = false;
        record->IntelligentBit = 0;
    }
    deviceLoginMode = 0;
}

void tst_AlarmTableModel::cleanupTestCase()
{
    m_world.stop();
}

// Hands the reports to the list one after another; the statements it returns.
QStringList tst_AlarmTableModel::addRows(DeviceIteminfo *device, const QList<AlarmCache> &reports)
{
    // Gives one entry per report, in the same order, and an empty text where the list handed back
    // no statement. The statements are only collected, not run. A fresh SqlStatement for each
    // report keeps one report's text from showing up as the next one's.
    QStringList statements;
    for (const AlarmCache &entry : reports) {
        SqlStatement sql;
        alarm_tablemodel::instance()->addAlarm(device, entry, sql);
        statements << sql.text;
    }
    return statements;
}

// A text id of 0 means that there is no text. Type, state and the kind of device together decide
// the description and whether the report counts as a start.
void tst_AlarmTableModel::typeTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("onIpc");
    QTest::addColumn<int>("typeText");
    QTest::addColumn<int>("description");
    QTest::addColumn<bool>("isStart");
    QTest::newRow("motion start") << 0 << 1 << false << 148 << 147 << true;
    QTest::newRow("motion end") << 0 << 0 << false << 148 << 149 << false;
    QTest::newRow("motion end on an IPC") << 0 << 0 << true << 148 << 149 << false;
    QTest::newRow("alarm input end") << 1 << 0 << false << 105 << 116 << false;
    QTest::newRow("video loss start") << 2 << 1 << false << 308 << 308 << true;
    QTest::newRow("disk alarm is always a start") << 3 << 0 << false << 102 << 102 << true;
    QTest::newRow("intelligent without text") << 4 << 1 << false << 111 << 0 << true;
    QTest::newRow("PID end") << 5 << 0 << false << 111 << 187 << false;
    // For this detection an IPC's state is not looked at: state 0 is the end (187) on a recorder
    // but a start (186) on an IPC. Motion differs, as its state 0 is an end on both.
    QTest::newRow("PID on an IPC") << 5 << 0 << true << 111 << 186 << true;
    QTest::newRow("LCD on an IPC") << 6 << 1 << true << 111 << 120 << true;
    QTest::newRow("SOD start") << 7 << 1 << false << 111 << 252 << true;
    QTest::newRow("PIR start") << 8 << 1 << false << 190 << 192 << true;
    QTest::newRow("type 9 end") << 9 << 0 << false << 309 << 1242 << false;
    QTest::newRow("PD on an IPC") << 10 << 0 << true << 111 << 179 << true;
    QTest::newRow("FD start") << 11 << 1 << false << 111 << 85 << true;
    QTest::newRow("CC end") << 12 << 0 << false << 111 << 34 << false;
    QTest::newRow("type 13 start") << 13 << 1 << false << 296 << 298 << true;
    QTest::newRow("type 14 end") << 14 << 0 << false << 257 << 258 << false;
    QTest::newRow("person detection start") << 16 << 1 << false << 1435 << 1903 << true;
    QTest::newRow("device offline") << 17 << 1 << false << 0 << 1901 << true;
    QTest::newRow("device online") << 17 << 0 << false << 0 << 1902 << false;
    // A state other than 0 and 1 keeps the type's text but has no description and is no start.
    QTest::newRow("third state") << 0 << 2 << false << 148 << 0 << false;
    QTest::newRow("unknown type") << 18 << 1 << false << 0 << 0 << false;
}

void tst_AlarmTableModel::typeTable()
{
    QFETCH(int, type);
    QFETCH(int, state);
    QFETCH(bool, onIpc);
    QFETCH(int, typeText);
    QFETCH(int, description);
    QFETCH(bool, isStart);
    // Begins with the opposite of the expected value, so the test fails if the function leaves the
    // flag unwritten.
    bool start = !isStart;
    QCOMPARE(alarm_modelitem::typeTextId(type), typeText);
    QCOMPARE(alarm_modelitem::descriptionTextId(type, state, onIpc, &start), description);
    QCOMPARE(start, isStart);
}

void tst_AlarmTableModel::rowsOfReports_data()
{
    // source is the device's name followed by the channel's, except for the disk alarm, which
    // belongs to the device as a whole. logged says whether the report hands back an INSERT.
    QTest::addColumn<bool>("onIpc");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("typeText");
    QTest::addColumn<int>("description");
    QTest::addColumn<bool>("logged");
    QTest::newRow("motion") << false << 0 << "Depot NVR Yard" << 148 << 147 << true;
    QTest::newRow("disk alarm without channel name") << false << 3 << "Depot NVR" << 102 << 102 << false;
    QTest::newRow("intelligent type 4 is not logged") << false << 4 << "Depot NVR Yard" << 111 << 0 << false;
    QTest::newRow("line crossing of an IPC") << true << 6 << "Gate cam Gate" << 111 << 120 << true;
}

// A report becomes a row with the texts of its type, the alarm time and the
// channel's names, and hands back its alarm-log statement.
void tst_AlarmTableModel::rowsOfReports()
{
    QFETCH(bool, onIpc);
    QFETCH(int, type);
    QFETCH(QString, source);
    QFETCH(int, typeText);
    QFETCH(int, description);
    QFETCH(bool, logged);
    // A fixed time apart from the list's clock: the first column must show when the device raised
    // the alarm, not when the list got it.
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 15, 30));
    // The recorder reports on its channel 1, "Yard"; the IPC has just channel 0, "Gate".
    const QStringList sql = addRows(onIpc ? m_world.ipc : m_world.recorder, {report(type, onIpc ? 0 : 1, 1, when)});
    QCOMPARE(shownRows(), 1);
    QCOMPARE(cell(0, 0), QStringLiteral("2026-03-01 09:15:30"));
    QCOMPARE(cell(0, 1), source);
    QCOMPARE(cell(0, 2), LanguageTable::text(typeText));
    // Type 4 has the description id 0, for which the cell must be there but empty.
    QCOMPARE(cell(0, 3), description != 0 ? LanguageTable::text(description) : QString());
    QCOMPARE(cell(0, 4), LanguageTable::text(152));
    QCOMPARE(cell(0, 5), LanguageTable::text(153));
    QCOMPARE(sql.value(0).startsWith(QStringLiteral("INSERT")), logged);
    // The row keeps the very statement that was handed back, and an empty one when the alarm is
    // not logged.
    QCOMPARE(rowAt(0)->logSql.text, sql.value(0));
}

void tst_AlarmTableModel::repeatedStartAndEnd()
{
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0, 0));
    alarm_tablemodel *list = alarm_tablemodel::instance();
    QSignalSpy emap(list, &alarm_tablemodel::sendAlarmInfoForEmap);
    // The second start comes ten seconds into the running alarm of the same channel and type, so
    // it joins that alarm and adds no row.
    QStringList sql = addRows(m_world.recorder, {report(0, 2, 1, start), report(0, 2, 1, start.addSecs(10))});
    QCOMPARE(shownRows(), 1);
    QVERIFY(!sql.at(0).isEmpty());
    // The repeated start hands back nothing.
    QVERIFY(sql.at(1).isEmpty());
    QVERIFY(list->isAlarmActive(recorderChannel(2), 0));

    sql = addRows(m_world.recorder, {report(0, 2, 0, start.addSecs(20))});
    // The end gets a row of its own above the start's: row 0 now holds the end text 149 and row 1
    // the start text 147.
    QCOMPARE(shownRows(), 2);
    QCOMPARE(cell(0, 3), LanguageTable::text(149));
    QCOMPARE(cell(1, 3), LanguageTable::text(147));
    QVERIFY(!sql.at(0).isEmpty());
    QVERIFY(!list->isAlarmActive(recorderChannel(2), 0));
    // Three reports but two signals, as many as there are rows.
    QCOMPARE(emap.count(), 2);
    // The signal's second argument is the channel's record id, here 103, not the number 2 the
    // device reported.
    QCOMPARE(emap.last().at(1).toULongLong(), recorderChannel(2));
}

void tst_AlarmTableModel::endWithoutStartIsDropped()
{
    // Two reports that must leave nothing behind: an end whose alarm never started, and a start
    // for channel 7, which the recorder with its channels 0 to 2 does not have.
    const QStringList sql =
        addRows(m_world.recorder, {report(1, 0, 0, m_world.now), report(0, 7, 1, m_world.now)});
    QCOMPARE(shownRows(), 0);
    QVERIFY(alarm_tablemodel::instance()->rowObjects().isEmpty());
    QCOMPARE(sql, (QStringList{QString(), QString()}));
}

void tst_AlarmTableModel::startWithoutEndEndsByItself()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    addRows(m_world.recorder, {report(0, 1, 1, m_world.now)});
    // Checks both sides of the limit: after 31 seconds the alarm still runs, and one second later
    // it ends.
    m_world.now = m_world.now.addSecs(31);
    list->checkAlarmTimeout();
    QCOMPARE(shownRows(), 1);

    m_world.now = m_world.now.addSecs(1);
    list->checkAlarmTimeout();
    QCOMPARE(shownRows(), 2);
    QCOMPARE(cell(0, 3), LanguageTable::text(149));
    // The end row made up by the list carries the clock's time at the check, 32 seconds after the
    // start. No caller gets a statement for it, so the list itself must send it to the log; the
    // query below is retried because the database writes in batches.
    QCOMPARE(cell(0, 0), m_world.now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QVERIFY(!list->isAlarmActive(recorderChannel(1), 0));
    // Its end row is in the alarm log.
    QTRY_COMPARE(AlarmLogDb::column(QStringLiteral("SELECT HappenTime FROM TAlarmLog WHERE HappenTime = '%1'")
                                        .arg(m_world.now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))),
                 QStringList{m_world.now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});

    // The device's late end finds no start.
    addRows(m_world.recorder, {report(0, 1, 0, m_world.now)});
    // The list has already closed this alarm, so the device's own end is dropped like any end
    // without a start, and the end is not listed twice.
    QCOMPARE(shownRows(), 2);
}

void tst_AlarmTableModel::videoLossEndsOnlyByTheDevice_data()
{
    QTest::addColumn<bool>("onIpc");
    QTest::newRow("recorder") << false;
    QTest::newRow("IPC") << true;
}

// A lost video is the channel's state: however long the device says nothing
// more, the list makes up no "Video restored"; the device's end gives it,
// with the recorded alarm's start.
void tst_AlarmTableModel::videoLossEndsOnlyByTheDevice()
{
    QFETCH(bool, onIpc);
    alarm_tablemodel *list = alarm_tablemodel::instance();
    DeviceIteminfo *device = onIpc ? m_world.ipc : m_world.recorder;
    const qulonglong channel = onIpc ? ipcChannel : recorderChannel(1);
    const QDateTime lost = m_world.now;
    // A motion beside it still ends by itself.
    addRows(device, {report(2, onIpc ? 0 : 1, 1, lost), report(0, onIpc ? 0 : 1, 1, lost)});
    // 32 seconds are enough to end the motion. The later checks, up to an hour, show that the
    // video loss is not merely given a longer time.
    for (int seconds : {32, 48, 3600}) {
        m_world.now = lost.addSecs(seconds);
        list->checkAlarmTimeout();
    }
    QVERIFY(list->isAlarmActive(channel, 2));
    QVERIFY(!list->isAlarmActive(channel, 0));
    // From the top: the motion's made-up end, the motion's start, the video loss. A made-up end
    // for the video would be a fourth row.
    QCOMPARE(shownRows(), 3);
    QCOMPARE(cell(0, 3), LanguageTable::text(149));
    QCOMPARE(cell(2, 3), LanguageTable::text(308));

    // Besides giving the "restored" row, this end closes the alarm, without which cleanup would
    // find one still active.
    addRows(device, {report(2, onIpc ? 0 : 1, 0, m_world.now)});
    QCOMPARE(shownRows(), 4);
    QCOMPARE(cell(0, 3), LanguageTable::text(310));
    QVERIFY(!list->isAlarmActive(channel, 2));
}

// An IPC reports its detections only as starts; after the end time the next
// report is a new alarm again.
void tst_AlarmTableModel::ipcDetectionEndsAfterItsTime()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    addRows(m_world.ipc, {report(5, 0, 1, m_world.now)});
    // Ten seconds later the first detection still runs, so the second report joins it and the
    // table stays at one row.
    m_world.now = m_world.now.addSecs(10);
    addRows(m_world.ipc, {report(5, 0, 1, m_world.now)});
    QCOMPARE(shownRows(), 1);

    // Now 50 seconds after the first report and 40 after the second, so the alarm is over
    // whichever of the two the time is counted from.
    m_world.now = m_world.now.addSecs(40);
    list->checkAlarmTimeout();
    QVERIFY(!list->isAlarmActive(ipcChannel, 5));
    addRows(m_world.ipc, {report(5, 0, 1, m_world.now)});
    // Two starts and nothing between them: unlike a motion on the recorder, a detection of an IPC
    // that times out adds no end row.
    QCOMPARE(shownRows(), 2);
    QCOMPARE(cell(0, 3), LanguageTable::text(186));
}

void tst_AlarmTableModel::rowLimit_data()
{
    QTest::addColumn<bool>("motionShown");
    QTest::newRow("shown rows") << true;
    QTest::newRow("filtered rows") << false;
}

// The oldest row goes with the 501st, shown or not; whoever holds it sees it gone.
void tst_AlarmTableModel::rowLimit()
{
    QFETCH(bool, motionShown);
    alarm_tablemodel *list = alarm_tablemodel::instance();
    if (!motionShown)
        list->setShownTypes({1});
    // Start and end take turns on one channel, since a repeated start would add no row. With an
    // even maxRows the last report is an end, so the extra start further down opens a new alarm
    // and really adds a row.
    QList<AlarmCache> reports;
    for (int n = 0; n < alarm_tablemodel::maxRows; ++n)
        reports << report(0, 0, n % 2 == 0 ? 1 : 0, m_world.now.addSecs(n));
    addRows(m_world.recorder, reports);
    QCOMPARE(list->rowObjects().size(), alarm_tablemodel::maxRows);
    QCOMPARE(shownRows(), motionShown ? alarm_tablemodel::maxRows : 0);
    // A QPointer turns null when its object is destroyed, so it can be asked after the row has
    // gone, where a plain pointer could not.
    const QPointer<alarm_modelitem> oldest = list->rowObjects().first();
    const QPointer<alarm_modelitem> second = list->rowObjects().at(1);

    addRows(m_world.recorder, {report(0, 0, 1, m_world.now.addSecs(alarm_tablemodel::maxRows))});
    QCOMPARE(list->rowObjects().size(), alarm_tablemodel::maxRows);
    QVERIFY(oldest.isNull());
    // Exactly one row went: the former second one is now the oldest.
    QCOMPARE(list->rowObjects().first(), second.data());
    QCOMPARE(shownRows(), motionShown ? alarm_tablemodel::maxRows : 0);
    if (motionShown) {
        // The table runs against the order of arrival, so the oldest object is in its last row and
        // the newest in row 0.
        QCOMPARE(rowAt(shownRows() - 1), second.data());
        QCOMPARE(rowAt(0), list->rowObjects().last());
    }
    // The rows that are left show again when their group is chosen.
    list->setShownTypes({0});
    // In the filtered run this goes from no rows to all of them, which shows that hidden rows are
    // kept and counted like shown ones.
    QCOMPARE(shownRows(), alarm_tablemodel::maxRows);
    QCOMPARE(rowAt(shownRows() - 1), second.data());
}

void tst_AlarmTableModel::shownGroups()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    const QDateTime start(QDate(2026, 3, 1), QTime(11, 0, 0));
    // Four rows one second apart, told apart later by their seconds: motion start 00, alarm input
    // 01, motion end 02, disk alarm 03.
    addRows(m_world.recorder, {report(0, 0, 1, start)});
    addRows(m_world.recorder, {report(1, 1, 1, start.addSecs(1))});
    addRows(m_world.recorder, {report(0, 0, 0, start.addSecs(2))});
    addRows(m_world.recorder, {report(3, 2, 1, start.addSecs(3))});
    QCOMPARE(shownRows(), 4);

    list->setShownTypes({1});
    // One chosen type can stand for a group: 1 takes in the disk alarm's type 3 as well, so two
    // rows are left below, the disk alarm (102) above the alarm input (105).
    QCOMPARE(list->shownGroups(), (QVector<int>{1, 3, 13, 14, 15}));
    QCOMPARE(shownRows(), 2);
    QCOMPARE(cell(0, 2), LanguageTable::text(102));
    QCOMPARE(cell(1, 2), LanguageTable::text(105));
    // The filter changes only what the table shows; all four row objects are still there.
    QCOMPARE(list->rowObjects().size(), 4);

    list->setShownTypes({0, 1});
    QCOMPARE(shownRows(), 4);
    QStringList times;
    for (int row = 0; row < shownRows(); ++row)
        times << cell(row, 0).right(2);
    // Rows that come back take their places by time among those already shown, instead of being
    // put on top.
    QCOMPARE(times, (QStringList{"03", "02", "01", "00"}));
    QCOMPARE(cell(1, 3), LanguageTable::text(149));
}

void tst_AlarmTableModel::clearEmptiesTheTable()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    addRows(m_world.recorder, {report(0, 0, 1, m_world.now), report(8, 0, 1, m_world.now)});
    QCOMPARE(shownRows(), 2);
    QSignalSpy emap(list, &alarm_tablemodel::clearAllAlarmForEmap);
    list->clearAlarms();
    QCOMPARE(shownRows(), 0);
    QVERIFY(list->rowObjects().isEmpty());
    // Clearing must leave the table ready for use, with its six columns and their header texts.
    QCOMPARE(list->itemModel()->columnCount(), 6);
    QCOMPARE(list->itemModel()->horizontalHeaderItem(5)->text(), LanguageTable::text(6));
    QCOMPARE(emap.count(), 1);
    // The alarms themselves still run: a second start adds nothing.
    QVERIFY(list->isAlarmActive(recorderChannel(0), 0));
    // The motion was not ended by the clearing, so this start counts as a repeat and the table
    // stays empty.
    addRows(m_world.recorder, {report(0, 0, 1, m_world.now)});
    QCOMPARE(shownRows(), 0);
}

// A device message becomes a row; only one that parses writes its log entry.
void tst_AlarmTableModel::jsonAlarms()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    const QString operationText = alarmTypeName(5);
    QVERIFY(!operationText.isEmpty());
    // Picks the entries written for device messages, with type and comment joined into one text
    // such as "17 " and the operation's name. The order by ID puts the newest last.
    const QString countSql = QStringLiteral("SELECT LogType || ' ' || Comment FROM TAlarmLog WHERE LogType >= 16 ORDER BY ID");
    // Earlier tests may have left entries in the same database, so the count is compared with this
    // one rather than with 0.
    const QStringList before = AlarmLogDb::column(countSql);
    // Four messages: one cut off in the middle, one that parses but has no logInfo, one complete,
    // and one without a device. The first three each give a row; the last gives none.
    list->addCurDevJsonAlarm(m_world.recorder, jsonReport("{\"logInfo\": {\"MainType\": 0, \"SubType\""));
    list->addCurDevJsonAlarm(m_world.recorder, jsonReport("{\"other\": 1}"));
    list->addCurDevJsonAlarm(
        m_world.recorder, jsonReport("{\"logInfo\": {\"MainType\": 0, \"SubType\": 9, \"Operation\": 5}}"));
    list->addCurDevJsonAlarm(nullptr, jsonReport("{\"logInfo\": {\"MainType\": 0, \"SubType\": 8}}"));
    QCOMPARE(shownRows(), 3);
    QCOMPARE(cell(0, 2), LanguageTable::text(60));
    QCOMPARE(cell(0, 1), m_world.recorder->Name);
    QCOMPARE(cell(0, 3), operationText);
    // Row 1 is the message without logInfo and row 2 the cut off one: they are listed, but the
    // cells checked here stay empty.
    QCOMPARE(cell(1, 0), QString());
    QCOMPARE(cell(2, 3), QString());
    // Only the complete message is logged. The entry is written in a batch, hence the wait.
    QTRY_COMPARE(AlarmLogDb::column(countSql).size(), before.size() + 1);
    QCOMPARE(AlarmLogDb::column(countSql).last(), QStringLiteral("17 ") + operationText);

    // With 0 first, the second number picks the log type: 8 gives 16 and 9 gives 17. With 6 first,
    // the third one does: 19 gives 19 and 7 gives 18.
    QCOMPARE(alarm_modelitem::jsonLogType(0, 8, 3), 16);
    QCOMPARE(alarm_modelitem::jsonLogType(0, 9, 19), 17);
    QCOMPARE(alarm_modelitem::jsonLogType(6, 0, 19), 19);
    QCOMPARE(alarm_modelitem::jsonLogType(6, 0, 7), 18);
}

// Pop-ups wait until the start-up splash screen is gone; the alarm itself is
// listed and logged meanwhile.
void tst_AlarmTableModel::popupWaitsForTheSplashScreen()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    // Holds only while no alarm has yet come in without a splash screen, so a test that adds rows
    // must not run before this one.
    QVERIFY(!list->popupsAllowed());
    QWidget window;
    Model_ServiceLocator::setMainWindow(&window);
    for (int number : {0, 1})
        linkage(recorderChannel(number), 0)->TriggerPopup = true;
    // The general switch is turned on as well as the two channels' own triggers, so that the
    // splash screen is the one thing left to hold the pop-up back.
    Model_ServiceLocator::getDevMsgDistributor()->setAlarmPopup(1);
    QSplashScreen splash;
    splash.show();

    const QStringList sql = addRows(m_world.recorder, {report(0, 0, 1, m_world.now)});
    QCOMPARE(shownRows(), 1);
    QCOMPARE(list->rowObjects().size(), 1);
    QVERIFY(!sql.at(0).isEmpty());
    QVERIFY(!list->popupsAllowed());
    QVERIFY(list->alarmPopupDialog()->isHidden());

    splash.hide();
    // Hiding the splash screen is followed by a new alarm, and it is that alarm which finds the
    // way free. It comes from channel 1 because the alarm of channel 0 still runs and another
    // start there would only be a repeat.
    addRows(m_world.recorder, {report(0, 1, 1, m_world.now.addSecs(1))});
    QVERIFY(list->popupsAllowed());
    QCOMPARE(shownRows(), 2);
    QVERIFY(list->alarmPopupDialog()->isVisible());

    // Pop-ups stay allowed from here on, so the switch is turned off again and the dialog hidden
    // for the tests that follow.
    Model_ServiceLocator::getDevMsgDistributor()->setAlarmPopup(0);
    for (int number : {0, 1})
        list->detachChannel(Model_ServiceLocator::getTreeModel()->findChannel(recorderChannel(number)));
    list->alarmPopupDialog()->hide();
    // window is a local object: the locator must let go of it before this function returns.
    Model_ServiceLocator::setMainWindow(nullptr);
}

void tst_AlarmTableModel::deviceLoginHasFourColumns()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    DeviceSessionServices::install();
    deviceLoginMode = 1;
    DeviceIteminfo session(true, nullptr);
    session.Name = QStringLiteral("Login NVR");
    session.updateChannelCount(3, 0);
    // The columns are set up anew by clearing, so the mode has to be set first: four columns in
    // this mode, six in the normal one.
    list->clearAlarms();
    QCOMPARE(list->itemModel()->columnCount(), 4);
    const QStringList sql = addRows(&session, {report(0, 1, 1, m_world.now)});
    QCOMPARE(shownRows(), 1);
    QCOMPARE(list->itemModel()->columnCount(), 4);
    // Alarms of a device login are not logged, so neither the caller nor the row gets a statement.
    QVERIFY(sql.at(0).isEmpty());
    QVERIFY(rowAt(0)->logSql.text.isEmpty());
    // The channel number keys the alarm in this mode.
    QVERIFY(list->isAlarmActive(1, 0));
    // Ends the alarm by its channel number, so that none is left open when cleanup counts them.
    addRows(&session, {report(0, 1, 0, m_world.now)});
    QCOMPARE(shownRows(), 2);
    QVERIFY(!list->isAlarmActive(1, 0));
    // The session's rows go while session still exists. The second clearing, after the mode is
    // back at 0, restores the six columns for the other tests.
    list->clearAlarms();
    deviceLoginMode = 0;
    DeviceSessionListener::setListener(nullptr);
    list->clearAlarms();
    QCOMPARE(list->itemModel()->columnCount(), 6);
}

// Makes a QApplication in a program built with Qt Widgets, which the window, the splash screen and
// the pop-up dialog need.
QTEST_MAIN(tst_AlarmTableModel)
#include "tst_alarm_tablemodel.moc"
