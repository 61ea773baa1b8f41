// The real client on the demo devices, driven as an operator drives it: the
// administrator logs in, locks and unlocks the screen, opens and closes a live
// channel and switches to an ordinary account without the log right and back;
// the log page's system and operation logs show those entries with account,
// type and content, its alarm log the rows written here for two ticked
// channels only, its import reads a log file; each result is read back from
// the workbook Backup writes.
#include "core/languagetable.h"
#include "services/ktlog.h"
#include "services/ktlogrecords.h"
#include "services/ktlogtypeinfo.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/probedinput.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "support/xlsxcells.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Places on the maximised 1920 x 1080 main window: the home tab, the
// password field of the lock panel in the title bar, the log
// page's tile on the home page, and on the log page the Search, Backup and
// Import buttons (three equal buttons in one row).
const QPoint homeTab(225, 29);
const QPoint unlockPassword(967, 29);
const QPoint logTile(831, 300);
const QPoint searchButton(1317, 132);
const QPoint backupButton(1556, 132);
const QPoint importButton(1795, 132);
// The log page's device tree (left, rows 24 px high under its filter field):
// the root row, and once the root and the recorder (the last of the four
// demo devices by name) are open, the recorder's row and the check boxes of the recorder's first two
// channels, the sixth and seventh rows.
const QPoint logTreeRoot(160, 241);
const QPoint recorderRow(230, 338);
const QPoint firstChannelBox(159, 362);
const QPoint secondChannelBox(159, 386);
// The live page: its tree's filter field, the recorder's first channel once
// the filter holds the recorder's name (third row, rows 23 px high), and the
// stop-all button of the bar under the video area.
const QPoint liveTreeFilter(180, 149);
const QPoint liveFirstChannel(191, 290);
const QPoint liveStopAll(479, 988);

const QString recorderName = QStringLiteral("Warehouse NVR");
const QString clerkName = QStringLiteral("clerk");
const QString clerkPassword = QStringLiteral("Clerk#2026");
// Alarm rows written for today: per ticked channel, and for channels that are
// not ticked (a third channel of the recorder, a channel of another device).
constexpr int firstChannelRows = 23;
constexpr int secondChannelRows = 22;
constexpr int untickedRows = 6;
constexpr int alarmType = 3;

// One value of the client's "Alarm.db" (empty on failure).
QString alarmDbValue(const QString &sql)
{
    return ClientDatabases().printed(QStringLiteral("Alarm.db"), sql);
}

// Rows of the system log table in the client's "Alarm.db"; -1 when it cannot be read.
int systemLogRows()
{
    const QString count = alarmDbValue(QStringLiteral("SELECT count(*) FROM TSystemLog;"));
    return count.isEmpty() ? -1 : count.toInt();
}

// Runs statements on a database file of the client while the client is not
// running; false with the error in *error.
class ClientDatabase
{
public:
    explicit ClientDatabase(const QString &file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
        db.setDatabaseName(ClientDriver::settingsFolder() + QLatin1Char('/') + file);
        m_open = db.open();
    }
    ~ClientDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName());
    }
    ClientDatabase(const ClientDatabase &) = delete;
    ClientDatabase &operator=(const ClientDatabase &) = delete;

    bool isOpen() const { return m_open; }
    QSqlQuery query() const { return QSqlQuery(QSqlDatabase::database(connectionName(), false)); }
    bool transaction() { return QSqlDatabase::database(connectionName(), false).transaction(); }
    bool commit() { return QSqlDatabase::database(connectionName(), false).commit(); }

private:
    static QString connectionName() { return QStringLiteral("logpageclient"); }
    bool m_open = false;
};

struct ChannelRow
{
    qint64 id = 0;
    qint64 groupId = 0;
    QString name;
};

} // namespace

