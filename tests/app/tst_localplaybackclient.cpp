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
#include "support/devicemanagementpage.h"
#include "support/devsimprocess.h"
#include "support/localplaybackpage.h"
#include "support/localrecordwindow.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

#include <algorithm>

namespace {

const QString password = QStringLiteral("Playback#2026");
const QString recorderId = QStringLiteral("nvr16");
const QString dvrId = QStringLiteral("dvr4");

// A notice of the client, at the screen's bottom right.
const QByteArray noticeWindow("220x165");

// A page opens in the first tab after the home tab, the ones opened before
// it move one tab on.
const QPoint secondPageTab(343, 29);

// The strategy editor's tree opens with every device open under the root:
// the DVR second of four devices, the recorder last. The boxes of the DVR's
// first channel and of the recorder's first four.
const QPoint dvrFirstChannelBox(LocalRecordWindow::treeBoxX, 256);
QPoint recorderChannelBox(int channel)
{
    return LocalRecordWindow::firstChannelBox + QPoint(0, LocalRecordWindow::treeRowHeight * (channel - 1));
}

// The local playback page's device tree: the recorder is the last of three
// devices once the DVR is gone, its channels' boxes below it.
constexpr int recorderRow = 3;
// The hover bar along the bottom of pane 0's picture: snapshot, clip and
// digital zoom.
const QPoint snapshotTool(682, 438);
const QPoint clipTool(711, 438);
const QPoint zoomTool(739, 438);
// The export dialog, from its top left corner: the boxes of its first two
// files, the file numbers' column, the free space, Download and the close
// button.
const QByteArray exportDialog("645x660");
const QPoint exportFirstBox(29, 124);
constexpr int exportRowHeight = 50;
const QRect exportNumbers(36, 100, 40, 420);
const QRect exportFreeSpace(140, 563, 200, 17);
const QPoint exportDownload(507, 637);
const QPoint exportClose(626, 14);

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

using namespace LocalPlaybackPage;

class tst_LocalPlaybackClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void recorderRecordsTwoFilesPerChannel();
    void deletedDeviceKeepsItsChannels();
    void pageMarksTodayAndSearchFillsFourRows();
    void paneZeroPlaysChannelOneAtItsPlayedTime();
    void singleFrameAndSpeeds();
    void hoverBarZoomSnapshotAndClip();
    void nextSearchListsTheClipAndExportCopiesTwoFiles();
    void synchronousModePlaysFourPanesWithOnePointer();
    void deletedChannelIsSearchedAndPlayed();
    void secondDeletionKeepsTheFirstDevicesChannels();
    void missingAndBrokenFiles();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    static constexpr QPoint restAt{960, 1075};
    bool restPointer() const { return m_screen.moveTo(restAt); }
    bool noticesGone() const
    {
        return QTest::qWaitFor([this] { return m_driver.findWindow(noticeWindow).isEmpty(); }, TestTimeScale::ms(30000));
    }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // Whether an area of the screen comes to stand still between two grabs
    // (and, given a grab of it from before a click, to show something else
    // than that): the client has drawn what the click asked for. A click on
    // a tree still being laid out or opening its rows is lost.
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
    // The timeline's four rows.
    static QRect timelineRows()
    {
        return QRect(timelineLeft, rowY(0) - 5, timelineRight - timelineLeft + 1, rowY(3) - rowY(0) + 10);
    }
    // Starts the client on the test's volume and logs in; true when the
    // main window covers the screen.
    bool startAndLogIn(bool firstStart);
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
    // The delete button of a row of device management's table, and Yes in
    // the question that follows.
    bool deleteDeviceRow(int row);
    // The kept channels of a deleted device in the "base" database.
    qlonglong keptChannels(qlonglong device) const
    {
        return ClientDatabases().number(QStringLiteral("base.db"),
                                        QStringLiteral("SELECT count(*) FROM TDelGroupChannel WHERE DeviceID = ?"), {device});
    }

