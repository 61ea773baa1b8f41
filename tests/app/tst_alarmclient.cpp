// The real client on the demo devices, with channel 2 of the recorder linked
// for picture, recording, pop-up and sound: a motion start that devsim sends
// on that channel pops the channel up in the alarm pop-up (704 x 576, the
// strip reader finds the recorder's channel 2 in its first pane), plays the
// alarm sound into the test's PulseAudio null sink, leaves the channel's
// picture and alarm recording in the client's folders, writes the alarm-log
// row after the log batch, and the pop-up goes after the pop-up time.
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/pulsenullsink.h"
#include "support/testtimescale.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Alarm#2026");
const QString recorder = QStringLiteral("nvr16");
// Channel 2 of the recorder: its number on the device, from 0.
const int alarmChannel = 1;
// The pop-up's grid of one channel.
const QSize popupGrid(704, 576);
// The sound switch of the alarm dock's bar, at the bottom left of the
// maximised 1920 x 1080 main window.
const QPoint dockSoundButton(125, 1064);

// Places on the alarm configuration page (page 7 of the home page) of the
// maximised main window: its tile, the tree's root and the recorder's
// arrows (the recorder is the last of four devices), channel 2's row, the
// four switches of the motion tab and Save.
const QPoint alarmConfigTile(575, 653);
const QPoint treeRootArrow(21, 115);
const QPoint recorderArrow(41, 221);
const QPoint channel2Row(150, 276);
const QList<QPoint> motionSwitches{{370, 120}, {370, 149}, {370, 179}, {370, 208}};
const QPoint saveButton(1876, 1028);
// Points that turn green: the page's Refresh button, the recorder's icon
// once the root is open, channel 2's icon once the recorder is, channel 2's
// row once selected (and a switch once on).
const QPoint refreshButton(1731, 1028);
const QPoint recorderIcon(66, 221);
const QPoint channel2Icon(86, 276);
const QPoint channel2Selected(40, 276);
const QPoint homeTab(225, 29);
// A notice of the client, at the screen's bottom right.
const QByteArray notice("220x165");

// Files under the home whose names start with the channel's id, by suffix.
QStringList channelFiles(qlonglong channelId, const QStringList &suffixes)
{
    QStringList found;
    QDirIterator files(QDir::homePath(), QDir::Files, QDirIterator::Subdirectories);
    const QString prefix = QString::number(channelId) + QLatin1Char('_');
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (file.fileName().startsWith(prefix) && suffixes.contains(file.suffix().toLower()) && file.size() > 0)
            found << file.filePath();
    }
    return found;
}

} // namespace

// How many of capture, record, pop-up and sound channel's motion record
// links in the client's "Alarm" database; -1 without the record.
int linkedSwitches(qlonglong channelId)
{
    const QList<QVariant> values = ClientDatabases().column(
        QStringLiteral("Alarm.db"),
        QStringLiteral("SELECT TriggerCapture + TriggerRecord + TriggerPopup + TriggerSound FROM TChannelAlarmConfig "
                       "WHERE ChannelID = ? AND AlarmType = 0"),
        {channelId});
    return values.size() == 1 ? values.first().toInt() : -1;
}

class tst_AlarmClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void motionStartRunsTheChannelLinkage();

private:
    int linkedMotion() const { return linkedSwitches(m_channelId); }
    // Whether the skin's green shows near the point (thin icons included).
    bool greenAt(const QPoint &at) const
    {
        const QImage image = screen();
        for (int y = at.y() - 8; y <= at.y() + 8; ++y) {
            for (int x = at.x() - 12; x <= at.x() + 12; ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour.green() > 100 && colour.green() > colour.red() + 40)
                    return true;
            }
        }
        return false;
    }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    // The client's visible window that none of known is and that holds the
    // pop-up's grid; empty while there is none.
    QString popupWindow(const QStringList &known) const;

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    PulseNullSink m_pulse;
    bool m_pulseRunning = false;
    QProcess m_client;
    qlonglong m_channelId = 0;
    int m_recorderIndex = -1;
};

void tst_AlarmClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    // The client plays into this server: the runtime folder is the test's.
    m_pulseRunning = PulseNullSink::available() && m_pulse.start();
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    m_recorderIndex = DemoConfig::deviceIndex(DemoConfig::small(160, 160), recorder);
    QVERIFY(m_recorderIndex >= 0);

    ClientDatabases databases;
    const qlonglong device = databases.number(QStringLiteral("base.db"),
                                              QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                              {m_devsim.devicePort(recorder)});
    QVERIFY(device > 0);
    m_channelId = databases.number(QStringLiteral("base.db"),
                                   QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = ? AND NO = ?"),
                                   {device, alarmChannel});
    QVERIFY(m_channelId > 0);
    // Channel 2's motion linkage as the demo installer stores it: nothing linked.
    QCOMPARE(linkedMotion(), 0);
    // The dock's pop-up switch on.
    QSettings settings(ClientDriver::settingsFolder() + QStringLiteral("/zelvo pro.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("function-customize/AlarmPopup"), true);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);

    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());
}

void tst_AlarmClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_AlarmClient::cleanup()
{
    m_screen.grabOnFailure();
}

QString tst_AlarmClient::popupWindow(const QStringList &known) const
{
    for (const auto &shape : m_driver.windowShapes()) {
        if (known.contains(shape.first))
            continue;
        const QRect rect = m_screen.windowRect(shape.first);
        if (rect.width() >= popupGrid.width() && rect.height() >= popupGrid.height() && rect.width() < 1920)
            return shape.first;
    }
    return QString();
}

