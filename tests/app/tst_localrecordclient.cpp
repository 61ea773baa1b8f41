// The real client on the demo devices records two channels of the recorder
// to a folder of the test. The client sees that folder as its only volume
// (ZELVO_DISK_VOLUMES); on its first start the record path dialog that page
// 10 opens takes it as the record disk. In the strategy editor one drag over
// the board makes the first strategy record every half hour of the week, and
// the recorder's first two channels are ticked for it; the recording manager
// starts and stops the two channels. What is checked: the day folder and the
// file names, the rows of the day table and their times against the files'
// own time ranges, the repair (with the splash screen's counters) of the rows
// a killed client left unfinished, the channels stored as recording at
// close, and, with the client's clock moved to shortly before midnight by
// libfaketime, the file that the first tick after midnight starts in the
// next day's folder and table.
#include "comm/devlocalplay.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/localrecordwindow.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Recorder#2026");

// A notice of the client, at the screen's bottom right.
const QByteArray notice("220x165");
// The splash screen, and from its top left corner the line of its repair
// counters (shown only while files are repaired).
const QByteArray splashScreen("640x360");
const QRect splashCounters(10, 318, 380, 24);

const QString libfaketime = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1");
const QString rowTime = QStringLiteral("yyyyMMdd hh:mm:ss");

// A file's first and last moment as the play library reads them from the
// file itself; invalid times when it cannot.
QPair<QDateTime, QDateTime> fileTimeRange(const QString &path)
{
    char reply[512] = {};
    if (localPlayGetFileTimeRange(0, path.toUtf8().constData(), reply, int(sizeof reply)) != 0)
        return {};
    const QJsonObject times = QJsonDocument::fromJson(QByteArray(reply)).object();
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return {QDateTime::fromString(times.value(QLatin1String("begin time")).toString(), format),
            QDateTime::fromString(times.value(QLatin1String("end time")).toString(), format)};
}

} // namespace

class tst_LocalRecordClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void recordDiskChosenOnFirstStart();
    void strategyEditorAssignsTheChannels();
    void managerRecordsTheStrategyChannels();
    void killedRecordingIsRepairedAtNextStart();
    void closeStoresTheSwitchedOnChannels();
    void midnightStartsTheNextDayFile();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    // Off every button, and off the notices at the bottom right, which stay
    // while the pointer is over them.
    bool restPointer() const { return m_screen.moveTo(QPoint(960, 1075)); }
    // No notice left over Start and Stop.
    bool noticesGone() const
    {
        return QTest::qWaitFor([this] { return m_driver.findWindow(notice).isEmpty(); }, TestTimeScale::ms(30000));
    }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // Starts the client on the test's volume (and, when given, further
    // environment) and logs in; true when the main window covers the screen.
    // With watchSplash the splash screen is watched until then for its line
    // of repair counters (m_repairCountersShown).
    bool startAndLogIn(bool firstStart, const QProcessEnvironment &extra = QProcessEnvironment(),
                       bool watchSplash = false);
    // Opens page 10 from the home page; with a record disk set it opens at once.
    bool openRecordWindow();
    QString localDb() const { return ClientDriver::settingsFolder() + QStringLiteral("/Local.db"); }
    QList<IndexRow> indexRows(const QDate &day) const;
    QString dayFolder(const QDate &day) const { return m_root + day.toString(QStringLiteral("yyyyMMdd")); }
    QStringList recordFiles(const QDate &day) const
    {
        return QDir(dayFolder(day)).entryList({QStringLiteral("*.rf")}, QDir::Files, QDir::Name);
    }
    // Files of the day that are not among known, one of each channel at
    // least; their names.
    QStringList newFilesOfBothChannels(const QDate &day, const QStringList &known) const;
    // Whether a row's times are the file's own first and last moment.
    static bool timesMatchFile(const IndexRow &row, QString *why);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    // The volume the client is given and its record folder ("/" at the end).
    QString m_volume;
    QString m_root;
    // The recorder's first two channels: item ids and names.
    QList<qlonglong> m_channels;
    QStringList m_channelNames;
    bool m_repairCountersShown = false;
};