    // The page's tree: opens the root and the recorder; ticks the box of a
    // row until it shows ticked or not.
    bool openRecorderInTree() const
    {
        return openTree(m_screen, restAt, {{treeArrow(0, 0), 4}, {treeArrow(recorderRow, 1), 8}});
    }
    bool tickBox(int row, bool ticked) const { return LocalPlaybackPage::tickBox(m_screen, restAt, row, ticked); }
    // Whether the calendar marks exactly one day, the selected one.
    static bool onlySelectedDayMarked(const QImage &image);
    // The finished index rows of a recorded channel (0 to 3 the recorder's,
    // 4 the DVR's), by start.
    QList<IndexRow> rowsOf(int channel) const;
    // Whether row r of the timeline shows the bars of channel r (or of the
    // channel given) at level 0.
    bool rowShowsItsFiles(const QImage &image, int row, int channel = -1) const;
    // Zooms the timeline to its finest level while pane 0 plays and learns
    // where a bar's edge of pane 0's files lies; false when none shows.
    bool zoomToFinest();
    // The played time of pane 0 by its pointer, in seconds of the day; -1
    // without a pointer.
    double pointerTime(const QImage &image) const
    {
        const int x = pointerX(image, 0);
        return x < 0 ? -1 : m_edgeSecond + (x - m_edgeX) * 300.0 / divisionWidth;
    }
    // The second of the day pane 0's picture was taken at: the moment
    // nearest to near whose second its strip shows; -1 when the strip does
    // not name the recorder's first channel.
    int frameTime(const QImage &image, double nearSecond) const;
    // The x of a second of the day at the finest level.
    int finestX(int second) const { return m_edgeX + int((second - m_edgeSecond) * divisionWidth / 300.0); }

    // Pane 0's picture, and the time of its frame by its pointer (-1 when
    // either is missing).
    QImage paneZero() const { return screen().copy(panePicture(0)); }
    int playedFrame() const
    {
        const QImage image = screen();
        const double pointer = pointerTime(image);
        return pointer < 0 ? -1 : frameTime(image, pointer);
    }
    // Stops pane 0 and plays it again from its first file.
    bool replayPaneZero();
    // The client's home folder, where snapshots, clips and exports go.
    static QString homeFolder() { return QDir::homePath() + QStringLiteral("/Zelvo Pro"); }
    static QStringList filesIn(const QString &folder, const QString &pattern)
    {
        QStringList found;
        for (const QFileInfo &file : QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Name))
            found << file.absoluteFilePath();
        return found;
    }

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
    qlonglong m_entrance = 0;
    QList<qlonglong> m_recorderChannels;
    qlonglong m_dvrChannel = 0;
    // A bar edge on the timeline at the finest level: its x and its second of the day.
    int m_edgeX = -1;
    int m_edgeSecond = 0;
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
    m_entrance = databases.number(QStringLiteral("base.db"), deviceOf, {m_devsim.devicePort(QStringLiteral("ipc-entrance"))});
    QVERIFY(m_recorder > 0 && m_dvr > 0 && m_entrance > 0);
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
    // One row per channel; the rows themselves tell what went wrong otherwise.
    const bool fiveRows = QTest::qWaitFor([&] { return scheduled() == 5; }, TestTimeScale::ms(30000));
    QVERIFY2(fiveRows, qPrintable(ClientDatabases().printed(QStringLiteral("Local.db"),
                                                            QStringLiteral("SELECT * FROM TLocalRecordSchedule"))));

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
}

// The DVR deleted in device management: its channels stay as kept channels
// with their rows in the "base" database, also after a restart.
void tst_LocalPlaybackClient::deletedDeviceKeepsItsChannels()
{
    QVERIFY(click(LocalRecordWindow::homeTab) && click(DeviceManagementPage::tile) && restPointer());
    WAIT_COMPARE(textBands(screen(), DeviceManagementPage::deviceNames, 150, 4).size(), 4, 30000);
    QVERIFY(deleteDeviceRow(1));
    WAIT_COMPARE(keptChannels(m_dvr), 4LL, 30000);
    WAIT_COMPARE(textBands(screen(QStringLiteral("localplayback-b-dvr-deleted")), DeviceManagementPage::deviceNames,
                           150, 4)
                     .size(),
                 3, 30000);
    ClientDatabases databases;
    QCOMPARE(databases.number(QStringLiteral("base.db"), QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE DeviceID = ?"),
                              {m_dvr}),
             0LL);

    QVERIFY(ClientDriver::stop(m_client));
    QVERIFY(startAndLogIn(false));
    QCOMPARE(keptChannels(m_dvr), 4LL);
}

