// The real client on the demo's Hikvision and Dahua recorders, driven as an
// operator drives it: both recorders show online in the device table and in
// the live page's tree with all their channels, the Dahua recorder as a DVR;
// the Hikvision recorder's first IP channel (its device channel 33) and the
// Dahua recorder's first channel dragged onto the live grid play those
// channels; a live cell's snapshot and manual recording write the picture
// and the vendor's record file; the Hikvision recorder's remote playback
// marks its recording days, lists the day's files and plays its channel.
// What the screen shows is read from grabs of the display (the block strip of
// the simulated pictures names device and channel); what the client stored,
// from its databases and folders.
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/livegridclient.h"
#include "support/livetreeclient.h"
#include "support/playbackcalendar.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Vendor#2026");
const QString hikRecorder = QStringLiteral("hik-loading-bay");
const QString dahuaRecorder = QStringLiteral("dh-side-gate");

// The device table of device management (F8) on the maximised 1920 x 1080
// window, rows sorted by name (the Hikvision recorder first): a row's middle,
// the type column and the status column.
int tableRowY(int row)
{
    return 189 + 28 * row;
}
const QRect tableNumbers(50, 178, 30, 400);
constexpr int typeLeft = 625;
constexpr int typeRight = 865;
constexpr int statusX = 1200;

// The live page's (F3) tree (livetreeclient.h): each row's icon left of its
// name. Below the root, the Hikvision recorder (row 1) with its 12 channels
// (four analog, then the IP channels), then the Dahua recorder (row 14) with
// its 8.
QRect liveIcon(int row, int level)
{
    return QRect(31 + 20 * level, liveFirstRow + liveRowHeight * row - 7, 18, 14);
}
constexpr int hikRow = 1;
constexpr int dahuaRow = 14;
constexpr int treeRowsOpened = 23;


// The remote playback page (F4): its tree's rows 26 pixels apart from the
// root's, branch arrows 20 pixels apart per level, a channel's box at x 98;
// the search and play buttons; window 1's picture; the timeline's first row
// with the day from 00:00 at x 534 to 24:00 at x 1818.
constexpr int playbackRowHeight = 26;
int playbackRowY(int row)
{
    return 163 + playbackRowHeight * row;
}
QPoint playbackArrow(int row, int level)
{
    return QPoint(38 + 20 * level, playbackRowY(row));
}
const QRect playbackTreeArea(30, 150, 330, 600);
constexpr int playbackBoxX = 98;
const QPoint playbackSearch(195, 1030);
const QPoint playbackPlay(583, 869);
const QRect playbackWindowOne(420, 95, 735, 352);
constexpr int playbackFirstTimelineRow = 950;
int playbackTimelineX(double hour)
{
    return 534 + int(hour * 1284 / 24);
}

// The days of this month the Hikvision recorder's fifth channel recorded
// on, by its catalogue's days before today.
QSet<int> recordedDaysThisMonth(const QJsonObject &config)
{
    QSet<int> days;
    const QDate today = QDate::currentDate();
    const QJsonObject device =
        config.value(QLatin1String("devices")).toArray().at(DemoConfig::deviceIndex(config, hikRecorder)).toObject();
    for (const QJsonValue &block : device.value(QLatin1String("recordings")).toArray()) {
        if (!block.toObject().value(QLatin1String("channels")).toArray().contains(5))
            continue;
        for (const QJsonValue &back : block.toObject().value(QLatin1String("days")).toArray()) {
            const QDate day = today.addDays(-back.toInt());
            if (day.month() == today.month() && day.year() == today.year())
                days.insert(day.day());
        }
    }
    return days;
}

// Only the two vendor recorders, with small pictures.
QJsonObject vendorDemo()
{
    QJsonObject config = DemoConfig::small(160, 160, true);
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = devices.size() - 1; i >= 0; --i) {
        const QString id = devices.at(i).toObject().value(QLatin1String("id")).toString();
        if (id != hikRecorder && id != dahuaRecorder)
            devices.removeAt(i);
    }
    config.insert(QStringLiteral("devices"), devices);
    return config;
}


// The first letter of a line of light text in an area: 'D' or 'N' by the
// column through its middle (D's bars cross it at its top and bottom, N's
// diagonal once near its middle); '?' for anything else.
char firstLetter(const QImage &image, const QRect &area)
{
    const QList<TextBand> bands = textBands(image, area, 140);
    if (bands.size() != 1)
        return '?';
    const TextBand line = bands.first();
    const auto lit = [&](int x, int y) { return qGray(image.pixel(x, y)) > 140; };
    const auto columnLit = [&](int x) {
        for (int y = line.top; y <= line.bottom; ++y) {
            if (lit(x, y))
                return true;
        }
        return false;
    };
    int right = line.left;
    while (right + 1 <= line.right && columnLit(right + 1))
        ++right;
    if (right - line.left < 4)
        return '?';
    const int middle = (line.left + right) / 2;
    QVector<QPair<int, int>> runs;
    for (int y = line.top; y <= line.bottom; ++y) {
        if (!lit(middle, y))
            continue;
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs.append(qMakePair(y, y));
    }
    const int height = line.bottom - line.top;
    if (runs.size() == 2 && runs.first().first - line.top <= 1 && line.bottom - runs.last().second <= 1)
        return 'D';
    if (runs.size() == 1 && runs.first().first - line.top > height / 5 && line.bottom - runs.first().second > height / 5)
        return 'N';
    return '?';
}


} // namespace