void tst_AlarmClient::motionStartRunsTheChannelLinkage()
{
    QVERIFY(m_driver.start(m_client, {QStringLiteral("scale:1")}));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    // The recorder logged in, and the splash screen (which holds pop-ups back) gone.
    WAIT_VERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", recorder}}).value("logins").toInt() >= 1, 60000);
    WAIT_VERIFY(m_driver.findWindow("640x360").isEmpty(), 60000);
    // Start-up sets the sound switch from the brand's default: the operator
    // switches it on with the dock's sound button, which stores it.
    QVERIFY(m_screen.click(dockSoundButton));
    WAIT_VERIFY(QSettings(ClientDriver::settingsFolder() + QStringLiteral("/zelvo pro.ini"), QSettings::IniFormat)
                    .value(QStringLiteral("function-customize/AlarmSound"))
                    .toBool(),
                30000);
    QVERIFY(m_screen.moveTo(QPoint(960, 600)));
    screen(QStringLiteral("alarmclient-a-main"));

    // The configuration page: channel 2 of the recorder, its motion tab's four
    // switches on, saved; the notice tells of it (720) and the record holds it.
    QVERIFY(m_screen.click(homeTab));
    QVERIFY(m_screen.click(alarmConfigTile));
    WAIT_VERIFY(greenAt(refreshButton), 30000);
    QVERIFY(m_screen.click(treeRootArrow));
    WAIT_VERIFY(greenAt(recorderIcon), 30000);
    QVERIFY(m_screen.click(recorderArrow));
    WAIT_VERIFY(greenAt(channel2Icon), 30000);
    QVERIFY(m_screen.click(channel2Row));
    WAIT_VERIFY(greenAt(channel2Selected), 30000);
    for (const QPoint &at : motionSwitches) {
        QVERIFY(m_screen.click(at));
        WAIT_VERIFY(greenAt(at), 30000);
    }
    screen(QStringLiteral("alarmclient-b-config"));
    QVERIFY(m_screen.click(saveButton));
    WAIT_VERIFY(linkedMotion() == 4, 30000);
    WAIT_VERIFY(!m_driver.findWindow(notice).isEmpty(), 30000);
    screen(QStringLiteral("alarmclient-c-saved"));
    QVERIFY(m_screen.moveTo(QPoint(960, 600)));

    const QStringList before = m_driver.clientWindows();
    const int capturesBefore =
        m_devsim.control({{"cmd", "capture_fail"}, {"device", recorder}, {"on", false}}).value("captures").toInt();
    const QJsonObject sent = m_devsim.control(
        {{"cmd", "alarm"}, {"device", recorder}, {"channel", alarmChannel}, {"code", "motion"}, {"state", "start"}});
    QVERIFY2(sent.value("ok").toBool(), qPrintable(sent.value("error").toString()));
    QCOMPARE(sent.value("sent").toInt(), 1);

    // The sound plays once into the null sink, within the next drains.
    if (m_pulseRunning) {
        const int peak = PulseNullSink::peakOf(m_pulse.recordSink(TestTimeScale::ms(4000)));
        const QSettings settings(ClientDriver::settingsFolder() + QStringLiteral("/zelvo pro.ini"),
                                 QSettings::IniFormat);
        QVERIFY2(peak > 0, qPrintable(QStringLiteral("AlarmSound %1 AlarmPopup %2")
                                          .arg(settings.value(QStringLiteral("function-customize/AlarmSound")).toString(),
                                               settings.value(QStringLiteral("function-customize/AlarmPopup")).toString())));
    }

    // The pop-up: one channel in a 2 x 2 grid of 704 x 576, channel 2 in its first pane.
    QString popup;
    WAIT_VERIFY(!(popup = popupWindow(before)).isEmpty(), 30000);
    const QRect popupRect = m_screen.windowRect(popup);
    // The grid fills the dialog below its title strip.
    const QRect grid(popupRect.left() + (popupRect.width() - popupGrid.width()) / 2,
                     popupRect.bottom() + 1 - popupGrid.height(), popupGrid.width(), popupGrid.height());
    const QRect firstPane = QRect(grid.topLeft(), popupGrid / 2).adjusted(3, 3, -3, -3);
    QPair<int, int> shown(-1, -1);
    WAIT_VERIFY((shown = BlockStripReader::shownChannel(screen().copy(firstPane))) == qMakePair(m_recorderIndex, 2),
                30000);
    screen(QStringLiteral("alarmclient-d-popup"));

    // The picture the device took and the alarm recording of the channel.
    WAIT_VERIFY(m_devsim.control({{"cmd", "capture_fail"}, {"device", recorder}, {"on", false}})
                        .value("captures")
                        .toInt()
                    > capturesBefore,
                30000);
    WAIT_VERIFY(!channelFiles(m_channelId, {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp")})
                     .isEmpty(),
                30000);
    WAIT_VERIFY(!channelFiles(m_channelId, {QStringLiteral("rf")}).isEmpty(), 30000);

    // The alarm-log row (motion, log type 3) after the log's batch.
    ClientDatabases databases;
    WAIT_VERIFY(databases.number(QStringLiteral("Alarm.db"),
                                 QStringLiteral("SELECT COUNT(*) FROM TAlarmLog WHERE GroupChannelID = ? AND LogType = 3"),
                                 {m_channelId})
                    >= 1,
                30000);

    // The pop-up ends with its time.
    QVERIFY(m_driver.waitGone(popup, TestTimeScale::ms(90000)));
    screen(QStringLiteral("alarmclient-e-popup-gone"));
}

QTEST_GUILESS_MAIN(tst_AlarmClient)
#include "tst_alarmclient.moc"