bool tst_LocalPlaybackClient::deleteDeviceRow(int row)
{
    return DeviceManagementPage::deleteRow(m_driver, m_screen, row) && restPointer();
}

bool tst_LocalPlaybackClient::onlySelectedDayMarked(const QImage &image)
{
    QRect selected;
    QRect marks;
    int markPixels = 0;
    for (int y = calendarArea.top(); y <= calendarArea.bottom(); ++y) {
        for (int x = calendarArea.left(); x <= calendarArea.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (near(c, 59, 146, 201, 20))
                selected |= QRect(x, y, 1, 1);
            if (near(c, 255, 85, 0, 30)) {
                marks |= QRect(x, y, 1, 1);
                ++markPixels;
            }
        }
    }
    return markPixels >= 6 && selected.adjusted(-3, -3, 3, 3).contains(marks);
}

QList<IndexRow> tst_LocalPlaybackClient::rowsOf(int channel) const
{
    QList<IndexRow> rows = finishedRowsByChannel().value(recordedChannels().at(channel));
    std::sort(rows.begin(), rows.end(), [](const IndexRow &a, const IndexRow &b) { return a.startTime < b.startTime; });
    return rows;
}

bool tst_LocalPlaybackClient::rowShowsItsFiles(const QImage &image, int row, int channel) const
{
    const QList<IndexRow> files = rowsOf(channel < 0 ? row : channel);
    if (files.isEmpty())
        return false;
    const int left = dayX(secondOfDay(files.first().startTime)) - 2;
    const int right = dayX(secondOfDay(files.last().endTime)) + 2;
    const QVector<QPair<int, int>> runs = greenRuns(image, row);
    return !runs.isEmpty() && runs.first().first >= left && runs.last().second <= right;
}

bool tst_LocalPlaybackClient::zoomToFinest()
{
    // A finer level opens on the play pointer, which a pane moves at its
    // time ticks: until the first, it stands at midnight. From the whole day,
    // zoom once it stands on the pane's files.
    for (int level = 1; level <= 5; ++level) {
        if (!click(zoomCoarser))
            return false;
    }
    if (!restPointer())
        return false;
    const bool pointerOnFiles = QTest::qWaitFor(
        [&] {
            const QImage image = screen();
            // Row 0's bar hides under its own pointer at this level: the
            // other rows' files were recorded beside them.
            int firstBar = -1;
            for (int row = 1; row < 4 && firstBar < 0; ++row) {
                const QVector<QPair<int, int>> runs = greenRuns(image, row);
                if (!runs.isEmpty())
                    firstBar = runs.first().first;
            }
            return firstBar >= 0 && pointerX(image, 0) >= firstBar - 2;
        },
        TestTimeScale::ms(10000));
    if (!pointerOnFiles)
        return false;
    for (int level = 1; level <= 5; ++level) {
        if (!click(zoomFiner))
            return false;
    }
    if (!restPointer())
        return false;
    const QList<IndexRow> files = rowsOf(0);
    if (files.size() != 2)
        return false;
    // Each file's bar, 20 seconds or more, is 8 pixels wide or more at the finest
    // level; the view starts at the five minutes of the play position, so the
    // second file's start or the first file's end is in view.
    return QTest::qWaitFor(
        [&] {
            const QVector<QPair<int, int>> runs = greenRuns(screen(), 0);
            if (runs.size() != 2 || runs.at(0).second - runs.at(0).first < 4)
                return false;
            m_edgeX = runs.at(1).first;
            m_edgeSecond = secondOfDay(files.at(1).startTime);
            return true;
        },
        TestTimeScale::ms(10000));
}

