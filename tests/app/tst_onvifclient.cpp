// The real client on the demo's ONVIF camera, driven as an operator drives
// it: the camera is added in the device add dialog (protocol ONVIF, its web
// port, user and password) and goes online; its channel dragged onto the
// live grid plays over RTSP, on the main stream alone and the sub stream in
// the grid; the cell's snapshot and manual recording write
// the channel's picture and a record file; motion on the camera is logged as
// the channel's motion alarm. What the screen shows is read from grabs of the
// display (the block strip of the simulated pictures names device and
// channel); what the client stored, from its databases and folders.
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdatabases.h"
#include "support/democonfig.h"
#include "support/devsimprocess.h"
#include "support/livegridclient.h"
#include "support/livetreeclient.h"
#include "support/localplaybackpage.h"
#include "support/localrecordwindow.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QVector>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Onvif#2026");
const QString camera = QStringLiteral("onvif-car-park");

// Only the demo's ONVIF camera, with small pictures.
QJsonObject onvifDemo()
{
    QJsonObject config = DemoConfig::small(320, 160, true);
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = devices.size() - 1; i >= 0; --i) {
        if (devices.at(i).toObject().value(QLatin1String("id")).toString() != camera)
            devices.removeAt(i);
    }
    config.insert(QStringLiteral("devices"), devices);
    return config;
}

// Device management (F8) on the maximised 1920 x 1080 window: the button that
// opens the add dialog; the dialog's fields from its top left corner.
const QPoint addDeviceButton(1810, 123);
const QPoint addName(288, 59);
const QPoint addAddress(288, 168);
const QPoint addProtocol(288, 222);
const QPoint addPort(288, 277);
const QPoint addUser(288, 332);
const QPoint addPassword(260, 387);
const QPoint addConfirm(114, 440);

// The device table's first row: its status column.
constexpr int firstRowY = 189;
constexpr int statusX = 1200;

} // namespace

using livegrid::cellPicture;
using livegrid::filesBelow;
using livegrid::headOf;
using livegrid::isGreen;

class tst_OnvifClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void cameraAddedInTheAddDialogGoesOnline();
    void channelPlaysLive();
    void streamFollowsTheCellSize();
    void liveCellSnapshotAndRecording();
    void recordingPlaysBackOnTheLocalPlaybackPage();
    void motionIsLoggedAsTheChannelsAlarm();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    static constexpr QPoint restAt{1000, 1060};
    bool restPointer() const { return m_screen.moveTo(restAt); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // Opens the menu of a grid cell and clicks its entry (from 0).
    bool cellMenuEntry(int cell, int entry) const { return livegrid::cellMenuEntry(m_driver, m_screen, cell, entry); }
    qlonglong deviceId() const
    {
        return ClientDatabases().number(QStringLiteral("base.db"), QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                        {m_devsim.httpPort(camera)});
    }
    static QString homeFolder() { return QDir::homePath() + QStringLiteral("/Zelvo Pro"); }
    // Clicks a branch arrow of the live tree until the tree shows that many
    // rows (a click that reaches the tree before it is laid out is lost).
    bool openTreeRow(const QPoint &arrow, int rows) const
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!click(arrow) || !restPointer())
                return false;
            if (QTest::qWaitFor([&] { return liveTreeRowCount(m_screen) == rows; }, TestTimeScale::ms(10000)))
                return true;
        }
        return false;
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_demo = onvifDemo();
    // The record file of the live cell's manual recording.
    QString m_record;
};

void tst_OnvifClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QCOMPARE(m_demo.value(QLatin1String("devices")).toArray().size(), 1);
    QVERIFY2(m_devsim.start(m_demo), qPrintable(m_devsim.errorText()));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(m_driver.start(m_client));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
}

void tst_OnvifClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_OnvifClient::cleanup()
{
    m_screen.grabOnFailure();
}