using livegrid::cellPicture;
using livegrid::filesBelow;
using livegrid::headOf;
using livegrid::isGreen;

class tst_VendorClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void recordersShowOnlineWithTheirChannels();
    void channelDraggedOntoTheGridPlaysLive_data();
    void channelDraggedOntoTheGridPlaysLive();
    void liveCellSnapshotAndRecording_data();
    void liveCellSnapshotAndRecording();
    void remotePlaybackOfTheHikvisionRecorder();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool restPointer() const { return m_screen.moveTo(QPoint(1000, 1060)); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    int liveTreeRows() const { return liveTreeRowCount(m_screen); }
    // Clicks a branch arrow of the live tree until the tree shows that many
    // rows (a click that reaches the tree before it is laid out is lost).
    bool openTreeRow(const QPoint &arrow, int rows) const;
    // Opens the menu of a grid cell and clicks its entry (from 0).
    bool cellMenuEntry(int cell, int entry) const { return livegrid::cellMenuEntry(m_driver, m_screen, cell, entry); }
    qlonglong deviceId(const QString &id) const
    {
        return ClientDatabases().number(QStringLiteral("base.db"), QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"),
                                        {m_devsim.devicePort(id)});
    }
    static QString homeFolder() { return QDir::homePath() + QStringLiteral("/Zelvo Pro"); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_demo = vendorDemo();
};

void tst_VendorClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QCOMPARE(m_demo.value(QLatin1String("devices")).toArray().size(), 2);
    QVERIFY2(m_devsim.start(m_demo), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_demo, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(m_driver.start(m_client));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
}

void tst_VendorClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_VendorClient::cleanup()
{
    m_screen.grabOnFailure();
}

bool tst_VendorClient::openTreeRow(const QPoint &arrow, int rows) const
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!click(arrow) || !restPointer())
            return false;
        if (QTest::qWaitFor([&] { return liveTreeRows() == rows; }, TestTimeScale::ms(10000)))
            return true;
    }
    return false;
}


// Both recorders log in and show online: a green status in each row of the
// device table, the Dahua recorder's type a DVR; the live tree lists 12 and
// 8 channels, each with the icon of an online channel; the database keeps as
// many channels of each.
void tst_VendorClient::recordersShowOnlineWithTheirChannels()
{
    for (const QString &id : {hikRecorder, dahuaRecorder})
        WAIT_COMPARE(m_devsim.control({{"cmd", "sessions"}, {"device", id}}).value("logins").toInt(), 1, 30000);
    ClientDatabases databases;
    const QString channelsOf = QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE DeviceID = ?");
    QCOMPARE(databases.number(QStringLiteral("base.db"), channelsOf, {deviceId(hikRecorder)}), 12LL);
    QCOMPARE(databases.number(QStringLiteral("base.db"), channelsOf, {deviceId(dahuaRecorder)}), 8LL);

    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F8")));
    QVERIFY(restPointer());
    WAIT_COMPARE(textBands(screen(), tableNumbers).size(), 2, 30000);
    const auto statusOnline = [&](const QImage &image, int row) {
        return pixelsOf(image, QRect(statusX - 12, tableRowY(row) - 10, 24, 20), isGreen) > 40;
    };
    WAIT_VERIFY(statusOnline(screen(), 0) && statusOnline(screen(), 1), 30000);
    const QImage table = screen(QStringLiteral("vendor-device-table"));
    const auto typeCell = [](int row) { return QRect(typeLeft, tableRowY(row) - 11, typeRight - typeLeft, 22); };
    QCOMPARE(firstLetter(table, typeCell(1)), 'D');

    QVERIFY(m_driver.key(QStringLiteral("F3")));
    QVERIFY(restPointer());
    WAIT_VERIFY(liveTreeRows() == 1, 30000);
    QVERIFY(openTreeRow(liveArrow(0, 0), 3));
    QVERIFY(openTreeRow(liveArrow(hikRow, 1), 15));
    QVERIFY(openTreeRow(liveArrow(dahuaRow, 1), treeRowsOpened));
    const QImage tree = screen(QStringLiteral("vendor-live-tree"));
    for (const int device : {hikRow, dahuaRow})
        QVERIFY2(pixelsOf(tree, liveIcon(device, 1), isGreen) > 20, qPrintable(QString::number(device)));
    for (int row = hikRow + 1; row < treeRowsOpened; ++row) {
        if (row == dahuaRow)
            continue;
        QVERIFY2(pixelsOf(tree, liveIcon(row, 2), isGreen) > 20, qPrintable(QStringLiteral("row %1").arg(row)));
    }
    // The channels keep the names of their kind: the Hikvision recorder's
    // four analog channels, then its IP channels; the DVR's analog channels.
    const auto names = [&](int analog, int ip, const QString &device) {
        QStringList list;
        for (int n = 1; n <= analog; ++n)
            list << QStringLiteral("Analog %1_%2").arg(n).arg(device);
        for (int n = 1; n <= ip; ++n)
            list << QStringLiteral("IP Camera %1_%2").arg(n).arg(device);
        return list;
    };
    const auto storedNames = [&](const QString &device) {
        QStringList list;
        for (const QVariant &name : databases.column(QStringLiteral("base.db"),
                                                     QStringLiteral("SELECT Name FROM TGroupChannel WHERE DeviceID = ? ORDER BY NO"),
                                                     {deviceId(device)}))
            list << name.toString();
        return list;
    };
    QCOMPARE(storedNames(hikRecorder), names(4, 8, QStringLiteral("Loading Bay NVR")));
    QCOMPARE(storedNames(dahuaRecorder), names(8, 0, QStringLiteral("Side Gate DVR")));
}