int tst_LocalPlaybackClient::frameTime(const QImage &image, double nearSecond) const
{
    BlockStripCode code;
    if (!BlockStripReader::read(image.copy(panePicture(0)), &code)
        || code.device != DemoConfig::deviceIndex(m_demo, recorderId) || code.channel != 1)
        return -1;
    const int at = int(qRound(nearSecond));
    return at + ((code.second - at % 60 + 90) % 60) - 30;
}

// Page 2 with the recorder's channels 1 to 4 ticked: the calendar marks
// today alone (the recordings' day); the search gives panes 0 to 3 the four
// channels and the timeline's four rows their files' bars where the index
// times put them.
void tst_LocalPlaybackClient::pageMarksTodayAndSearchFillsFourRows()
{
    QVERIFY(click(LocalRecordWindow::homeTab) && restPointer());
    QVERIFY(areaSettles(treeArea));
    const QImage home = screen().copy(treeArea);
    QVERIFY(click(LocalPlaybackPage::tile) && restPointer());
    QVERIFY(areaSettles(treeArea, home));
    QVERIFY(openRecorderInTree());
    QVERIFY(areaSettles(treeArea));
    for (int channel = 1; channel <= 4; ++channel)
        QVERIFY(tickBox(recorderRow + channel, true));
    WAIT_VERIFY(onlySelectedDayMarked(screen()), 30000);
    QVERIFY(click(searchButton) && restPointer());
    const auto allRows = [this] {
        const QImage image = screen();
        for (int row = 0; row < 4; ++row) {
            if (!rowShowsItsFiles(image, row))
                return false;
        }
        return true;
    };
    WAIT_VERIFY(allRows(), 30000);
    screen(QStringLiteral("localplayback-c-searched"));
}

// Play shows the recorder's first channel in pane 0; at the finest zoom its
// pointer stands at the second the picture's strip shows. A pick on row 0
// inside the second file seeks there.
void tst_LocalPlaybackClient::paneZeroPlaysChannelOneAtItsPlayedTime()
{
    const int recorder = DemoConfig::deviceIndex(m_demo, recorderId);
    QVERIFY(click(playButton) && restPointer());
    WAIT_COMPARE(BlockStripReader::shownChannel(screen().copy(panePicture(0))), qMakePair(recorder, 1), 30000);
    QVERIFY(zoomToFinest());
    const QList<IndexRow> files = rowsOf(0);
    QCOMPARE(files.size(), 2);
    const int firstEnd = secondOfDay(files.at(0).endTime);
    const int secondStart = secondOfDay(files.at(1).startTime);
    const int secondEnd = secondOfDay(files.at(1).endTime);

    const auto playedAtItsPicture = [this](int from, int to) {
        const QImage image = screen();
        const double pointer = pointerTime(image);
        const int frame = frameTime(image, pointer);
        return pointer >= 0 && frame >= from - 1 && frame <= to + 1 && qAbs(frame - pointer) <= 4;
    };
    WAIT_VERIFY(playedAtItsPicture(secondOfDay(files.at(0).startTime), firstEnd), 30000);
    screen(QStringLiteral("localplayback-d-playing"));

    // A pick a few seconds into the second file.
    const int target = secondStart + qMin(8, (secondEnd - secondStart) / 2);
    QVERIFY(click(QPoint(finestX(target), rowY(0))) && restPointer());
    WAIT_VERIFY(playedAtItsPicture(secondStart, secondEnd), 30000);
}

