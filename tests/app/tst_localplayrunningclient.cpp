// The real client on the demo devices: the local recorder records the
// recorder's first channel, and while it still writes the file the operator
// searches today on the local playback page: the channel's row of the
// timeline shows the running file up to the time written so far, and pane 0
// plays it (the block strip of the simulated pictures names device and
// channel). The recorder is then taken away through devsim's control port:
// the recording ends with a whole file, a failure notice says why, the
// recording manager's row shows the channel offline, and once the device is
// back the channel records again into a new file.
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/localplaybackpage.h"
#include "support/localrecordwindow.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"
#include "support/widgetprobeclient.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Running#2026");
const QString recorderId = QStringLiteral("nvr16");

// A notice of the client, at the screen's bottom right, and its text.
const QByteArray noticeWindow("220x165");
const QString noticeText = QStringLiteral("tooltip/m_LabelText");

// The local playback page's device tree: the recorder is the last of four
// devices, its first channel's box below it.
constexpr int recorderRow = 4;

// The demo with small pictures whose loop lasts a minute.
QJsonObject runningDemo()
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

// Whether a record file's header names its key-frame index: its writer
// closed it.
bool fileClosedWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(32))
        return false;
    const QByteArray offset = file.read(8);
    return offset.size() == 8 && offset != QByteArray(8, '\0');
}

} // namespace

using namespace LocalPlaybackPage;

class tst_LocalPlayRunningClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void runningRecordingIsSearchedAndPlayed();
    void lostDeviceEndsTheRecordingWithANotice();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    static constexpr QPoint restAt{960, 1075};
    bool restPointer() const { return m_screen.moveTo(restAt); }
    bool noticesGone() const
    {
        return QTest::qWaitFor([this] { return m_driver.findWindow(noticeWindow).isEmpty(); }, TestTimeScale::ms(30000));
    }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    bool areaSettles(const QRect &area, const QImage &before = QImage(), int timeoutMs = 30000) const
    {
        QImage last;
        return QTest::qWaitFor(
            [&] {
                const QImage now = screen().copy(area);
                const bool settled = now == last && now != before;
                last = now;
                return settled;
            },
            TestTimeScale::ms(timeoutMs));
    }
    bool startAndLogIn();
    QString localDb() const { return ClientDriver::settingsFolder() + QStringLiteral("/Local.db"); }
    QList<IndexRow> channelRows() const
    {
        QList<IndexRow> rows;
        for (const IndexRow &row : readIndexRows(localDb(), QDate::currentDate())) {
            if (row.channel == m_channel)
                rows.append(row);
        }
        return rows;
    }
    QPair<int, int> channelOne() const { return qMakePair(DemoConfig::deviceIndex(m_demo, recorderId), 1); }
    QImage paneZero() const { return screen().copy(panePicture(0)); }
    // Opens the recording window from the home page (the record path dialog
    // on the first time) and shows its manager.
    bool openRecordingWindow(bool first);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_demo = runningDemo();
    QString m_volume;
    qlonglong m_channel = 0;
    QString m_runningPath;
};

void tst_LocalPlayRunningClient::initTestCase()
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

    ClientDatabases databases;
    const qlonglong recorder = databases.number(QStringLiteral("base.db"), QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                                {m_devsim.devicePort(recorderId)});
    QVERIFY(recorder > 0);
    m_channel = databases.number(QStringLiteral("base.db"),
                                 QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = ? ORDER BY NO LIMIT 1"),
                                 {recorder});
    QVERIFY(m_channel > 0);

    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());
}

void tst_LocalPlayRunningClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_LocalPlayRunningClient::cleanup()
{
    m_screen.grabOnFailure();
}