class tst_LogPageClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { m_screen.grabOnFailure(); }
    void operatorEntriesReachTheLogPageAndItsBackup();
    void alarmSearchOfTwoTickedChannels();
    void importShowsTheLogRowsOfAFile();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool doubleClick(const QPoint &at) const { return m_screen.doubleClick(at); }
    // A dialog of the client other than the main window that took the focus.
    QString waitForDialog() const;
    // Backup of the result shown, into path: the save dialog takes the path
    // and closes; the workbook appears.
    bool backupTo(const QString &path);
    // Import of path through the open dialog.
    bool importFrom(const QString &path);
    // Backup into a new file of the folder, read back.
    QList<QStringList> backupSheet(const QString &name);
    // The switch-user dialog (F10) logs in the account.
    bool switchTo(const QString &name, const QString &password) const;
    // Picks the main type (0 alarm, 1 operation, 2 system) and runs Search.
    bool searchKind(int kind);
    // Debug picture of the screen, when a folder for them is given.
    void shot(const QString &name) const;
    // Rows written by the client for the account and type of the system log.
    int systemEntries(qint64 userId, int type) const
    {
        return alarmDbValue(QStringLiteral("SELECT count(*) FROM TSystemLog WHERE UserID = %1 AND LogType = %2;")
                                .arg(userId)
                                .arg(type))
            .toInt();
    }

    bool seedAccountAndAlarms();

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    QProcess m_client;
    QString m_mainWindow;
    int m_backups = 0;
    qint64 m_clerkId = 0;
    QList<ChannelRow> m_recorderChannels;
    QSet<QString> m_expectedDetails;
};

void tst_LogPageClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        QSKIP("needs unzip and sqlite3");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error), qPrintable(error));
    QVERIFY(seedAccountAndAlarms());
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

// Before the client's first start: an ordinary account without the log
// right, and alarm rows of today for channels of the recorder and of another
// device (and one of yesterday), each with its own comment.
bool tst_LogPageClient::seedAccountAndAlarms()
{
    QList<ChannelRow> otherChannels;
    // "base.db" is encrypted with the key of the client's settings file: it is
    // opened the way the client opens it.
    getCompanyName() = QStringLiteral("quillon");
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    getSettingsAppName() = QStringLiteral("Zelvo Pro/zelvo pro");
    getStatusConfigName() = QStringLiteral("Zelvo Pro/statusConfig");
    registerSqlCipherDriver();
    if (!DataBaseWrap::instance(QStringLiteral("base"))->start(getSettingsFolder() + QStringLiteral("/base.db"))) {
        qWarning("base.db did not open");
        return false;
    }
    QList<ChannelRow> *recorder = &m_recorderChannels;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([recorder, &otherChannels](ktDataBase *db) {
        QSqlQuery channels(db->db);
        if (!channels.exec(QStringLiteral("SELECT c.ID, c.GroupID, c.Name, d.Name FROM TGroupChannel c JOIN TDevice d "
                                          "ON d.ID = c.DeviceID ORDER BY d.ID, c.NO")))
            return;
        while (channels.next()) {
            const ChannelRow row{channels.value(0).toLongLong(), channels.value(1).toLongLong(),
                                 channels.value(2).toString()};
            (channels.value(3).toString() == recorderName ? *recorder : otherChannels).append(row);
        }
    });
    KTUser clerk;
    clerk.Name = clerkName;
    clerk.Type = 1;
    clerk.LogOP = false;
    clerk.setPassword(clerkPassword);
    const bool added = KTUserTable().insertUser(&clerk);
    m_clerkId = clerk.ID;
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    if (!added || m_recorderChannels.size() < 3 || otherChannels.isEmpty()) {
        qWarning("account added: %d, recorder channels: %d, others: %d", int(added), int(m_recorderChannels.size()),
                 int(otherChannels.size()));
        return false;
    }
    ClientDatabase alarms(QStringLiteral("Alarm.db"));
    if (!alarms.isOpen() || !alarms.transaction())
        return false;
    const QDate today = QDate::currentDate();
    auto write = [&alarms, today](const ChannelRow &channel, int count, const QString &tag, int dayOffset) {
        for (int i = 0; i < count; ++i) {
            QSqlQuery insert = alarms.query();
            insert.prepare(QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, "
                                          "HappenTime, LogType, Content, Comment) VALUES(0, ?, 0, ?, ?, ?, 0, ?)"));
            insert.addBindValue(channel.groupId);
            insert.addBindValue(channel.id);
            const QDateTime at(today.addDays(dayOffset), QTime(0, 0, 1).addSecs(i * 7 + tag.size()));
            insert.addBindValue(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            insert.addBindValue(alarmType);
            insert.addBindValue(QStringLiteral("%1 %2").arg(tag).arg(i + 1));
            if (!insert.exec())
                return false;
        }
        return true;
    };
    bool ok = write(m_recorderChannels.at(0), firstChannelRows, QStringLiteral("First kept"), 0)
              && write(m_recorderChannels.at(1), secondChannelRows, QStringLiteral("Second kept"), 0)
              && write(m_recorderChannels.at(2), untickedRows, QStringLiteral("Unticked"), 0)
              && write(otherChannels.first(), untickedRows, QStringLiteral("Other device"), 0)
              && write(m_recorderChannels.at(0), untickedRows, QStringLiteral("Yesterday"), -1);
    ok = alarms.commit() && ok;
    for (int i = 0; i < firstChannelRows; ++i)
        m_expectedDetails.insert(QStringLiteral("First kept %1").arg(i + 1));
    for (int i = 0; i < secondChannelRows; ++i)
        m_expectedDetails.insert(QStringLiteral("Second kept %1").arg(i + 1));
    return ok;
}