// Single frame holds the picture and steps it one frame a click; at 1/16
// the picture hardly moves; back at normal speed and then twice faster it
// runs on.
void tst_LocalPlaybackClient::singleFrameAndSpeeds()
{
    QVERIFY(replayPaneZero());
    QVERIFY(click(singleFrameButton) && restPointer());
    // Held: the picture stays as it is.
    QImage held;
    const auto stays = [&] {
        const QImage before = paneZero();
        QTest::qWait(1500);
        held = paneZero();
        return held == before;
    };
    WAIT_VERIFY(stays(), 30000);
    const int heldSecond = playedFrame();
    QVERIFY(heldSecond >= 0);
    // One frame a click: the picture changes once and stays again.
    QVERIFY(click(singleFrameButton) && restPointer());
    WAIT_VERIFY(paneZero() != held, 30000);
    WAIT_VERIFY(stays(), 30000);
    QVERIFY(qAbs(playedFrame() - heldSecond) <= 1);

    // Back to normal speed with play, then four steps slower (1/16): over
    // four seconds the picture moves a quarter of a second at most. The
    // clicks reach a busy client late, with normal play running on until
    // then: the four seconds start once two grabs two seconds apart show
    // other frames of the same second, which neither normal play nor a
    // screen the client has not drawn on does.
    QVERIFY(click(playButton) && restPointer());
    WAIT_VERIFY(playedFrame() > heldSecond, 30000);
    for (int step = 0; step < 4; ++step)
        QVERIFY(click(slowerButton));
    QVERIFY(restPointer());
    int slowFrom = -1;
    const auto slowed = [&] {
        const QImage picture = paneZero();
        const int before = playedFrame();
        QTest::qWait(2000);
        slowFrom = playedFrame();
        return before >= 0 && slowFrom == before && paneZero() != picture;
    };
    WAIT_VERIFY(slowed(), 30000);
    // Waiting longer only makes the check stricter.
    QTest::qWait(4000);
    QVERIFY2(playedFrame() - slowFrom <= 1, qPrintable(QStringLiteral("%1 -> %2").arg(slowFrom).arg(playedFrame())));

    // Normal again and two steps faster (4x): the played time runs ahead
    // of the clock. The speed counts from when it shows: somewhere in the
    // run, over two seconds or more, the picture moves on twice as far.
    QVERIFY(click(playButton));
    QVERIFY(click(fasterButton) && click(fasterButton) && restPointer());
    QElapsedTimer fast;
    fast.start();
    QVector<QPair<qint64, int>> seen;
    const auto runsAhead = [&] {
        const int frame = playedFrame();
        if (frame < 0)
            return false;
        const qint64 now = fast.elapsed();
        seen.append(qMakePair(now, frame));
        for (const QPair<qint64, int> &earlier : qAsConst(seen)) {
            const qint64 gap = now - earlier.first;
            if (gap >= 2000 && frame - earlier.second >= 2 * gap / 1000 + 1)
                return true;
        }
        return false;
    };
    WAIT_VERIFY(runsAhead(), 30000);
    QVERIFY(click(stopButton) && restPointer());
}

bool tst_LocalPlaybackClient::replayPaneZero()
{
    const QPair<int, int> channelOne(DemoConfig::deviceIndex(m_demo, recorderId), 1);
    if (!click(stopButton) || !restPointer())
        return false;
    if (!QTest::qWaitFor([&] { return BlockStripReader::shownChannel(paneZero()) != channelOne; },
                         TestTimeScale::ms(30000)))
        return false;
    if (!click(playButton) || !restPointer())
        return false;
    return QTest::qWaitFor([&] { return BlockStripReader::shownChannel(paneZero()) == channelOne; },
                           TestTimeScale::ms(30000));
}