bool tst_LocalPlayRunningClient::startAndLogIn()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    // Free and total MiB far above the default reserve.
    env.insert(QStringLiteral("ZELVO_DISK_VOLUMES"), m_volume + QStringLiteral(",200000,400000"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(password) || !m_driver.typeLogin(password))
        return false;
    return QTest::qWaitFor([this] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

bool tst_LocalPlayRunningClient::openRecordingWindow(bool first)
{
    const QStringList before = m_driver.clientWindows();
    if (!click(LocalRecordWindow::homeTab) || !click(LocalRecordWindow::recordTile) || !restPointer())
        return false;
    if (first) {
        QString dialog;
        if (!QTest::qWaitFor([&] { return !(dialog = m_screen.newWindow(before)).isEmpty(); }, TestTimeScale::ms(30000)))
            return false;
        const QPoint at = m_screen.windowPosition(dialog);
        if (!click(at + LocalRecordWindow::pathDialogFirstDisk) || !click(at + LocalRecordWindow::pathDialogSave)
            || !m_driver.waitGone(dialog))
            return false;
    }
    return click(LocalRecordWindow::managerTab) && restPointer();
}

// A strategy over the whole week with the recorder's first channel, started
// from the manager; while the file is written the local playback page finds
// it for today, draws its bar up to now and plays it.
void tst_LocalPlayRunningClient::runningRecordingIsSearchedAndPlayed()
{
    QVERIFY(startAndLogIn());
    QVERIFY(openRecordingWindow(true));
    QVERIFY(click(LocalRecordWindow::strategyTab));
    QVERIFY(restPointer());
    WAIT_VERIFY(textBands(screen(), LocalRecordWindow::treeRows, 150, 4).size() >= 27, 30000);
    QVERIFY(m_screen.drag(LocalRecordWindow::firstBoardCell, LocalRecordWindow::lastBoardCell));
    QVERIFY(click(LocalRecordWindow::firstChannelBox));
    QVERIFY(restPointer());
    QVERIFY(click(LocalRecordWindow::strategySave));
    QVERIFY(restPointer());
    WAIT_COMPARE(ClientDatabases().number(QStringLiteral("Local.db"), QStringLiteral("SELECT count(*) FROM TLocalRecordSchedule")),
                 1LL, 30000);
    QVERIFY(click(LocalRecordWindow::managerTab));
    QVERIFY(restPointer());
    WAIT_COMPARE(textBands(screen(), LocalRecordWindow::channelRows, 150, 4).size(), 1, 60000);
    QVERIFY(noticesGone());
    QVERIFY(click(LocalRecordWindow::channelHeaderBox));
    QVERIFY(click(LocalRecordWindow::startButton) && restPointer());
    WAIT_COMPARE(channelRows().size(), 1, 120000);
    const IndexRow running = channelRows().first();
    QVERIFY(!running.finished());
    m_runningPath = running.path;
    // Some twenty seconds of pictures: a bar of a few pixels at the day's
    // scale.
    const QDateTime started = QDateTime::currentDateTime();
    QVERIFY(QTest::qWaitFor([&] { return started.secsTo(QDateTime::currentDateTime()) >= 25; },
                            TestTimeScale::ms(60000)));
    QVERIFY(QFileInfo(m_runningPath).size() > 100000);
    screen(QStringLiteral("localplay-a-recording"));

    // Page 2, the recorder's first channel ticked, today searched.
    QVERIFY(noticesGone());
    QVERIFY(click(LocalRecordWindow::homeTab) && restPointer());
    QVERIFY(areaSettles(treeArea));
    const QImage home = screen().copy(treeArea);
    QVERIFY(click(LocalPlaybackPage::tile) && restPointer());
    QVERIFY(areaSettles(treeArea, home));
    QVERIFY(openTree(m_screen, restAt, {{treeArrow(0, 0), 5}, {treeArrow(recorderRow, 1), 8}}));
    QVERIFY(areaSettles(treeArea));
    QVERIFY(LocalPlaybackPage::tickBox(m_screen, restAt, recorderRow + 1, true));
    WAIT_VERIFY(pixelsOf(screen(), calendarArea, [](const QColor &c) { return near(c, 255, 85, 0, 30); }) >= 6, 30000);
    const int searchedAt = QTime(0, 0).secsTo(QTime::currentTime());
    QVERIFY(click(searchButton) && restPointer());
    // The running file's bar: from its start (shortly before its row was
    // seen) to about the search's time.
    const int from = dayX(QTime(0, 0).secsTo(started.time()) - 30);
    QVector<QPair<int, int>> runs;
    WAIT_VERIFY(!(runs = greenRuns(screen(), 0)).isEmpty(), 30000);
    QCOMPARE(runs.size(), 1);
    QVERIFY2(runs.first().first >= from - 3 && runs.first().second <= dayX(searchedAt) + 3,
             qPrintable(QStringLiteral("%1-%2 for %3-%4").arg(runs.first().first).arg(runs.first().second).arg(from)
                            .arg(dayX(searchedAt))));
    screen(QStringLiteral("localplay-b-running-file-found"));

    QVERIFY(click(playButton) && restPointer());
    WAIT_COMPARE(BlockStripReader::shownChannel(paneZero()), channelOne(), 30000);
    // A finer level opens on the play pointer, which stands at midnight
    // until the pane's first time tick: the finest once it stands on the
    // file shows the bar to the time written when the search ran.
    WAIT_VERIFY(pointerX(screen(), 0) >= runs.first().first - 2, 30000);
    for (int level = 1; level <= 5; ++level)
        QVERIFY(click(zoomFiner));
    QVERIFY(restPointer());
    WAIT_VERIFY(greenRuns(screen(), 0).size() == 1 && greenRuns(screen(), 0).first().second
                                                            - greenRuns(screen(), 0).first().first >= 6,
                30000);
    screen(QStringLiteral("localplay-c-running-file-plays"));
    // The recorder writes on.
    const qint64 size = QFileInfo(m_runningPath).size();
    WAIT_VERIFY(QFileInfo(m_runningPath).size() > size, 30000);
    QCOMPARE(channelRows().size(), 1);
    QVERIFY(!channelRows().first().finished());
    QVERIFY(click(stopButton) && restPointer());
}

// The recorder refuses new links and its links drop: the recording ends
// with its file closed whole and its times in the index, a failure notice
// names the channel and why, the manager's row shows the channel offline;
// let in again, the device records into a new file.
void tst_LocalPlayRunningClient::lostDeviceEndsTheRecordingWithANotice()
{
    QVERIFY(!m_runningPath.isEmpty());
    QVERIFY(noticesGone());
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", recorderId}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", recorderId}}).value("ok").toBool());

    QString text;
    WAIT_VERIFY((text = m_probe.text(noticeText)).contains(QStringLiteral("Local recording of")), 90000);
    QVERIFY2(text.contains(QStringLiteral("The device is offline.")), qPrintable(text));
    screen(QStringLiteral("localplay-d-device-offline-notice"));
    WAIT_VERIFY(!channelRows().isEmpty() && channelRows().first().finished(), 30000);
    QVERIFY(fileClosedWhole(m_runningPath));

    QVERIFY(noticesGone());
    QVERIFY(openRecordingWindow(false));
    WAIT_COMPARE(textBands(screen(), LocalRecordWindow::channelRows, 150, 4).size(), 1, 30000);
    screen(QStringLiteral("localplay-e-manager-device-offline"));

    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", recorderId}, {"on", false}}).value("ok").toBool());
    WAIT_COMPARE(channelRows().size(), 2, 120000);
    QVERIFY(channelRows().last().path != m_runningPath);
    QVERIFY(!channelRows().last().finished());
    WAIT_VERIFY(QFileInfo(channelRows().last().path).size() > 50000, 60000);
    screen(QStringLiteral("localplay-f-recording-again"));
    QVERIFY(click(LocalRecordWindow::stopButton) && restPointer());
    WAIT_VERIFY(channelRows().last().finished(), 60000);
}

QTEST_MAIN(tst_LocalPlayRunningClient)
#include "tst_localplayrunningclient.moc"