void tst_LogPageClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_LogPageClient::shot(const QString &name) const
{
    if (!qEnvironmentVariableIsEmpty("ZELVO_E2E_SHOTS"))
        m_screen.grab(name);
}

QString tst_LogPageClient::waitForDialog() const
{
    QDeadlineTimer deadline(TestTimeScale::ms(30000));
    while (!deadline.hasExpired()) {
        const QString dialog = m_driver.waitForFocus(QByteArray(), TestTimeScale::ms(2000));
        if (!dialog.isEmpty() && dialog != m_mainWindow)
            return dialog;
        QTest::qWait(50);
    }
    return QString();
}

bool tst_LogPageClient::backupTo(const QString &path)
{
    // The button takes clicks once the search shown has ended.
    return QTest::qWaitFor([&] { return m_probe.enabled(QStringLiteral("m_pBtnBackup")); }, TestTimeScale::ms(30000))
        && click(backupButton) && chooseInFileDialog(m_probe, m_screen, m_driver, path);
}

bool tst_LogPageClient::importFrom(const QString &path)
{
    // The button takes clicks once the search shown has ended.
    return QTest::qWaitFor([&] { return m_probe.enabled(QStringLiteral("m_pBtnImport")); }, TestTimeScale::ms(30000))
        && click(importButton) && chooseInFileDialog(m_probe, m_screen, m_driver, path);
}

QList<QStringList> tst_LogPageClient::backupSheet(const QString &name)
{
    const QString path = m_dir.filePath(QStringLiteral("%1-%2.xlsx").arg(++m_backups).arg(name));
    if (!backupTo(path)) {
        qWarning("the %s backup was not started", qPrintable(name));
        return {};
    }
    if (!QTest::qWaitFor([&path] { return QFile::exists(path); }, TestTimeScale::ms(30000))) {
        qWarning("the %s backup wrote no file", qPrintable(name));
        return {};
    }
    // The library writes the file whole at its close; a reader still waits
    // for a complete archive.
    QList<QStringList> sheet;
    if (!QTest::qWaitFor([&] { return !(sheet = XlsxCells::rows(path, 5)).isEmpty(); }, TestTimeScale::ms(30000))) {
        qWarning("the %s backup holds no rows", qPrintable(name));
        return {};
    }
    shot(QStringLiteral("backup-%1").arg(name));
    return sheet;
}