void tst_OnvifClient::cameraAddedInTheAddDialogGoesOnline()
{
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F8")));
    QVERIFY(restPointer());
    // A click that reaches the page before it shows is lost.
    QString dialog;
    for (int attempt = 0; attempt < 3 && dialog.isEmpty(); ++attempt)
        dialog = m_screen.clickForNewWindow(addDeviceButton);
    QVERIFY(!dialog.isEmpty());
    const QPoint origin = m_screen.windowRect(dialog).topLeft();
    const auto typeInto = [&](const QPoint &field, const QString &text) {
        return click(origin + field) && m_driver.key(QStringLiteral("ctrl+a")) && m_driver.type(text);
    };
    QVERIFY(typeInto(addName, QStringLiteral("Car Park")));
    QVERIFY(typeInto(addAddress, QStringLiteral("127.0.0.1")));
    // The protocol list, opened and searched by its entry's name.
    const QString list = m_screen.clickForNewWindow(origin + addProtocol);
    QVERIFY(!list.isEmpty());
    QVERIFY(m_driver.type(QStringLiteral("ONVIF")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(m_driver.waitGone(list));
    QVERIFY(typeInto(addPort, QString::number(m_devsim.httpPort(camera))));
    QVERIFY(typeInto(addUser, QStringLiteral("admin")));
    QVERIFY(typeInto(addPassword, QStringLiteral("Demo2024!")));
    screen(QStringLiteral("onvif-add-dialog-filled"));
    QVERIFY(click(origin + addConfirm));
    QVERIFY(m_driver.waitGone(dialog));
    QVERIFY(restPointer());
    // Stored as an ONVIF device at its web port; logged in with a UsernameToken.
    WAIT_VERIFY(deviceId() > 0, 30000);
    QCOMPARE(ClientDatabases().number(QStringLiteral("base.db"),
                                      QStringLiteral("SELECT FactoryType FROM TDevice WHERE ID = ?"), {deviceId()}),
             3LL);
    const auto statusOnline = [&] {
        return pixelsOf(screen(), QRect(statusX - 12, firstRowY - 10, 24, 20), isGreen) > 40;
    };
    WAIT_VERIFY(statusOnline(), 30000);
    screen(QStringLiteral("onvif-added"));
    bool authenticated = false;
    for (const QJsonValue &request :
         m_devsim.control({{"cmd", "onvif_requests"}, {"device", camera}}).value("requests").toArray())
        authenticated = authenticated || request.toObject().value("authenticated").toBool();
    QVERIFY(authenticated);
}

void tst_OnvifClient::channelPlaysLive()
{
    QVERIFY(m_driver.key(QStringLiteral("F3")));
    QVERIFY(restPointer());
    WAIT_VERIFY(liveTreeRowCount(m_screen) == 1, 30000);
    QVERIFY(openTreeRow(liveArrow(0, 0), 2));
    QVERIFY(openTreeRow(liveArrow(1, 1), 3));
    screen(QStringLiteral("onvif-live-tree"));
    QVERIFY(m_screen.drag(liveLabel(2, 2), cellPicture(0).center()));
    QVERIFY(restPointer());
    WAIT_COMPARE(BlockStripReader::shownChannel(screen().copy(cellPicture(0))), qMakePair(0, 1), 30000);
    screen(QStringLiteral("onvif-live"));
}

// A cell shows the sub stream in the grid and the main stream on its own: a
// double click on the cell opens it alone on the main stream, another one
// puts it back into the grid on the sub stream.
void tst_OnvifClient::streamFollowsTheCellSize()
{
    const auto shown = [&](const QRect &area) {
        BlockStripCode code;
        if (!BlockStripReader::read(screen().copy(area), &code))
            return QVector<int>();
        return QVector<int>{code.device, code.channel, code.stream};
    };
    const QRect wholeGrid = cellPicture(0).united(cellPicture(1)).adjusted(0, 0, 0, 460);
    for (int round = 0; round < 2; ++round) {
        QVERIFY(m_screen.doubleClick(cellPicture(0).center()));
        QVERIFY(restPointer());
        WAIT_COMPARE(shown(wholeGrid), (QVector<int>{0, 1, 0}), 30000);
        if (round == 0)
            screen(QStringLiteral("onvif-live-alone"));
        QVERIFY(m_screen.doubleClick(cellPicture(0).center()));
        QVERIFY(restPointer());
        WAIT_COMPARE(shown(cellPicture(0)), (QVector<int>{0, 1, 1}), 30000);
    }
    screen(QStringLiteral("onvif-live-sub"));
}

// The playing cell's snapshot, from the cell's menu, writes a picture of its
// channel into the client's picture folder; its manual recording, started
// and stopped from the menu, a record file of the local container into the
// video folder.
void tst_OnvifClient::liveCellSnapshotAndRecording()
{
    const QString pictures = homeFolder() + QStringLiteral("/picture");
    const QString videos = homeFolder() + QStringLiteral("/video");
    const QSet<QString> picturesBefore = filesBelow(pictures);
    const QSet<QString> videosBefore = filesBelow(videos);

    QVERIFY(cellMenuEntry(0, 1));
    QSet<QString> written;
    WAIT_VERIFY(!(written = filesBelow(pictures) - picturesBefore).isEmpty(), 30000);
    QCOMPARE(written.size(), 1);
    const QString picture = *written.begin();
    BlockStripCode code;
    WAIT_VERIFY(BlockStripReader::read(QImage(picture), &code), 30000);
    QCOMPARE(qMakePair(code.device, code.channel), qMakePair(0, 1));

    // The recording: its record file, and the picture of its first frame
    // beside it (as the play library writes for a recording it is given a
    // picture name for).
    QVERIFY(cellMenuEntry(0, 2));
    QString record;
    const auto recordFile = [&] {
        for (const QString &path : filesBelow(videos) - videosBefore) {
            if (path.endsWith(QLatin1String(".rf")))
                record = path;
        }
        return !record.isEmpty();
    };
    WAIT_VERIFY(recordFile(), 30000);
    WAIT_VERIFY(QFileInfo(record).size() > 1024, 30000);
    // A few seconds of moving pictures: the cell's strip counts the camera's
    // seconds while it records.
    int lastSecond = -1;
    int secondsSeen = 0;
    const auto secondsPass = [&] {
        BlockStripCode shown;
        if (BlockStripReader::read(screen().copy(cellPicture(0)), &shown) && shown.second != lastSecond) {
            lastSecond = shown.second;
            ++secondsSeen;
        }
        return secondsSeen > 4;
    };
    WAIT_VERIFY(secondsPass(), 60000);
    QVERIFY(cellMenuEntry(0, 2));
    QCOMPARE(headOf(record, 8), QByteArray("ALKTFile"));
    QCOMPARE((filesBelow(videos) - videosBefore).size(), 2);
    m_record = record;
}

// The recording is found on the local playback page as an operator finds
// it: the camera's channel ticked in the page's device tree and searched,
// the recording's bar lies on the timeline at its time; played, pane 0 shows
// moving pictures of that channel's sub stream, as the cell played it.
void tst_OnvifClient::recordingPlaysBackOnTheLocalPlaybackPage()
{
    using namespace LocalPlaybackPage;
    QVERIFY(!m_record.isEmpty());
    const auto recordTime = [&](const char *column) {
        return ClientDatabases()
            .column(QStringLiteral("Local.db"),
                    QStringLiteral("SELECT %1 FROM TLocalManualRecordFileInfo WHERE filePath = ?").arg(QLatin1String(column)),
                    {m_record})
            .value(0)
            .toString();
    };
    // The end is written when the recording stops.
    WAIT_VERIFY(!recordTime("EndTime").isEmpty(), 30000);
    const int start = secondOfDay(recordTime("StartTime"));
    const int end = secondOfDay(recordTime("EndTime"));
    QVERIFY2(start > 0 && end >= start, qPrintable(QStringLiteral("%1 to %2").arg(start).arg(end)));

    QVERIFY(click(LocalRecordWindow::homeTab) && click(tile) && restPointer());
    // The root, the camera and its channel.
    QVERIFY(openTree(m_screen, restAt, {{treeArrow(0, 0), 2}, {treeArrow(1, 1), 3}}));
    QVERIFY(tickBox(m_screen, restAt, 2, true));
    QVERIFY(click(searchButton) && restPointer());
    const auto barAtItsTime = [&] {
        const QVector<QPair<int, int>> runs = greenRuns(screen(), 0);
        return runs.size() == 1 && runs.first().first >= dayX(start) - 2 && runs.first().second <= dayX(end) + 2;
    };
    WAIT_VERIFY(barAtItsTime(), 30000);
    screen(QStringLiteral("onvif-playback-searched"));

    QVERIFY(click(playButton) && restPointer());
    QSet<int> secondsShown;
    const auto movingPictures = [&] {
        BlockStripCode code;
        if (BlockStripReader::read(screen().copy(panePicture(0)), &code)
            && QVector<int>{code.device, code.channel, code.stream} == QVector<int>{0, 1, 1})
            secondsShown.insert(code.second);
        return secondsShown.size() > 1;
    };
    WAIT_VERIFY(movingPictures(), 30000);
    screen(QStringLiteral("onvif-playback-playing"));
    QVERIFY(click(stopButton) && restPointer());
}

// Motion on the camera's channel is logged as that channel's motion alarm.
void tst_OnvifClient::motionIsLoggedAsTheChannelsAlarm()
{
    ClientDatabases databases;
    const qlonglong channel = databases.number(
        QStringLiteral("base.db"), QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = ? AND NO = ?"),
        {deviceId(), 0});
    QVERIFY(channel > 0);
    const auto logged = [&] {
        return databases.number(QStringLiteral("Alarm.db"),
                                QStringLiteral("SELECT COUNT(*) FROM TAlarmLog WHERE GroupChannelID = ? AND LogType = 3"),
                                {channel});
    };
    QCOMPARE(logged(), 0LL);
    QVERIFY(m_devsim.control({{"cmd", "channel"}, {"device", camera}, {"channel", 0}, {"motion", true}})
                .value("ok")
                .toBool(true));
    WAIT_VERIFY(logged() > 0, 60000);
    m_devsim.control({{"cmd", "channel"}, {"device", camera}, {"channel", 0}, {"motion", false}});
    screen(QStringLiteral("onvif-motion"));
}


QTEST_GUILESS_MAIN(tst_OnvifClient)
#include "tst_onvifclient.moc"
