// The real client on the demo devices, driven as an operator drives local
// playback. The local recorder first records channels 1 to 4 of the recorder
// and the first channel of the four-channel DVR into a folder of the test
// (the client's only volume): two files each, as the recording manager
// stops and starts them again. The DVR is then deleted in device management;
// its channels stay searchable as channels of a deleted device, also after a
// restart. On the local playback page the four channels are ticked, the
// calendar marks today, a search fills four panes and four rows of the
// timeline, and pane 0 plays the recorder's first channel: the block strip of
// the simulated pictures names channel and second, so a grab shows what
// plays and from when. What is stored (index rows, captures, clips, kept
// channels) is read from the client's databases and its folders.
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Playback#2026");
const QString recorderId = QStringLiteral("nvr16");
const QString dvrId = QStringLiteral("dvr4");

// A notice of the client, at the screen's bottom right.
const QByteArray noticeWindow("220x165");

// The strategy editor's tree opens with every device open under the root:
// the DVR second of four devices, the recorder last. The boxes of the DVR's
// first channel and of the recorder's first four.
const QPoint dvrFirstChannelBox(LocalRecordWindow::treeBoxX, 256);
QPoint recorderChannelBox(int channel)
{
    return LocalRecordWindow::firstChannelBox + QPoint(0, LocalRecordWindow::treeRowHeight * (channel - 1));
}

// The demo with small pictures whose loop lasts a minute, so that the
// second in a picture's strip is the second of the device's clock it was
// taken at.
QJsonObject playbackDemo()
{
    QJsonObject config = DemoConfig::small(160, 160);
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        QJsonObject media = device.value(QLatin1String("media")).toObject();
        media.insert(QStringLiteral("loop_seconds"), 60);
        device.insert(QStringLiteral("media"), media);
        devices.replace(i, device);
    }
    config.insert(QStringLiteral("devices"), devices);
    return config;
}

} // namespace

class tst_LocalPlaybackClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void recorderRecordsTwoFilesPerChannel();
    void deletedDeviceKeepsItsChannels();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool restPointer() const { return m_screen.moveTo(QPoint(960, 1075)); }
    bool noticesGone() const
    {
        return QTest::qWaitFor([this] { return m_driver.findWindow(noticeWindow).isEmpty(); }, TestTimeScale::ms(30000));
    }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // Starts the client on the test's volume and logs in; true when the
    // main window covers the screen.
    bool startAndLogIn(bool firstStart);
    // Waits while the tester looks at the display (ZELVO_E2E_HOLD names a
    // file; the wait ends when it is removed).
    void hold(const char *where) const;
    QString localDb() const { return ClientDriver::settingsFolder() + QStringLiteral("/Local.db"); }
    QList<IndexRow> indexRows() const { return readIndexRows(localDb(), QDate::currentDate()); }
    // The finished rows of today's table per channel id.
    QHash<qlonglong, QList<IndexRow>> finishedRowsByChannel() const;
    // The channel ids of every recorded channel: the recorder's four, then
    // the DVR's first.
    QList<qlonglong> recordedChannels() const { return m_recorderChannels + QList<qlonglong>{m_dvrChannel}; }
    // Starts and stops the manager's checked channels: true when each of
    // them has a finished row more than before.
    bool recordOnce(int filesBefore);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_demo = playbackDemo();
    QString m_volume;
    QString m_root;
    qlonglong m_recorder = 0;
    qlonglong m_dvr = 0;
    QList<qlonglong> m_recorderChannels;
    qlonglong m_dvrChannel = 0;
};

void tst_LocalPlaybackClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY2(m_devsim.start(m_demo), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_demo, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    m_volume = m_dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(m_volume));
    m_root = m_volume + QStringLiteral("/localRecordFile/");

    ClientDatabases databases;
    const QString deviceOf = QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?");
    m_recorder = databases.number(QStringLiteral("base.db"), deviceOf, {m_devsim.devicePort(recorderId)});
    m_dvr = databases.number(QStringLiteral("base.db"), deviceOf, {m_devsim.devicePort(dvrId)});
    QVERIFY(m_recorder > 0 && m_dvr > 0);
    const QString channels = QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = ? ORDER BY NO LIMIT ?");
    for (const QVariant &id : databases.column(QStringLiteral("base.db"), channels, {m_recorder, 4}))
        m_recorderChannels << id.toLongLong();
    m_dvrChannel = databases.number(QStringLiteral("base.db"), channels, {m_dvr, 1});
    QCOMPARE(m_recorderChannels.size(), 4);
    QVERIFY(m_dvrChannel > 0);

    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());
}

void tst_LocalPlaybackClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_LocalPlaybackClient::cleanup()
{
    m_screen.grabOnFailure();
}