void tst_LocalRecordClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    m_volume = m_dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(m_volume));
    m_root = m_volume + QStringLiteral("/localRecordFile/");

    ClientDatabases databases;
    const qlonglong recorder = databases.number(QStringLiteral("base.db"),
                                                QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                                {m_devsim.devicePort(QStringLiteral("nvr16"))});
    QVERIFY(recorder > 0);
    const QString channels = QStringLiteral("SELECT %1 FROM TGroupChannel WHERE DeviceID = ? ORDER BY NO LIMIT 2");
    for (const QVariant &id : databases.column(QStringLiteral("base.db"), channels.arg(QStringLiteral("ID")), {recorder}))
        m_channels << id.toLongLong();
    for (const QVariant &name : databases.column(QStringLiteral("base.db"), channels.arg(QStringLiteral("Name")), {recorder}))
        m_channelNames << name.toString();
    QCOMPARE(m_channels.size(), 2);
    QCOMPARE(m_channelNames.size(), 2);

    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());
}

void tst_LocalRecordClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_LocalRecordClient::cleanup()
{
    m_screen.grabOnFailure();
}

bool tst_LocalRecordClient::startAndLogIn(bool firstStart, const QProcessEnvironment &extra, bool watchSplash)
{
    QProcessEnvironment env = extra;
    // Free and total MiB far above the default reserve.
    env.insert(QStringLiteral("ZELVO_DISK_VOLUMES"), m_volume + QStringLiteral(",200000,400000"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (firstStart && !m_driver.typeRegistration(password))
        return false;
    if (!m_driver.typeLogin(password))
        return false;
    m_repairCountersShown = false;
    const QDeadlineTimer splashDeadline(TestTimeScale::ms(60000));
    while (watchSplash && !m_repairCountersShown && !splashDeadline.hasExpired()
           && m_driver.findWindow("1920x10").isEmpty()) {
        const QString splash = m_driver.findWindow(splashScreen);
        if (splash.isEmpty()) {
            QTest::qWait(100);
            continue;
        }
        const QRect counters(m_screen.windowPosition(splash) + splashCounters.topLeft(), splashCounters.size());
        const QImage image = screen();
        if (!textBands(image, counters, 150, 2).isEmpty()) {
            m_repairCountersShown = true;
            if (!qEnvironmentVariableIsEmpty("ZELVO_E2E_SHOTS"))
                image.save(qEnvironmentVariable("ZELVO_E2E_SHOTS") + QStringLiteral("/localrecord-j-splash-repair.png"));
        }
    }
    return QTest::qWaitFor([this] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

bool tst_LocalRecordClient::openRecordWindow()
{
    return click(LocalRecordWindow::homeTab) && click(LocalRecordWindow::recordTile) && restPointer();
}

QList<IndexRow> tst_LocalRecordClient::indexRows(const QDate &day) const
{
    return readIndexRows(localDb(), day);
}

QStringList tst_LocalRecordClient::newFilesOfBothChannels(const QDate &day, const QStringList &known) const
{
    QStringList found;
    QSet<qlonglong> channels;
    for (const QString &file : recordFiles(day)) {
        if (known.contains(file))
            continue;
        found << file;
        channels.insert(file.section(QLatin1Char('_'), 0, 0).toLongLong());
    }
    return channels.contains(m_channels.at(0)) && channels.contains(m_channels.at(1)) ? found : QStringList();
}

bool tst_LocalRecordClient::timesMatchFile(const IndexRow &row, QString *why)
{
    const QPair<QDateTime, QDateTime> range = fileTimeRange(row.path);
    if (!range.first.isValid() || !range.second.isValid()) {
        *why = QStringLiteral("no time range in %1").arg(row.path);
        return false;
    }
    const QDateTime start = QDateTime::fromString(row.startTime, rowTime);
    const QDateTime end = QDateTime::fromString(row.endTime, rowTime);
    // The row holds whole seconds of the recorder's microsecond times, the
    // file's range whole seconds of its pictures' times: the same moments,
    // apart only by the rounding of the two.
    if (!start.isValid() || !end.isValid() || qAbs(start.secsTo(range.first)) > 1
        || qAbs(end.secsTo(range.second)) > 1) {
        *why = QStringLiteral("row %1: %2 .. %3, file %4 .. %5")
                   .arg(row.path, row.startTime, row.endTime, range.first.toString(rowTime),
                        range.second.toString(rowTime));
        return false;
    }
    return true;
}

// A fresh home: page 10 first opens the record path dialog, whose disk
// table offers the test's volume; its row checked and saved makes it the
// disk in use and opens the local recording window.
void tst_LocalRecordClient::recordDiskChosenOnFirstStart()
{
    QVERIFY(startAndLogIn(true));
    const QStringList before = m_driver.clientWindows();
    QVERIFY(openRecordWindow());
    QString dialog;
    WAIT_VERIFY(!(dialog = m_screen.newWindow(before)).isEmpty(), 30000);
    const QPoint at = m_screen.windowPosition(dialog);
    screen(QStringLiteral("localrecord-a-record-path"));
    QVERIFY(click(at + LocalRecordWindow::pathDialogFirstDisk));
    screen(QStringLiteral("localrecord-b-record-path-checked"));
    QVERIFY(click(at + LocalRecordWindow::pathDialogSave));
    QVERIFY(m_driver.waitGone(dialog));
    QVERIFY(restPointer());
    screen(QStringLiteral("localrecord-c-manager-no-channels"));

    const QString settingsFile = ClientDriver::settingsFolder() + QStringLiteral("/zelvo pro.ini");
    const auto savedDisk = [&settingsFile](const QString &key) {
        QSettings settings(settingsFile, QSettings::IniFormat);
        const int size = settings.beginReadArray(QStringLiteral("LocalRecordSaveMng"));
        QVariant value;
        if (size == 1) {
            settings.setArrayIndex(0);
            value = settings.value(key);
        }
        settings.endArray();
        return value;
    };
    WAIT_COMPARE(savedDisk(QStringLiteral("Filepath")).toString(), m_root, 30000);
    QCOMPARE(savedDisk(QStringLiteral("status")).toInt(), 2);
}

// The strategy editor: the first strategy's week filled by one drag over
// the board, a new file every 5 minutes, the recorder's first two channels
// ticked in the tree; Save stores the strategy and a schedule row for each
// of the two channels.
void tst_LocalRecordClient::strategyEditorAssignsTheChannels()
{
    QVERIFY(click(LocalRecordWindow::strategyTab));
    QVERIFY(restPointer());
    // The tree opens with every device open: the recorder's rows last.
    WAIT_VERIFY(textBands(screen(), LocalRecordWindow::treeRows, 150, 4).size() >= 27, 30000);
    QVERIFY(m_screen.drag(LocalRecordWindow::firstBoardCell, LocalRecordWindow::lastBoardCell));
    QVERIFY(click(LocalRecordWindow::switchMinutes));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(QStringLiteral("5")));
    QVERIFY(click(LocalRecordWindow::firstChannelBox));
    QVERIFY(click(LocalRecordWindow::secondChannelBox));
    QVERIFY(restPointer());
    screen(QStringLiteral("localrecord-d-strategy-editor-filled"));
    QVERIFY(click(LocalRecordWindow::strategySave));
    QVERIFY(restPointer());

    const QString allDay = QStringLiteral("1,").repeated(48);
    const auto strategyIdOf = [](qlonglong channel) {
        return ClientDatabases().number(QStringLiteral("Local.db"),
                                        QStringLiteral("SELECT StrategyID FROM TLocalRecordSchedule WHERE ChannelID = ?"),
                                        {channel});
    };
    qlonglong strategy = -1;
    WAIT_VERIFY((strategy = strategyIdOf(m_channels.at(0))) > 0, 30000);
    QCOMPARE(strategyIdOf(m_channels.at(1)), strategy);
    ClientDatabases databases;
    QCOMPARE(databases.number(QStringLiteral("Local.db"), QStringLiteral("SELECT count(*) FROM TLocalRecordSchedule")), 2LL);
    const QString strategyColumn = QStringLiteral("SELECT %1 FROM TLocalRecordStrategy WHERE ID = ?");
    QCOMPARE(databases.number(QStringLiteral("Local.db"), strategyColumn.arg(QStringLiteral("switchFileTime")), {strategy}), 5LL);
    QCOMPARE(databases.number(QStringLiteral("Local.db"), strategyColumn.arg(QStringLiteral("RecordType")), {strategy}), 0LL);
    for (const char *day : {"SundayPlan", "MondayPlan", "TuesdayPlan", "WednesdayPlan", "ThursdayPlan", "FridayPlan",
                            "SaturdayPlan"}) {
        const QList<QVariant> plan =
            databases.column(QStringLiteral("Local.db"), strategyColumn.arg(QLatin1String(day)), {strategy});
        QCOMPARE(plan.value(0).toString(), allDay);
    }
    screen(QStringLiteral("localrecord-e-strategy-editor-saved"));
}

// The manager's table lists the strategy's two channels; its header box
// checks both and Start records them into today's folder, one file each,
// named by channel and start time, each with its row. Stop writes each
// row's start and end, the file's own.
void tst_LocalRecordClient::managerRecordsTheStrategyChannels()
{
    QVERIFY(click(LocalRecordWindow::managerTab));
    QVERIFY(restPointer());
    // The two channels of the strategy, one row each.
    const auto channelTableRows = [this] {
        return textBands(screen(), LocalRecordWindow::channelRows, 150, 4).size();
    };
    WAIT_COMPARE(channelTableRows(), 2, 60000);
    QVERIFY(noticesGone());
    screen(QStringLiteral("localrecord-f-manager-channels"));
    QVERIFY(click(LocalRecordWindow::channelHeaderBox));
    QVERIFY(click(LocalRecordWindow::startButton));
    QVERIFY(restPointer());

    const QDate today = QDate::currentDate();
    QStringList files;
    WAIT_VERIFY(!(files = newFilesOfBothChannels(today, {})).isEmpty(), 120000);
    screen(QStringLiteral("localrecord-g-manager-recording"));
    const QRegularExpression name(QStringLiteral("^(\\d+)_(.+)_(\\d{14})\\.rf$"));
    for (const QString &file : files) {
        const QRegularExpressionMatch match = name.match(file);
        QVERIFY2(match.hasMatch(), qPrintable(file));
        const int channel = m_channels.indexOf(match.captured(1).toLongLong());
        QVERIFY2(channel >= 0, qPrintable(file));
        QCOMPARE(match.captured(2), m_channelNames.at(channel));
        QCOMPARE(match.captured(3).left(8), today.toString(QStringLiteral("yyyyMMdd")));
    }
    // Each file has its row, without times while it is written.
    WAIT_VERIFY(indexRows(today).size() >= files.size(), 60000);
    QStringList indexed;
    for (const IndexRow &row : indexRows(today))
        indexed << QFileInfo(row.path).fileName();
    for (const QString &file : files)
        QVERIFY2(indexed.contains(file), qPrintable(file));

    QVERIFY(click(LocalRecordWindow::strategyTab));
    QVERIFY(restPointer());
    screen(QStringLiteral("localrecord-h-strategy-editor-recording"));
    QVERIFY(click(LocalRecordWindow::managerTab));
    QVERIFY(noticesGone());
    QVERIFY(click(LocalRecordWindow::stopButton));
    QVERIFY(restPointer());

    // Stop: every row of the day has its times, the file's own.
    const auto allFinished = [this, &today] {
        const QList<IndexRow> rows = indexRows(today);
        for (const IndexRow &row : rows) {
            if (!row.finished())
                return false;
        }
        return !rows.isEmpty();
    };
    WAIT_VERIFY(allFinished(), 60000);
    screen(QStringLiteral("localrecord-i-manager-stopped"));
    for (const IndexRow &row : indexRows(today)) {
        QString why;
        QVERIFY2(timesMatchFile(row, &why), qPrintable(why));
    }
}

// The client killed while both channels record leaves their rows without
// times; the next start finds them in the newest day table and fills them in
// from the files, with the time of the repair as save time.
void tst_LocalRecordClient::killedRecordingIsRepairedAtNextStart()
{
    const QDate today = QDate::currentDate();
    const QStringList earlier = recordFiles(today);
    QVERIFY(noticesGone());
    QVERIFY(click(LocalRecordWindow::startButton));
    QVERIFY(restPointer());
    QStringList files;
    WAIT_VERIFY(!(files = newFilesOfBothChannels(today, earlier)).isEmpty(), 120000);
    // The repair leaves out files too short to hold a time range.
    const auto grown = [this, &today, &files] {
        for (const QString &file : files) {
            if (QFileInfo(dayFolder(today) + QLatin1Char('/') + file).size() <= 102400)
                return false;
        }
        return true;
    };
    WAIT_VERIFY(grown(), 120000);
    const auto rowsOf = [this, &today](const QStringList &names) {
        QList<IndexRow> found;
        for (const IndexRow &row : indexRows(today)) {
            if (names.contains(QFileInfo(row.path).fileName()))
                found << row;
        }
        return found;
    };
    WAIT_COMPARE(rowsOf(files).size(), files.size(), 60000);

    m_client.kill();
    QVERIFY(m_client.waitForFinished(TestTimeScale::ms(30000)));
    for (const IndexRow &row : rowsOf(files))
        QVERIFY2(!row.finished(), qPrintable(row.path));

    QVERIFY(startAndLogIn(false, QProcessEnvironment(), true));
    QVERIFY(m_repairCountersShown);
    const auto repaired = [&rowsOf, &files] {
        for (const IndexRow &row : rowsOf(files)) {
            if (!row.finished())
                return false;
        }
        return true;
    };
    WAIT_VERIFY(repaired(), 120000);
    for (const IndexRow &row : rowsOf(files)) {
        QString why;
        QVERIFY2(timesMatchFile(row, &why), qPrintable(why));
    }
}

// Channels checked and recording when the client closes are stored so, and
// record again from the next start on.
void tst_LocalRecordClient::closeStoresTheSwitchedOnChannels()
{
    const QDate today = QDate::currentDate();
    const QStringList earlier = recordFiles(today);
    QVERIFY(openRecordWindow());
    WAIT_COMPARE(textBands(screen(), LocalRecordWindow::channelRows, 150, 4).size(), 2, 60000);
    QVERIFY(noticesGone());
    QVERIFY(click(LocalRecordWindow::channelHeaderBox));
    QVERIFY(click(LocalRecordWindow::startButton));
    QVERIFY(restPointer());
    WAIT_VERIFY(!newFilesOfBothChannels(today, earlier).isEmpty(), 120000);
    QVERIFY(ClientDriver::stop(m_client));
    ClientDatabases databases;
    QCOMPARE(databases.number(QStringLiteral("Local.db"),
                              QStringLiteral("SELECT count(*) FROM TLocalRecordSchedule WHERE IsChecked = 1 AND IsStart = 1")),
             2LL);
}

// The client's clock set shortly before midnight: the two channels, stored
// as checked and switched on at the last close, record from the start; the first tick after
// midnight closes their files and starts new ones in the next day's folder,
// with rows in the next day's table.
void tst_LocalRecordClient::midnightStartsTheNextDayFile()
{
    if (!QFileInfo::exists(libfaketime))
        QSKIP("needs libfaketime");
    QVERIFY(ClientDriver::stop(m_client));
    const QDate day = QDate::currentDate();
    const QDate next = day.addDays(1);
    const QStringList earlier = recordFiles(day);
    // The client's clock runs an hour before midnight until its first files
    // are there, then jumps to a few seconds before midnight: the recorder
    // sees the day change as it would with a clock set forward.
    const auto offsetTo = [](const QDateTime &fake) {
        return QStringLiteral("+%1").arg(QDateTime::currentDateTime().secsTo(fake));
    };
    const QDateTime midnight(next, QTime(0, 0));
    const QString clockFile = m_dir.filePath(QStringLiteral("faketime"));
    const auto setClock = [&clockFile](const QString &offset) {
        QSaveFile file(clockFile);
        return file.open(QIODevice::WriteOnly) && file.write(offset.toLatin1() + '\n') > 0 && file.commit();
    };
    QVERIFY(setClock(offsetTo(midnight.addSecs(-3600))));
    QProcessEnvironment env;
    env.insert(QStringLiteral("LD_PRELOAD"), libfaketime);
    env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), clockFile);
    env.insert(QStringLiteral("FAKETIME_CACHE_DURATION"), QStringLiteral("1"));
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    env.insert(QStringLiteral("FAKETIME_DONT_RESET"), QStringLiteral("1"));
    QVERIFY(startAndLogIn(false, env));

    QStringList before;
    WAIT_VERIFY(!(before = newFilesOfBothChannels(day, earlier)).isEmpty(), 120000);
    for (const QString &file : before)
        QVERIFY2(file.section(QLatin1Char('_'), -1).left(8) == day.toString(QStringLiteral("yyyyMMdd")), qPrintable(file));
    QVERIFY(setClock(offsetTo(midnight.addSecs(-5))));
    QStringList after;
    WAIT_VERIFY(!(after = newFilesOfBothChannels(next, {})).isEmpty(), 180000);
    for (const QString &file : after)
        QVERIFY2(file.section(QLatin1Char('_'), -1).startsWith(next.toString(QStringLiteral("yyyyMMdd"))),
                 qPrintable(file));
    WAIT_VERIFY(indexRows(next).size() >= after.size(), 60000);
    QStringList indexed;
    for (const IndexRow &row : indexRows(next))
        indexed << QFileInfo(row.path).fileName();
    for (const QString &file : after)
        QVERIFY2(indexed.contains(file), qPrintable(file));
    // The files closed at midnight got their times in the day's table.
    const auto closed = [this, &day, &before] {
        int finished = 0;
        for (const IndexRow &row : indexRows(day))
            finished += before.contains(QFileInfo(row.path).fileName()) && row.finished() ? 1 : 0;
        return finished;
    };
    WAIT_COMPARE(closed(), before.size(), 60000);
    QVERIFY(ClientDriver::stop(m_client));
}

QTEST_GUILESS_MAIN(tst_LocalRecordClient)
#include "tst_localrecordclient.moc"