void tst_VendorClient::channelDraggedOntoTheGridPlaysLive_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("treeRow");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("stripChannel");
    // Program channel index 4, the device's channel 33: devsim's fifth.
    QTest::newRow("Hikvision first IP channel") << hikRecorder << hikRow + 5 << 0 << 5;
    QTest::newRow("Dahua first channel") << dahuaRecorder << dahuaRow + 1 << 1 << 1;
}

// A channel dragged from the tree onto an empty cell plays that channel of
// its recorder there.
void tst_VendorClient::channelDraggedOntoTheGridPlaysLive()
{
    QFETCH(QString, device);
    QFETCH(int, treeRow);
    QFETCH(int, cell);
    QFETCH(int, stripChannel);
    QCOMPARE(liveTreeRows(), treeRowsOpened);
    QVERIFY(m_screen.drag(liveLabel(treeRow, 2), cellPicture(cell).center()));
    QVERIFY(restPointer());
    WAIT_COMPARE(m_devsim.mediaSessions(device), 1, 30000);
    // Another vendor's channel opens on the main stream.
    const QJsonArray asked = m_devsim.mediaRequests(device);
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.last().toObject().value("channel").toInt(), stripChannel);
    QCOMPARE(asked.last().toObject().value("stream").toInt(), 0);
    const QPair<int, int> expected(DemoConfig::deviceIndex(m_demo, device), stripChannel);
    WAIT_COMPARE(BlockStripReader::shownChannel(screen().copy(cellPicture(cell))), expected, 30000);
    screen(QStringLiteral("vendor-live-%1").arg(device));
}

void tst_VendorClient::liveCellSnapshotAndRecording_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("stripChannel");
    QTest::addColumn<QByteArray>("pictureMagic");
    QTest::addColumn<QByteArray>("recordMagic");
    // A Hikvision picture is always a JPEG; the others follow the capture
    // type setting, PNG by default.
    QTest::newRow("Hikvision: JPEG, IMKH") << hikRecorder << 0 << 5 << QByteArray("\xFF\xD8\xFF", 3) << QByteArray("IMKH");
    QTest::newRow("Dahua: PNG, DHAV") << dahuaRecorder << 1 << 1 << QByteArray("\x89PNG", 4) << QByteArray("DHAV");
}