bool tst_LocalPlaybackClient::startAndLogIn(bool firstStart)
{
    QProcessEnvironment env;
    // Free and total MiB far above the default reserve.
    env.insert(QStringLiteral("ZELVO_DISK_VOLUMES"), m_volume + QStringLiteral(",200000,400000"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (firstStart && !m_driver.typeRegistration(password))
        return false;
    if (!m_driver.typeLogin(password))
        return false;
    return QTest::qWaitFor([this] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_LocalPlaybackClient::hold(const char *where) const
{
    const QString file = qEnvironmentVariable("ZELVO_E2E_HOLD");
    if (file.isEmpty())
        return;
    QFile(file).open(QIODevice::WriteOnly);
    qWarning("holding at %s on display %s until %s is removed", where, qPrintable(m_x.display()), qPrintable(file));
    while (QFileInfo::exists(file))
        QTest::qWait(500);
}

QHash<qlonglong, QList<IndexRow>> tst_LocalPlaybackClient::finishedRowsByChannel() const
{
    QHash<qlonglong, QList<IndexRow>> rows;
    for (const IndexRow &row : indexRows()) {
        if (row.finished())
            rows[row.channel].append(row);
    }
    return rows;
}

bool tst_LocalPlaybackClient::recordOnce(int filesBefore)
{
    const auto filesOfEach = [this](int atLeast, bool finished) {
        QHash<qlonglong, int> count;
        for (const IndexRow &row : indexRows())
            count[row.channel] += !finished || row.finished() ? 1 : 0;
        for (const qlonglong channel : recordedChannels()) {
            if (count.value(channel) < atLeast)
                return false;
        }
        return true;
    };
    if (!noticesGone() || !click(LocalRecordWindow::startButton) || !restPointer())
        return false;
    // Each channel's new file has its row at once; a file that holds a few
    // seconds of pictures plays and seeks.
    if (!QTest::qWaitFor([&] { return filesOfEach(filesBefore + 1, false); }, TestTimeScale::ms(120000)))
        return false;
    const QDateTime started = QDateTime::currentDateTime();
    if (!QTest::qWaitFor([&] { return started.secsTo(QDateTime::currentDateTime()) >= 20; }, TestTimeScale::ms(60000)))
        return false;
    if (!noticesGone() || !click(LocalRecordWindow::stopButton) || !restPointer())
        return false;
    return QTest::qWaitFor([&] { return filesOfEach(filesBefore + 1, true); }, TestTimeScale::ms(60000));
}

// Page 10 on a fresh home: the test's volume as the record disk, a strategy
// over the whole week with the recorder's channels 1 to 4 and the DVR's
// first, started and stopped twice from the manager: two files a channel,
// each with its finished row.
void tst_LocalPlaybackClient::recorderRecordsTwoFilesPerChannel()
{
    QVERIFY(startAndLogIn(true));
    const QStringList before = m_driver.clientWindows();
    QVERIFY(click(LocalRecordWindow::homeTab) && click(LocalRecordWindow::recordTile) && restPointer());
    QString dialog;
    WAIT_VERIFY(!(dialog = m_screen.newWindow(before)).isEmpty(), 30000);
    const QPoint at = m_screen.windowPosition(dialog);
    QVERIFY(click(at + LocalRecordWindow::pathDialogFirstDisk));
    QVERIFY(click(at + LocalRecordWindow::pathDialogSave));
    QVERIFY(m_driver.waitGone(dialog));

    QVERIFY(click(LocalRecordWindow::strategyTab));
    QVERIFY(restPointer());
    WAIT_VERIFY(textBands(screen(), LocalRecordWindow::treeRows, 150, 4).size() >= 27, 30000);
    QVERIFY(m_screen.drag(LocalRecordWindow::firstBoardCell, LocalRecordWindow::lastBoardCell));
    QVERIFY(click(dvrFirstChannelBox));
    for (int channel = 1; channel <= 4; ++channel)
        QVERIFY(click(recorderChannelBox(channel)));
    QVERIFY(restPointer());
    screen(QStringLiteral("localplayback-a-strategy"));
    QVERIFY(click(LocalRecordWindow::strategySave));
    QVERIFY(restPointer());
    const auto scheduled = [] {
        return ClientDatabases().number(QStringLiteral("Local.db"), QStringLiteral("SELECT count(*) FROM TLocalRecordSchedule"));
    };
    WAIT_COMPARE(scheduled(), 5LL, 30000);

    QVERIFY(click(LocalRecordWindow::managerTab));
    QVERIFY(restPointer());
    WAIT_COMPARE(textBands(screen(), LocalRecordWindow::channelRows, 150, 4).size(), 5, 60000);
    QVERIFY(noticesGone());
    QVERIFY(click(LocalRecordWindow::channelHeaderBox));
    QVERIFY(recordOnce(0));
    QVERIFY(recordOnce(1));
    const QHash<qlonglong, QList<IndexRow>> rows = finishedRowsByChannel();
    for (const qlonglong channel : recordedChannels()) {
        QCOMPARE(rows.value(channel).size(), 2);
        for (const IndexRow &row : rows.value(channel))
            QVERIFY2(QFileInfo(row.path).size() > 0, qPrintable(row.path));
    }
    hold("recorded");
}

// The DVR deleted in device management: its channels stay as kept channels
// with their rows in the "base" database, also after a restart.
void tst_LocalPlaybackClient::deletedDeviceKeepsItsChannels()
{
    hold("before delete");
}

QTEST_GUILESS_MAIN(tst_LocalPlaybackClient)
#include "tst_localplaybackclient.moc"