// The hover bar of the playing pane: digital zoom over the picture's top
// left shows no strip any more, a click gives the whole picture back; the
// snapshot is a picture of the played frame in "Manual Capture", named with
// origin index 11; a clip of a few seconds inside the second file is a
// "Manual Record" file with its row in the manual table.
void tst_LocalPlaybackClient::hoverBarZoomSnapshotAndClip()
{
    const QPair<int, int> channelOne(DemoConfig::deviceIndex(m_demo, recorderId), 1);
    QVERIFY(replayPaneZero());
    QVERIFY(m_screen.moveTo(panePicture(0).center()));
    QVERIFY(click(zoomTool));
    QVERIFY(m_screen.drag(panePicture(0).topLeft() + QPoint(20, 20), panePicture(0).center()));
    QVERIFY(restPointer());
    WAIT_VERIFY(BlockStripReader::shownChannel(paneZero()) != channelOne && qGray(paneZero().pixel(200, 100)) > 60,
                30000);
    screen(QStringLiteral("localplayback-e-zoomed"));
    QVERIFY(click(panePicture(0).center()) && restPointer());
    WAIT_COMPARE(BlockStripReader::shownChannel(paneZero()), channelOne, 30000);
    QVERIFY(m_screen.moveTo(panePicture(0).center()) && click(zoomTool) && restPointer());

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString captures = homeFolder() + QStringLiteral("/picture/Manual Capture/") + today;
    QVERIFY(m_screen.moveTo(panePicture(0).center()) && click(snapshotTool) && restPointer());
    QStringList pictures;
    WAIT_COMPARE((pictures = filesIn(captures, QStringLiteral("*.png"))).size(), 1, 30000);
    const QStringList parts = QFileInfo(pictures.first()).completeBaseName().split(QLatin1Char('_'));
    QCOMPARE(parts.value(0).toLongLong(), m_recorderChannels.at(0));
    QCOMPARE(parts.value(1), QStringLiteral("11"));
    QImage picture;
    WAIT_VERIFY(picture.load(pictures.first()), 30000);
    QCOMPARE(BlockStripReader::shownChannel(picture), channelOne);

    // The clip: a pick two seconds into the second file, three seconds of it.
    const QList<IndexRow> files = rowsOf(0);
    QCOMPARE(files.size(), 2);
    const int secondStart = secondOfDay(files.at(1).startTime);
    QVERIFY(click(QPoint(finestX(secondStart + 3), rowY(0))) && restPointer());
    WAIT_VERIFY(playedFrame() >= secondStart, 30000);
    const QString clips = homeFolder() + QStringLiteral("/video/Manual Record/") + today;
    QVERIFY(m_screen.moveTo(panePicture(0).center()) && click(clipTool) && restPointer());
    int clipFrom = -1;
    WAIT_VERIFY((clipFrom = playedFrame()) >= secondStart, 30000);
    WAIT_VERIFY(playedFrame() >= clipFrom + 3, 30000);
    QVERIFY(m_screen.moveTo(panePicture(0).center()) && click(clipTool) && restPointer());
    QStringList clipFiles;
    WAIT_COMPARE((clipFiles = filesIn(clips, QStringLiteral("*.rf"))).size(), 1, 30000);
    QCOMPARE(QFileInfo(clipFiles.first()).completeBaseName().section(QLatin1Char('_'), 1, 1), QStringLiteral("3"));
    const auto clipRow = [&] {
        return ClientDatabases().number(QStringLiteral("Local.db"),
                                        QStringLiteral("SELECT count(*) FROM TLocalManualRecordFileInfo WHERE filePath = ? "
                                                       "AND ChannelId = ? AND EndTime <> ''"),
                                        {clipFiles.first(), m_recorderChannels.at(0)});
    };
    WAIT_COMPARE(clipRow(), 1LL, 30000);
    QVERIFY2(QFileInfo(clipFiles.first()).size() > 4096, qPrintable(QString::number(QFileInfo(clipFiles.first()).size())));
    QVERIFY(click(stopButton) && restPointer());
}