// A playing cell's snapshot, from the cell's menu, writes a picture of its
// channel into the client's picture folder; its manual recording, started
// and stopped from the menu, a record file of the vendor's kind into the
// video folder.
void tst_VendorClient::liveCellSnapshotAndRecording()
{
    QFETCH(QString, device);
    QFETCH(int, cell);
    QFETCH(int, stripChannel);
    QFETCH(QByteArray, pictureMagic);
    QFETCH(QByteArray, recordMagic);
    const QString pictures = homeFolder() + QStringLiteral("/picture");
    const QString videos = homeFolder() + QStringLiteral("/video");
    const QSet<QString> picturesBefore = filesBelow(pictures);
    const QSet<QString> videosBefore = filesBelow(videos);

    QVERIFY(cellMenuEntry(cell, 1));
    QSet<QString> written;
    WAIT_VERIFY(!(written = filesBelow(pictures) - picturesBefore).isEmpty(), 30000);
    QCOMPARE(written.size(), 1);
    const QString picture = *written.begin();
    WAIT_COMPARE(headOf(picture, pictureMagic.size()), pictureMagic, 30000);
    // Written whole once it reads as a picture.
    BlockStripCode code;
    WAIT_VERIFY(BlockStripReader::read(QImage(picture), &code), 30000);
    QCOMPARE(qMakePair(code.device, code.channel), qMakePair(DemoConfig::deviceIndex(m_demo, device), stripChannel));

    QVERIFY(cellMenuEntry(cell, 2));
    WAIT_VERIFY(!(written = filesBelow(videos) - videosBefore).isEmpty(), 30000);
    QCOMPARE(written.size(), 1);
    const QString record = *written.begin();
    WAIT_VERIFY(QFileInfo(record).size() > 1024, 30000);
    QVERIFY(cellMenuEntry(cell, 2));
    QCOMPARE(headOf(record, 4), recordMagic);
}

// Remote playback (F4) of the Hikvision recorder's first IP channel: its box
// ticked in the page's tree, the search period's calendar marks this month's
// days the channel recorded on, the search lists today's files on the first
// row of the timeline where the recorder's catalogue puts them (normal
// recording from 07:00 to 19:00, motion from 19:30 to 19:40), and play shows
// that channel in window 1.
void tst_VendorClient::remotePlaybackOfTheHikvisionRecorder()
{
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    QVERIFY(m_driver.key(QStringLiteral("F4")));
    QVERIFY(restPointer());
    const auto treeRows = [&] { return textBands(screen(), playbackTreeArea).size(); };
    WAIT_COMPARE(treeRows(), 1, 30000);
    for (const auto &step : {qMakePair(playbackArrow(0, 0), 3), qMakePair(playbackArrow(hikRow, 1), 15)}) {
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            QVERIFY(click(step.first) && restPointer());
            opened = QTest::qWaitFor([&] { return treeRows() == step.second; }, TestTimeScale::ms(10000));
        }
        QVERIFY2(opened, qPrintable(QStringLiteral("%1 rows").arg(step.second)));
    }
    const QRect box(playbackBoxX - 6, playbackRowY(hikRow + 5) - 6, 13, 13);
    const auto ticked = [&] { return pixelsOf(screen(), box, [](const QColor &c) { return c.green() > c.red() + 90; }) > 20; };
    // A click that reaches the tree while its busy dialog runs is lost.
    for (int attempt = 0; attempt < 5 && !ticked(); ++attempt) {
        QVERIFY(click(box.center()) && restPointer());
        if (QTest::qWaitFor(ticked, TestTimeScale::ms(5000)))
            break;
    }
    QVERIFY(ticked());

    QVERIFY(click(PlaybackCalendar::periodDropDown));
    QString popup;
    WAIT_VERIFY(!(popup = m_driver.findWindow(PlaybackCalendar::periodPopup)).isEmpty(), 30000);
    WAIT_COMPARE(PlaybackCalendar::markedDays(screen(), m_screen.windowPosition(popup)), recordedDaysThisMonth(m_demo),
                 30000);
    screen(QStringLiteral("vendor-playback-calendar"));
    // The press on the drop-down closes the pop-up again.
    QVERIFY(click(PlaybackCalendar::periodDropDown));
    QVERIFY(m_driver.waitGone(popup));

    QVERIFY(click(playbackSearch) && restPointer());
    const auto rowShows = [&](double hour, const QColor &colour) {
        const QColor c = screen().pixelColor(playbackTimelineX(hour), playbackFirstTimelineRow);
        return qAbs(c.red() - colour.red()) < 24 && qAbs(c.green() - colour.green()) < 24
            && qAbs(c.blue() - colour.blue()) < 24;
    };
    WAIT_VERIFY(rowShows(10.0, QColor(0, 128, 0)), 30000);
    QVERIFY(rowShows(3.0, QColor(199, 214, 222)));
    QVERIFY(rowShows(19.0 + 35.0 / 60, QColor(255, 255, 0)));
    QVERIFY(rowShows(19.25, QColor(199, 214, 222)));
    screen(QStringLiteral("vendor-playback-searched"));

    QVERIFY(click(playbackPlay) && restPointer());
    WAIT_COMPARE(m_devsim.recordSessions(hikRecorder).value(QLatin1String("plays")).toInt(), 1, 30000);
    WAIT_COMPARE(BlockStripReader::shownChannel(screen().copy(playbackWindowOne)),
                 qMakePair(DemoConfig::deviceIndex(m_demo, hikRecorder), 5), 30000);
    screen(QStringLiteral("vendor-playback-playing"));
}

QTEST_GUILESS_MAIN(tst_VendorClient)
#include "tst_vendorclient.moc"