bool tst_LogPageClient::switchTo(const QString &name, const QString &password) const
{
    if (m_driver.waitForFocus("1920x10").isEmpty() || !m_driver.key(QStringLiteral("F10")))
        return false;
    const QString dialog = waitForDialog();
    if (dialog.isEmpty())
        return false;
    return m_driver.typeAccount(name, password) && m_driver.waitGone(dialog);
}

bool tst_LogPageClient::searchKind(int kind)
{
    const QString combo = QStringLiteral("m_pComMainType");
    const QJsonArray items = m_probe.widget(combo).value("items").toArray();
    return kind < items.size() && chooseInCombo(m_probe, m_screen, m_driver, combo, items.at(kind).toString())
        && click(searchButton);
}

void tst_LogPageClient::operatorEntriesReachTheLogPageAndItsBackup()
{
    QVERIFY(m_driver.start(m_client, {QStringLiteral("scale:1")}, m_probe.probeEnvironment()));
    const QString password = QStringLiteral("Logs#2026");
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    QTRY_VERIFY_WITH_TIMEOUT(!m_driver.findWindow("1920x10").isEmpty(), TestTimeScale::ms(60000));
    m_mainWindow = m_driver.findWindow("1920x10");
    // The login entry is written with the next batch of the log database.
    QTRY_VERIFY_WITH_TIMEOUT(systemLogRows() >= 1, TestTimeScale::ms(30000));
    const qint64 adminId = alarmDbValue(QStringLiteral("SELECT UserID FROM TSystemLog ORDER BY ID LIMIT 1;")).toLongLong();
    QVERIFY(adminId > 0 && adminId != m_clerkId);
    int rows = systemLogRows();

    // Lock (F9), then unlock with the password.
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F9")));
    QTRY_VERIFY_WITH_TIMEOUT(systemLogRows() > rows, TestTimeScale::ms(30000));
    rows = systemLogRows();
    QVERIFY(click(unlockPassword));
    QVERIFY(m_driver.type(password));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(systemLogRows() > rows, TestTimeScale::ms(30000));
    shot(QStringLiteral("a-unlocked"));

    // The live page (F3): its tree filtered to the recorder, whose first
    // channel opens in a cell with a double-click; the bar's stop button
    // closes it.
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    QVERIFY(click(liveTreeFilter));
    QVERIFY(m_driver.type(QStringLiteral("Warehouse")));
    // Return filters at once (typing alone waits for a pause after the last
    // key); the double-click below reaches the client after it.
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    shot(QStringLiteral("b-filtered"));
    QVERIFY(doubleClick(liveFirstChannel));
    const QString previewRows = QStringLiteral("SELECT count(*) FROM TOperationLog WHERE LogType = 5;");
    QTRY_VERIFY_WITH_TIMEOUT(alarmDbValue(previewRows).toInt() == 1, TestTimeScale::ms(60000));
    shot(QStringLiteral("live-open"));
    QVERIFY(click(liveStopAll));
    QTRY_VERIFY_WITH_TIMEOUT(alarmDbValue(previewRows).toInt() == 2, TestTimeScale::ms(60000));

    // The ordinary account (F10) has no log right: its home page offers no
    // log tile, and a click where the tile was and on the Search button of
    // the page runs no log search.
    QVERIFY(switchTo(clerkName, clerkPassword));
    QTRY_VERIFY_WITH_TIMEOUT(systemEntries(m_clerkId, 1) == 1, TestTimeScale::ms(30000));
    QVERIFY(click(homeTab));
    QVERIFY(click(logTile));
    shot(QStringLiteral("clerk-home"));
    QVERIFY(click(searchButton));
    QVERIFY(switchTo(QStringLiteral("admin"), password));
    QTRY_VERIFY_WITH_TIMEOUT(systemEntries(adminId, 1) == 2, TestTimeScale::ms(30000));
    // Entries are written in their order: the clerk's search would be there.
    QCOMPARE(systemEntries(m_clerkId, 5), 0);

    // The log page, system log of today.
    QVERIFY(click(homeTab));
    QVERIFY(click(logTile));
    QVERIFY(searchKind(LogKindSystem));
    QTRY_VERIFY_WITH_TIMEOUT(systemEntries(adminId, 5) == 1, TestTimeScale::ms(30000));
    const QList<QStringList> system = backupSheet(QStringLiteral("system"));
    QVERIFY(!system.isEmpty());
    QCOMPARE(system.first(), (QStringList{"Group Name", "Channel Name", "Type", "Time", "Details"}));
    const KTLogTypeInfo *types = KTLogTypeInfo::instance();
    QMultiHash<QString, QString> systemSeen;
    for (const QStringList &row : system.mid(1)) {
        QVERIFY2(KTLog::typeNames(LogKindSystem).contains(row.at(2)), qPrintable(row.join(QLatin1Char('|'))));
        QVERIFY(QDateTime::fromString(row.at(3), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
        const QString account = row.at(4).section(QLatin1Char(':'), 0, 0);
        QVERIFY2(account == QLatin1String("admin") || account == clerkName, qPrintable(row.join(QLatin1Char('|'))));
        systemSeen.insert(account, row.at(2));
    }
    // Logins of both accounts (admin twice), the clerk's log-out at the
    // switch back, the lock and the unlock; no search of the clerk.
    const QString login = types->systemTypeText(1);
    const QString logout = types->systemTypeText(2);
    QCOMPARE(systemSeen.values(QStringLiteral("admin")).count(login), 2);
    QCOMPARE(systemSeen.values(clerkName).count(login), 1);
    QCOMPARE(systemSeen.values(clerkName).count(logout), 1);
    QCOMPARE(systemSeen.values(QStringLiteral("admin")).count(types->systemTypeText(3)), 1);
    QCOMPARE(systemSeen.values(QStringLiteral("admin")).count(types->systemTypeText(4)), 1);
    QVERIFY(!systemSeen.values(clerkName).contains(types->systemTypeText(5)));

    // Operation log: the live channel's start and stop.
    QVERIFY(searchKind(LogKindOperation));
    QTRY_VERIFY_WITH_TIMEOUT(systemEntries(adminId, 5) == 2, TestTimeScale::ms(30000));
    const QList<QStringList> operation = backupSheet(QStringLiteral("operation"));
    QVERIFY(!operation.isEmpty());
    QCOMPARE(operation.first(), (QStringList{"Group Name", "Channel Name", "Type", "Time", "Details"}));
    QStringList previewDetails;
    for (const QStringList &row : operation.mid(1)) {
        QVERIFY2(KTLog::typeNames(LogKindOperation).contains(row.at(2)), qPrintable(row.join(QLatin1Char('|'))));
        if (row.at(2) != types->operationTypeText(5))
            continue;
        QCOMPARE(row.at(0), recorderName);
        QCOMPARE(row.at(1), m_recorderChannels.first().name);
        QVERIFY2(row.at(4).contains(QLatin1String("admin")), qPrintable(row.join(QLatin1Char('|'))));
        previewDetails.append(row.at(4));
    }
    QCOMPARE(previewDetails.size(), 2);
    QVERIFY2(previewDetails.first() != previewDetails.last(), qPrintable(previewDetails.join(QLatin1Char('|'))));
}

// The rows written before the start for the first two channels of the
// recorder, and none of the others.
void tst_LogPageClient::alarmSearchOfTwoTickedChannels()
{
    QVERIFY(m_client.state() == QProcess::Running);
    // The tree: the root opened with the keyboard, the recorder (the last
    // device by name) opened too; a click on the recorder's name while it
    // opens, then two channels ticked.
    QVERIFY(click(logTreeRoot));
    QVERIFY(m_driver.key(QStringLiteral("Right")));
    QVERIFY(m_driver.key(QStringLiteral("End")));
    QVERIFY(m_driver.key(QStringLiteral("Right")));
    QVERIFY(click(recorderRow));
    QVERIFY(click(firstChannelBox));
    QVERIFY(click(secondChannelBox));
    QVERIFY(searchKind(LogKindAlarm));
    shot(QStringLiteral("alarm-page1"));
    const QList<QStringList> sheet = backupSheet(QStringLiteral("alarm"));
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(sheet.first(), (QStringList{"Group Name", "Channel Name", "Type", "Time", "Details"}));
    QCOMPARE(sheet.size() - 1, firstChannelRows + secondChannelRows);
    const QString typeText = KTLogTypeInfo::instance()->alarmTypeText(alarmType);
    QSet<QString> details;
    QMap<QString, int> perChannel;
    for (const QStringList &row : sheet.mid(1)) {
        QCOMPARE(row.at(0), recorderName);
        QCOMPARE(row.at(2), typeText);
        QVERIFY(QDateTime::fromString(row.at(3), QStringLiteral("yyyy-MM-dd hh:mm:ss")).date() == QDate::currentDate());
        details.insert(row.at(4));
        ++perChannel[row.at(1)];
    }
    QCOMPARE(details, m_expectedDetails);
    QCOMPARE(perChannel.value(m_recorderChannels.at(0).name), firstChannelRows);
    QCOMPARE(perChannel.value(m_recorderChannels.at(1).name), secondChannelRows);
}

// Import: a file of three log rows with a comment and a foreign element
// between them shows the two before the foreign element; a file that is not
// XML leaves them shown.
void tst_LogPageClient::importShowsTheLogRowsOfAFile()
{
    QVERIFY(m_client.state() == QProcess::Running);
    const QString fixture = m_dir.filePath(QStringLiteral("three.xml"));
    QFile logs(fixture);
    QVERIFY(logs.open(QIODevice::WriteOnly));
    logs.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Logs>\n"
               "<Log><HappenTime>2026-03-01 10:00:00</HappenTime><Type>Motion</Type>"
               "<GroupName>Hall</GroupName><GroupChannelName>Door</GroupChannelName>"
               "<Content>first row</Content></Log>\n"
               "<!-- kept by the operator -->\n"
               "<Log><HappenTime>2026-03-01 10:05:00</HappenTime><Type>Motion</Type>"
               "<GroupName>Hall</GroupName><GroupChannelName>Gate</GroupChannelName>"
               "<Content>second row</Content></Log>\n"
               "<Note>not a log row</Note>\n"
               "<Log><HappenTime>2026-03-01 10:10:00</HappenTime><Type>Motion</Type>"
               "<Content>third row</Content></Log>\n</Logs>\n");
    logs.close();
    const QString notXml = m_dir.filePath(QStringLiteral("broken.xml"));
    QFile broken(notXml);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("HappenTime,Type,Content\n2026-03-01 10:00:00,Motion,<Log>\n");
    broken.close();

    const QList<QStringList> expected = {
        {"Group Name", "Channel Name", "Type", "Time", "Details"},
        {"Hall", "Door", "Motion", "2026-03-01 10:00:00", "first row"},
        {"Hall", "Gate", "Motion", "2026-03-01 10:05:00", "second row"},
    };
    QVERIFY(importFrom(fixture));
    QCOMPARE(backupSheet(QStringLiteral("imported")), expected);
    QVERIFY(importFrom(notXml));
    QCOMPARE(backupSheet(QStringLiteral("after-broken")), expected);

    QCOMPARE(m_client.state(), QProcess::Running);
    m_client.terminate();
    QVERIFY(m_client.waitForFinished(TestTimeScale::ms(40000)));
}

QTEST_GUILESS_MAIN(tst_LogPageClient)
#include "tst_logpageclient.moc"