// The next search adds the clip to pane 0's files: the export dialog lists
// three. Two of them ticked and downloaded land in the download folder as
// copies of the same size; the dialog shows the free space there.
void tst_LocalPlaybackClient::nextSearchListsTheClipAndExportCopiesTwoFiles()
{
    QVERIFY(click(searchButton) && restPointer());
    // The whole day again, one level a click: each click's level is drawn
    // once the rows change and stand still (a click that shows nothing new
    // within three seconds was lost and is given again).
    const auto wholeDay = [this] {
        if (QTest::qWaitFor([this] { return rowShowsItsFiles(screen(), 0); }, TestTimeScale::ms(3000)))
            return true;
        for (int click = 0; click < 12; ++click) {
            const QImage before = screen().copy(timelineRows());
            if (!m_screen.click(zoomCoarser) || !restPointer())
                return false;
            (void)areaSettles(timelineRows(), before, 3000);
            if (rowShowsItsFiles(screen(), 0))
                return true;
        }
        return false;
    };
    QVERIFY(wholeDay());
    const QStringList before = m_driver.clientWindows();
    QVERIFY(click(exportButton) && restPointer());
    QString dialog;
    WAIT_VERIFY(!(dialog = m_driver.findWindow(exportDialog)).isEmpty(), 30000);
    const QPoint at = m_screen.windowPosition(dialog);
    WAIT_COMPARE(textBands(screen(), exportNumbers.translated(at), 150, 6).size(), 3, 30000);
    QVERIFY(!textBands(screen(), exportFreeSpace.translated(at), 150, 2).isEmpty());
    QVERIFY(click(at + exportFirstBox) && click(at + exportFirstBox + QPoint(0, exportRowHeight)));
    QVERIFY(click(at + exportDownload) && restPointer());
    screen(QStringLiteral("localplayback-f-export"));
    const QString target = homeFolder() + QStringLiteral("/video");
    const QList<IndexRow> files = rowsOf(0);
    const auto copied = [&] {
        int same = 0;
        for (const IndexRow &row : files) {
            const QFileInfo copy(target + QLatin1Char('/') + QFileInfo(row.path).fileName());
            same += copy.exists() && copy.size() == QFileInfo(row.path).size() ? 1 : 0;
        }
        return same;
    };
    WAIT_COMPARE(copied(), 2, 60000);
    QVERIFY(click(at + exportClose) && m_driver.waitGone(dialog));
}

// Synchronous mode: play starts the four panes as one group, each showing
// its channel, and the timeline shows one white pointer across the rows.
void tst_LocalPlaybackClient::synchronousModePlaysFourPanesWithOnePointer()
{
    const int recorder = DemoConfig::deviceIndex(m_demo, recorderId);
    QVERIFY(click(syncButton) && click(playButton) && restPointer());
    const auto allPlay = [&] {
        const QImage image = screen();
        for (int pane = 0; pane < 4; ++pane) {
            if (BlockStripReader::shownChannel(image.copy(panePicture(pane))) != qMakePair(recorder, pane + 1))
                return false;
        }
        return true;
    };
    WAIT_VERIFY(allPlay(), 30000);
    const auto onePointer = [] (const QImage &image) {
        for (int x = timelineLeft; x <= timelineRight; ++x) {
            bool down = true;
            for (int row = 0; row < 4 && down; ++row)
                down = near(image.pixelColor(x, rowY(row)), 255, 255, 255, 10);
            if (down)
                return true;
        }
        return false;
    };
    WAIT_VERIFY(onePointer(screen()), 30000);
    screen(QStringLiteral("localplayback-g-synchronous"));
    QVERIFY(click(stopButton) && restPointer());
    WAIT_VERIFY(BlockStripReader::shownChannel(paneZero()).second != 1, 30000);
    QVERIFY(click(syncButton) && restPointer());
}

// The deleted-channel tab lists the DVR's channels after the restart; its
// first channel ticked and searched plays in pane 0.
void tst_LocalPlaybackClient::deletedChannelIsSearchedAndPlayed()
{
    QVERIFY(click(deletedTab) && restPointer());
    // The root, the DVR and its four channels.
    WAIT_COMPARE(textBands(screen(), treeArea, 150, 3).size(), 6, 30000);
    screen(QStringLiteral("localplayback-h-deleted-tab"));
    QVERIFY(tickBox(2, true));
    QVERIFY(click(searchButton) && restPointer());
    WAIT_VERIFY(rowShowsItsFiles(screen(), 0, 4), 30000);
    QVERIFY(click(playButton) && restPointer());
    WAIT_COMPARE(BlockStripReader::shownChannel(paneZero()), qMakePair(DemoConfig::deviceIndex(m_demo, dvrId), 1), 30000);
    screen(QStringLiteral("localplayback-i-deleted-channel-playing"));
    QVERIFY(click(stopButton) && restPointer());
}

// A second device deleted (the entrance camera, first in the table) joins
// the kept channels; the DVR's stay, in the database and in the tab.
void tst_LocalPlaybackClient::secondDeletionKeepsTheFirstDevicesChannels()
{
    QVERIFY(click(LocalRecordWindow::homeTab) && click(DeviceManagementPage::tile) && restPointer());
    WAIT_COMPARE(textBands(screen(), DeviceManagementPage::deviceNames, 150, 4).size(), 3, 30000);
    QVERIFY(deleteDeviceRow(0));
    WAIT_COMPARE(keptChannels(m_entrance), 1LL, 30000);
    QCOMPARE(keptChannels(m_dvr), 4LL);
    // Device management took the first tab after home; the page is next.
    QVERIFY(click(secondPageTab) && restPointer());
    // The root, the DVR with its four channels, the camera with its one.
    WAIT_COMPARE(textBands(screen(), treeArea, 150, 3).size(), 8, 30000);
    screen(QStringLiteral("localplayback-j-deleted-tab-two-devices"));
}

// A file removed from the disk after it was indexed gives no bar; a file of
// random bytes under a record file's name does not play: its pane stays
// without a picture and the client tells why.
void tst_LocalPlaybackClient::missingAndBrokenFiles()
{
    // A step that failed before may have left fewer files; a list read
    // past its end would end the test without stopping the client.
    const QList<IndexRow> fourth = rowsOf(3);
    QCOMPARE(fourth.size(), 2);
    QCOMPARE(rowsOf(1).size(), 2);
    QVERIFY(QFile::remove(fourth.first().path));
    QByteArray noise(int(QFileInfo(rowsOf(1).first().path).size()), Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char(QRandomGenerator::global()->generate());
    for (const IndexRow &row : rowsOf(1)) {
        QFile file(row.path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(noise), qint64(noise.size()));
    }
    QVERIFY(click(deviceTreeTab) && restPointer());
    QVERIFY(click(searchButton) && restPointer());
    WAIT_VERIFY(rowShowsItsFiles(screen(), 0), 30000);
    // At the finest level row 0 shows both of its channel's files, row 3 the
    // second alone.
    QVERIFY(click(playButton) && restPointer());
    WAIT_COMPARE(BlockStripReader::shownChannel(paneZero()), qMakePair(DemoConfig::deviceIndex(m_demo, recorderId), 1), 30000);
    QVERIFY(zoomToFinest());
    const QVector<QPair<int, int>> kept = greenRuns(screen(QStringLiteral("localplayback-k-missing-file")), 3);
    QCOMPARE(kept.size(), 1);
    QVERIFY(qAbs(kept.first().first - finestX(secondOfDay(fourth.at(1).startTime))) <= 2);
    QVERIFY(click(stopButton) && restPointer());

    // Pane 1, the second channel's, selected and played, then pane 0: by
    // the time pane 0 shows its picture pane 1 had as long to show one, and
    // it shows none.
    QVERIFY(click(panePicture(1).center()) && restPointer());
    QVERIFY(click(playButton) && restPointer());
    QVERIFY(click(panePicture(0).center()) && restPointer());
    QVERIFY(click(playButton) && restPointer());
    WAIT_COMPARE(BlockStripReader::shownChannel(paneZero()), qMakePair(DemoConfig::deviceIndex(m_demo, recorderId), 1), 30000);
    const QImage broken = screen(QStringLiteral("localplayback-l-broken-file")).copy(panePicture(1));
    QCOMPARE(BlockStripReader::shownChannel(broken).first, -1);
    QVERIFY(pixelsOf(broken, broken.rect(), [](const QColor &c) { return qGray(c.rgb()) > 80; }) < 100);
    QVERIFY(click(stopButton) && restPointer());
    QVERIFY(m_client.state() == QProcess::Running);
}

QTEST_GUILESS_MAIN(tst_LocalPlaybackClient)
#include "tst_localplaybackclient.moc"
